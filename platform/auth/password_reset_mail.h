#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace veltora::auth {

/// The password-reset mail of the embedded accounts: a plain-text UTF-8 message with
/// the one-time code, ready for the mail outbox.
class PasswordResetMail
{
public:
    /// `to` must be a checked address (no white space, so no header can be injected).
    static QByteArray compose(const QString &to, const QString &code, const QDateTime &validUntil);
};

} // namespace veltora::auth
