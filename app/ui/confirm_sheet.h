#pragma once

#include "app/ui/modal_sheet.h"

#include <QCoroTask>

namespace veltora::ui {

/// A yes/no question over the window of its anchor. Closing it any other way than
/// with the yes button answers no.
class ConfirmSheet : public ModalSheet
{
    Q_OBJECT

public:
    ConfirmSheet(QWidget *anchor, const QString &title, const QString &text, const QString &noLabel,
                 const QString &yesLabel, const QColor &yesColor);
    ~ConfirmSheet() override;

    /// Opens the question and answers whether yes was chosen.
    static QCoro::Task<bool> ask(QWidget *anchor, QString title, QString text, QString noLabel,
                                 QString yesLabel, QColor yesColor);

    void answer(bool yes);

signals:
    void answered(bool yes);

private:
    bool m_answered = false;
};

} // namespace veltora::ui
