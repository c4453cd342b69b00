/*
 * Looks up the process-wide database and accounts client on every call, so a backend that has
 * closed is noticed at the next lookup rather than through a kept pointer. database() raises a
 * FirestoreException with code "unavailable" and accounts() raises a std::runtime_error, while
 * hasDatabase and currentUser answer false or nothing instead.
 */
#include "app/services/backends.h"

#include "platform/auth/auth.h"
#include "platform/firestore/firestore.h"

#include <stdexcept>

namespace veltora::services {

firestore::Firestore &Backends::database()
{
    firestore::Firestore *db = firestore::Firestore::instance();
    if (!db)
        throw firestore::FirestoreException(QStringLiteral("unavailable"),
                                            QStringLiteral("The document database is not set "
                                                           "up."));
    return *db;
}

bool Backends::hasDatabase()
{
    return firestore::Firestore::instance() != nullptr;
}

auth::Auth &Backends::accounts()
{
    auth::Auth *client = auth::Auth::instance();
    if (!client)
        throw std::runtime_error("no authentication client");
    return *client;
}

std::optional<auth::AuthUser> Backends::currentUser()
{
    auth::Auth *client = auth::Auth::instance();
    // Without a client there is no signed-in account; otherwise the client's own answer is passed
    // on.
    return client ? client->currentUser() : std::nullopt;
}

} // namespace veltora::services
