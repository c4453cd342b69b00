#pragma once

#include <QString>

namespace veltora::mail {

/// Where and as whom mail is submitted. The connection always starts in the clear and
/// must be upgraded with STARTTLS to a verified certificate, else nothing is sent.
struct SmtpServer
{
    QString host;
    int port = 587;
    QString username;
    QString password;
    QString caFile; ///< extra trusted CA certificates (PEM); the system's when empty
    int timeoutSeconds = 60;
};

} // namespace veltora::mail
