#include "app/ui/filter_chip_row.h"

#include "app/ui/filter_chip.h"
#include "app/ui/flow_layout.h"
#include "app/ui/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

namespace veltora::ui {

namespace {

/// The chips' one line: as wide as all chips when there is room, narrower with a bar
/// under the chips when not.
class ChipScroller : public QScrollArea
{
public:
    explicit ChipScroller(QWidget *parent)
        : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget"
                                     " { background: transparent; }"
                                     " QScrollBar:horizontal { background: transparent;"
                                     " border: none; height: 6px; margin: 0; }"
                                     " QScrollBar::handle:horizontal { background:"
                                     " %1; border-radius: 3px;"
                                     " min-width: 32px; }"
                                     " QScrollBar::add-line:horizontal,"
                                     " QScrollBar::sub-line:horizontal"
                                     " { width: 0; border: none; background: none; }"
                                     " QScrollBar::add-page:horizontal,"
                                     " QScrollBar::sub-page:horizontal { background: none; }")
                          .arg(Theme::css(Theme::withAlpha(Theme::text(), 46))));
    }

    QSize sizeHint() const override
    {
        const QSize chips = widget() ? widget()->sizeHint() : QSize();
        return QSize(chips.width(), chips.height() + barRoom());
    }

    QSize minimumSizeHint() const override
    {
        const QSize chips = widget() ? widget()->sizeHint() : QSize();
        return QSize(qMin(chips.width(), 96), chips.height() + barRoom());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A count changed a chip's width: the line asks for its new width.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    /// Room under the chips for the bar, kept also while it is hidden so that the row
    /// does not jump.
    int barRoom() const { return horizontalScrollBar()->sizeHint().height() + 2; }
};

} // namespace

FilterChipRow::FilterChipRow(const QList<Chip> &chips, QWidget *parent, Overflow overflow)
    : QWidget(parent)
{
    QWidget *holder = this;
    if (overflow == Overflow::Scroll) {
        // The chips on one sideways scrolling line; the trailing widgets beside it.
        m_line = new QHBoxLayout(this);
        m_line->setContentsMargins(0, 0, 0, 0);
        m_line->setSpacing(8);
        m_scroll = new ChipScroller(this);
        m_scroll->setObjectName(QStringLiteral("chipScroller"));
        holder = new QWidget(m_scroll);
        auto strip = new QHBoxLayout(holder);
        strip->setContentsMargins(0, 0, 0, 0);
        strip->setSpacing(8);
        m_scroll->setWidget(holder);
        m_line->addWidget(m_scroll, 1, Qt::AlignTop);
    } else {
        // The chips and the trailing widgets go on as many lines as the width needs.
        m_row = new FlowLayout(this, 8);
    }
    for (const Chip &entry : chips) {
        auto chip = new FilterChip(entry.key, entry.label, holder);
        const QString key = entry.key;
        // Marks the chips again also when the chosen one was clicked (and unchecked).
        connect(chip, &FilterChip::clicked, this, [this, key] { setCurrent(key); });
        if (m_row)
            m_row->addWidget(chip);
        else
            static_cast<QHBoxLayout *>(holder->layout())->addWidget(chip);
        m_chips.append(chip);
    }
    if (m_scroll)
        static_cast<QHBoxLayout *>(holder->layout())->addStretch(1);
    if (!m_chips.isEmpty())
        m_current = m_chips.first()->key();
    markCurrent();
}

void FilterChipRow::setCurrent(const QString &key)
{
    if (!chip(key))
        return;
    const bool changed = key != m_current;
    m_current = key;
    markCurrent();
    if (changed)
        emit currentChanged(key);
}

void FilterChipRow::setCount(const QString &key, int count)
{
    if (FilterChip *found = chip(key))
        found->setCount(count);
}

FilterChip *FilterChipRow::chip(const QString &key) const
{
    for (FilterChip *chip : m_chips) {
        if (chip->key() == key)
            return chip;
    }
    return nullptr;
}

void FilterChipRow::addTrailing(QWidget *widget)
{
    widget->setParent(this);
    if (m_row)
        m_row->addTrailingWidget(widget);
    else
        m_line->addWidget(widget, 0, Qt::AlignTop);
}

void FilterChipRow::markCurrent()
{
    for (FilterChip *chip : m_chips)
        chip->setChecked(chip->key() == m_current);
}

} // namespace veltora::ui
