#pragma once

#include <QByteArray>
#include <QString>

namespace veltora::oauth {

/// A service-account key in the cloud provider's JSON key format.
class ServiceAccountKey
{
public:
    /// Setting that names the key file.
    static constexpr const char *kKeyFileSetting = "firebase/serviceAccountKeyFile";

    /// Parses a key; raises OAuthException when it is not JSON, not of type
    /// "service_account", or lacks the private key, the client e-mail or the client id.
    static ServiceAccountKey fromJson(const QByteArray &json);
    static ServiceAccountKey fromFile(const QString &path);
    /// The key named by the setting; raises OAuthException when none is configured.
    static ServiceAccountKey fromSettings();
    /// Whether the setting names a key file at all.
    static bool isConfigured();

    QString projectId() const { return m_projectId; }
    QString privateKeyId() const { return m_privateKeyId; }
    QByteArray privateKeyPem() const { return m_privateKeyPem; }
    QString clientEmail() const { return m_clientEmail; }
    QString clientId() const { return m_clientId; }
    QString tokenUri() const { return m_tokenUri; }

private:
    QString m_projectId;
    QString m_privateKeyId;
    QByteArray m_privateKeyPem;
    QString m_clientEmail;
    QString m_clientId;
    QString m_tokenUri;
};

} // namespace veltora::oauth
