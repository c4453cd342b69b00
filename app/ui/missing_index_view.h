#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace veltora::ui {

/// Shown in place of a live list whose query fails (in practice for a missing database
/// index): asks for the index and, when the error names a web address, copies that
/// address.
class MissingIndexView : public QWidget
{
    Q_OBJECT

public:
    explicit MissingIndexView(QWidget *parent = nullptr);

    /// The first web address in an error's text (up to the next white space), or empty.
    static QString addressIn(const QString &errorText);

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

} // namespace veltora::ui
