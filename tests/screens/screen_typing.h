#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace veltora::test {

/// What staff type into a screen: the texts of the rendered-screens check's typed-input
/// variant, and the typing itself.
class ScreenTyping
{
public:
    /// 300 characters without a space: a pasted address, a word run together.
    static QString longRun();
    /// A name of 80 characters with spaces between its words.
    static QString longName();
    /// longRun() in place of `usual`; an e-mail address keeps its domain.
    static QString longRunFor(const QString &usual);

    /// Types `text` into every editable line and text field shown in `area`, one after
    /// the other: each gets the focus, its text is selected and replaced through the input
    /// path of the keyboard (so the field's validator, length limit and edit signals
    /// apply), and the events run before the next one. Fields that typing shows are typed
    /// into too. Numeric fields (spin boxes, date and time fields) are left alone. Answers
    /// the fields typed into.
    static QList<QWidget *> typeIntoEveryField(QWidget *area, const QString &text);
};

} // namespace veltora::test
