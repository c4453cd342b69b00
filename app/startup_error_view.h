#pragma once

#include <QWidget>

namespace veltora::app {

/// Shown in place of the root view when the cloud project could not be initialised:
/// says what went wrong and what is missing, so that an operator can fix the settings.
class StartupErrorView : public QWidget
{
    Q_OBJECT
public:
    explicit StartupErrorView(const QString &message, QWidget *parent = nullptr);
    ~StartupErrorView() override;

    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace veltora::app
