#pragma once

#include <QPushButton>

namespace veltora::questions {

/// A filter chip of the test list: marked when the list's filter is its value.
class StatusFilterChip : public QPushButton
{
    Q_OBJECT

public:
    StatusFilterChip(const QString &label, const QString &filter, QWidget *parent = nullptr);

    QString filter() const { return m_filter; }

private:
    QString m_filter;
};

} // namespace veltora::questions
