#pragma once

#include <QWidget>

namespace veltora::staff {

/// The round avatar of a chat message: a diagonal gradient in the colours of the sender's
/// role holding the first character of the name.
class StaffChatAvatar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDiameter = 34;

    explicit StaffChatAvatar(QWidget *parent = nullptr);

    void setSender(const QString &displayName, bool headManager);
    QString initial() const { return m_initial; }

    /// The first character of the name in upper case; "Y" for a head manager and "A" for
    /// anyone else when the name is empty.
    static QString initialOf(const QString &displayName, bool headManager);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_initial;
    bool m_headManager = false;
};

} // namespace veltora::staff
