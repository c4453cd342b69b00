#pragma once

#include <QPushButton>

#include <optional>

namespace veltora::ui {

/// A filter chip: a rounded, checkable button that shows its label and, once known, the
/// number of matching entries as "label (count)". It is marked while its filter is the
/// chosen one.
class FilterChip : public QPushButton
{
    Q_OBJECT

public:
    FilterChip(const QString &key, const QString &label, QWidget *parent = nullptr);

    QString key() const { return m_key; }
    QString label() const { return m_label; }
    std::optional<int> count() const { return m_count; }
    void setCount(int count);

private:
    QString m_key;
    QString m_label;
    std::optional<int> m_count;
};

} // namespace veltora::ui
