/*
 * Turns typing into delayed search reports. Each text change restarts a single-shot timer, and
 * only when it fires does report() fold the text into a needle and emit searchChanged. fold() and
 * matches() apply the same Turkish lower-casing to stored texts so they compare with needles.
 */
#include "app/ui/search_field.h"

#include "app/ui/turkish_text.h"

#include <QLabel>
#include <QTimer>

namespace veltora::ui {

SearchField::SearchField(const Params &params, QWidget *parent)
    : AdminTextField({.label = params.label, .hint = params.hint, .maxLines = 1, .icon = params.icon},
                     parent)
    , m_trimmed(params.trimmed)
{
    if (params.label.isEmpty()) {
        if (auto label = findChild<QLabel *>(QStringLiteral("fieldLabel")))
            label->hide();
    }
    m_delay = new QTimer(this);
    m_delay->setSingleShot(true);
    m_delay->setInterval(qMax(0, params.delayMs));
    connect(m_delay, &QTimer::timeout, this, &SearchField::report);
    // Each change restarts the timer, so a burst of typing yields one report after the last
    // keystroke.
    connect(this, &AdminTextField::textChanged, m_delay, qOverload<>(&QTimer::start));
}

QString SearchField::needle() const
{
    return fold(m_trimmed ? text().trimmed() : text());
}

QString SearchField::fold(const QString &text)
{
    return TurkishText::toLower(text);
}

bool SearchField::matches(const QString &text, const QString &needle)
{
    return needle.isEmpty() || fold(text).contains(needle);
}

void SearchField::report()
{
    const QString current = needle();
    // Typing and undoing within one delay, or, when trimmed, changing only the surrounding blanks,
    // emits nothing.
    if (current == m_reported)
        return;
    m_reported = current;
    emit searchChanged(current);
}

} // namespace veltora::ui
