#pragma once

#include <QString>

#include <exception>

namespace veltora::services {

/// The readable text of a caught error.
class ErrorText
{
public:
    /// What staff see. On the cloud backends an error of the database or the account
    /// service gives a short Turkish sentence for its code, followed only by a web address
    /// that the service's own text names (a missing index); that text goes to the debug
    /// log. On the embedded store and accounts, whose messages are Turkish, the message.
    /// A service's error of the panel gives its text(); anything else what(). The error's
    /// code is never part of it: it goes to the debug log.
    static QString of(const std::exception &error);
    /// The same with the backends named: `cloud` for the cloud services.
    static QString of(const std::exception &error, bool cloud);
    /// The text for a debug line: "[code] message", or what of() gives for other errors.
    static QString forLog(const std::exception &error);
    /// The short Turkish sentence for an error code of the cloud services.
    static QString sentence(const QString &code);
    /// What staff see when the database says the configured project does not exist.
    static QString missingProject();
    /// What staff see while the database cannot be reached.
    static QString databaseUnreachable();
};

} // namespace veltora::services
