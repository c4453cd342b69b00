#pragma once

#include "platform/auth/auth_types.h"

#include <optional>

namespace veltora::auth {
class Auth;
}
namespace veltora::firestore {
class Firestore;
}

namespace veltora::services {

/// The program's database and accounts client, looked up where they are used. Both may go
/// away while a coroutine waits (the program closing): look them up again after every
/// await instead of keeping a pointer across it.
class Backends
{
public:
    /// The default database; raises unavailable when there is none (not set up, or closed).
    static firestore::Firestore &database();
    /// Whether the program has a database now.
    static bool hasDatabase();
    /// The default accounts client; raises unavailable when there is none.
    static auth::Auth &accounts();
    /// The signed-in account; nothing without an accounts client or an account.
    static std::optional<auth::AuthUser> currentUser();
};

} // namespace veltora::services
