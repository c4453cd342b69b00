#pragma once

#include <QStringList>
#include <QtGlobal>

namespace veltora::test {

/// Collects every message of the Qt message log (all levels, debug included) while it
/// exists; the previous handler is restored afterwards.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const;
    QString all() const { return lines().join(QLatin1Char('\n')); }
    bool contains(const QString &text) const { return all().contains(text); }

private:
    QtMessageHandler m_previous;
};

} // namespace veltora::test
