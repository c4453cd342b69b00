#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace veltora::members {

/// Shown in place of the leaderboard when its query fails: asks for the database index
/// and, when the error names a web address, copies that address.
class MissingIndexView : public QWidget
{
    Q_OBJECT

public:
    explicit MissingIndexView(QWidget *parent = nullptr);

    /// The failed query's error text.
    void setError(const QString &errorText);
    /// The address the button copies; empty when the error holds none.
    QString address() const { return m_address; }
    QPushButton *copyButton() const { return m_copy; }

private:
    void copy();

    QString m_address;
    QPushButton *m_copy = nullptr;
};

} // namespace veltora::members
