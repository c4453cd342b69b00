#pragma once

#include "platform/core/project_options.h"

#include <QObject>
#include <QPointer>

namespace veltora::auth {
class AccountAdmin;
class Auth;
} // namespace veltora::auth
namespace veltora::firestore {
class Firestore;
}

namespace veltora::core {

/// The default app of the cloud project: the database and authentication clients
/// every part of the panel uses. No project configured: the embedded database and
/// accounts in the per-user data folder. A configured project: the backends of the
/// registered cloud factory.
class DefaultApp : public QObject
{
    Q_OBJECT
public:
    /// Initialises the default app and installs its clients as the process-wide
    /// instances; `owner` ends their life. Raises InitializationError naming what is
    /// missing when it cannot.
    static DefaultApp *initialize(const ProjectOptions &options, QObject *owner = nullptr);
    static DefaultApp *instance();
    /// Clears the process-wide instances if they are this app's.
    ~DefaultApp() override;

    bool isEmbedded() const { return m_embedded; }
    const ProjectOptions &options() const { return m_options; }
    firestore::Firestore *firestore() const { return m_firestore; }
    auth::Auth *auth() const { return m_auth; }
    /// Privileged account operations (embedded accounts, or the cloud service account);
    /// null when the cloud backends offer none.
    auth::AccountAdmin *accountAdmin() const { return m_accountAdmin; }

private:
    DefaultApp(const ProjectOptions &options, bool embedded, QObject *owner);

    ProjectOptions m_options;
    bool m_embedded;
    firestore::Firestore *m_firestore = nullptr;  // child of this app
    auth::Auth *m_auth = nullptr;                 // child of this app
    auth::AccountAdmin *m_accountAdmin = nullptr; // child of this app
};

} // namespace veltora::core
