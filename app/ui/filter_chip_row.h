#pragma once

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QScrollArea;

namespace veltora::ui {

class FilterChip;
class FlowLayout;

/// A row of filter chips of which exactly one is chosen, with the number of matching
/// entries on each chip. A click on a chip chooses it; a click on the chosen chip
/// leaves it chosen. Widgets added at the end (e.g. a list action) sit at the right. Where
/// the width is too small for one line, the row goes on in a second one, or, with
/// `Overflow::Scroll`, the chips stay on one line that scrolls sideways beside the
/// widgets at the end.
class FilterChipRow : public QWidget
{
    Q_OBJECT

public:
    struct Chip
    {
        QString key;
        QString label;
    };

    enum class Overflow { Wrap, Scroll };

    explicit FilterChipRow(const QList<Chip> &chips, QWidget *parent = nullptr,
                           Overflow overflow = Overflow::Wrap);

    QString current() const { return m_current; }
    /// Chooses the chip of `key`; an unknown key changes nothing.
    void setCurrent(const QString &key);
    void setCount(const QString &key, int count);

    FilterChip *chip(const QString &key) const;
    QList<FilterChip *> chips() const { return m_chips; }
    /// Adds a widget at the right end of the row.
    void addTrailing(QWidget *widget);
    /// The sideways scrolling area of the chips with `Overflow::Scroll`, else null.
    QScrollArea *scrollArea() const { return m_scroll; }

signals:
    /// The user or the code chose another chip.
    void currentChanged(const QString &key);

private:
    void markCurrent();

    QString m_current;
    QList<FilterChip *> m_chips;
    FlowLayout *m_row = nullptr;
    QHBoxLayout *m_line = nullptr;
    QScrollArea *m_scroll = nullptr;
};

} // namespace veltora::ui
