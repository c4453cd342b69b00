#include "filter_chip_row.h"

#include "filter_chip.h"
#include "flow_layout.h"

namespace veltora {

FilterChipRow::FilterChipRow(const QList<Chip> &chips, QWidget *parent)
    : QWidget(parent)
{
    // The chips and the trailing widgets go on as many lines as the width needs.
    m_row = new FlowLayout(this, 8);
    for (const Chip &entry : chips) {
        auto chip = new FilterChip(entry.key, entry.label, this);
        const QString key = entry.key;
        // Marks the chips again also when the chosen one was clicked (and unchecked).
        connect(chip, &FilterChip::clicked, this, [this, key] { setCurrent(key); });
        m_row->addWidget(chip);
        m_chips.append(chip);
    }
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
    m_row->addTrailingWidget(widget);
}

void FilterChipRow::markCurrent()
{
    for (FilterChip *chip : m_chips)
        chip->setChecked(chip->key() == m_current);
}

} // namespace veltora
