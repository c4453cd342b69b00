/*
 * Supplies the texts and the typing for the typed-input variant of the rendered-screens check. The
 * ScreenTyping text builders repeat a fixed Turkish piece up to a set length, and longRunFor keeps
 * an address's domain on the end. typeIntoEveryField walks the widgets under an area, takes the
 * first editable field it has not yet typed into, and types into it by sending an input-method
 * commit, so the field reacts as it would to real typing. It then searches the area again, because
 * typing can add or remove fields.
 */
#include "tests/screens/screen_typing.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QTextEdit>

namespace veltora::test {

namespace {

constexpr int kRunLength = 300;
constexpr int kNameLength = 80;

// Appends whole copies until the text is at least `length` long, then cuts it to exactly that
// length. For example, piece "ab" with length 5 gives "ababab", which is cut to "ababa".
QString repeatedTo(const QString &piece, int length)
{
    QString text;
    while (text.size() < length)
        text += piece;
    text.truncate(length);
    return text;
}

/// Whether `widget` takes typed text: an editable line or text field that is shown and
/// enabled, not the text part of a numeric field.
bool takesText(QWidget *widget)
{
    // Hidden, disabled or zero-sized widgets are skipped, since nobody could type into them on
    // screen.
    if (!widget->isVisible() || !widget->isEnabled() || widget->size().isEmpty())
        return false;
    if (auto line = qobject_cast<QLineEdit *>(widget)) {
        if (line->isReadOnly())
            return false;
        // A QAbstractSpinBox, which includes date and time edits, draws its text through a child
        // QLineEdit. Checking the ancestors keeps numeric fields out of the typing.
        for (QWidget *w = line->parentWidget(); w; w = w->parentWidget()) {
            if (qobject_cast<QAbstractSpinBox *>(w))
                return false;
        }
        return true;
    }
    if (auto plain = qobject_cast<QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    if (auto rich = qobject_cast<QTextEdit *>(widget))
        return !rich->isReadOnly();
    return false;
}

void typeInto(QWidget *field, const QString &text)
{
    // The field takes focus and its current text is selected, so the committed string replaces
    // that text instead of being added to it.
    field->setFocus(Qt::OtherFocusReason);
    if (auto line = qobject_cast<QLineEdit *>(field))
        line->selectAll();
    else if (auto plain = qobject_cast<QPlainTextEdit *>(field))
        plain->selectAll();
    else if (auto rich = qobject_cast<QTextEdit *>(field))
        rich->selectAll();
    // A commit string travels the input-method path, so the field applies its validator and length
    // limit and emits its edit signals as it would for real typing.
    QInputMethodEvent input;
    input.setCommitString(text);
    QApplication::sendEvent(field, &input);
    // Runs the pending events before the caller looks for the next field, so fields that this
    // typing shows or hides are already in place.
    QApplication::processEvents();
}

} // namespace

QString ScreenTyping::longRun()
{
    return repeatedTo(QStringLiteral("ÖzgürİşçiĞülşenÇağlayanŞükrüÜmit"), kRunLength);
}

QString ScreenTyping::longName()
{
    // The piece is 43 characters, so two copies are cut at 80. The cut falls at the end of the
    // second copy's last word, before its trailing space.
    QString name = repeatedTo(QStringLiteral("Gülşen İnce Işıklıoğlu Çağlayan Şükrü Ümit "),
                              kNameLength);
    // A name never ends in a space.
    if (name.endsWith(QLatin1Char(' ')))
        name[name.size() - 1] = QLatin1Char('a');
    return name;
}

QString ScreenTyping::longRunFor(const QString &usual)
{
    const qsizetype at = usual.indexOf(QLatin1Char('@'));
    if (at < 0)
        return longRun();
    const QString domain = usual.mid(at);
    return longRun().left(kRunLength - domain.size()) + domain;
}

QList<QWidget *> ScreenTyping::typeIntoEveryField(QWidget *area, const QString &text)
{
    QList<QWidget *> typed;
    // Remembers each field already typed into by pointer, so the search after each round does not
    // pick the same field again.
    QSet<QWidget *> done;
    // Typing may show further fields (a form that grows) or hide some: look again after
    // each one.
    for (int round = 0; round < 200; ++round) {
        // QPointer becomes null if typing deletes the field, so a field that is gone is not added
        // to the result.
        QPointer<QWidget> next;
        for (QWidget *widget : area->findChildren<QWidget *>()) {
            if (!done.contains(widget) && takesText(widget)) {
                next = widget;
                break;
            }
        }
        if (!next)
            break;
        done.insert(next);
        typeInto(next, text);
        if (next)
            typed.append(next);
    }
    return typed;
}

} // namespace veltora::test
