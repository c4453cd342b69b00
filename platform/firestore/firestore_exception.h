#pragma once

#include <QString>

#include <stdexcept>

namespace veltora::firestore {

/// The one error type of the document database. `code` is one of the database's
/// error codes: "not-found", "already-exists", "permission-denied",
/// "failed-precondition", "aborted", "invalid-argument", "unavailable",
/// "deadline-exceeded", "unauthenticated", "resource-exhausted", "internal",
/// "cancelled", "unknown".
class FirestoreException : public std::runtime_error
{
public:
    FirestoreException(const QString &code, const QString &message);

    QString code() const { return m_code; }
    QString message() const { return m_message; }
    /// "[code] message", as screens show it after their own prefix.
    QString text() const;
    /// Whether the cloud database refused the call because the configured project, or
    /// its database, does not exist or is not open to this client (a wrong project id):
    /// not-found or permission-denied with the service's own words for it.
    bool isMissingProject() const;

private:
    QString m_code;
    QString m_message;
};

} // namespace veltora::firestore
