#pragma once

// Only for tests that link the cloud accounts library.

#include "platform/auth/cloud/cloud_account_admin.h"
#include "platform/auth/cloud/cloud_auth_config.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>

namespace veltora::testing {

/// The authentication emulator that the auth_emulator fixture started: the accounts
/// configuration that reaches it and the privileged account service on it.
class AuthEmulator
{
public:
    /// The configuration for the emulator on `port` (see TestPeers::authEmulatorPort()).
    static auth::CloudAuthConfig config(int port)
    {
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);
        auth::CloudAuthConfig config;
        config.apiKey = QStringLiteral("fake-api-key");
        config.projectId = QStringLiteral("demo-veltora");
        config.identityToolkitUrl = QUrl(base + QStringLiteral("/identitytoolkit.googleapis.com"));
        config.secureTokenUrl = QUrl(base + QStringLiteral("/securetoken.googleapis.com"));
        config.timeoutMs = 10000;
        return config;
    }

    /// The privileged account service on the emulator, which takes "owner" as the
    /// service account's token.
    static std::unique_ptr<auth::CloudAccountAdmin> accountAdmin(const auth::CloudAuthConfig &config)
    {
        return std::make_unique<auth::CloudAccountAdmin>(config, [](QStringList) {
            return []() -> QCoro::Task<std::optional<QString>> {
                co_return QStringLiteral("owner");
            }();
        });
    }

    /// An address no other test run has used.
    static QString uniqueEmail()
    {
        return QUuid::createUuid().toString(QUuid::Id128).left(12)
               + QStringLiteral("@veltora.test");
    }
};

} // namespace veltora::testing
