/*
 * Maps the cloud project's options to settings keys and back. fromSettings() fills the fields by
 * position in the key list, while value() finds a field by the part of a key after its slash. The
 * emptiness checks walk the key lists through value() and trim again, so blank values count as
 * unset.
 */
#include "platform/core/project_options.h"

#include "platform/settings/settings.h"

namespace veltora::core {

const QStringList &ProjectOptions::keys()
{
    // The order must match the fields and the indices used in fromSettings(); reordering here
    // would put values into the wrong fields.
    static const QStringList keys{
        QStringLiteral("firebase/apiKey"),
        QStringLiteral("firebase/appId"),
        QStringLiteral("firebase/messagingSenderId"),
        QStringLiteral("firebase/projectId"),
        QStringLiteral("firebase/authDomain"),
        QStringLiteral("firebase/storageBucket"),
        QStringLiteral("firebase/measurementId"),
    };
    return keys;
}

const QStringList &ProjectOptions::requiredKeys()
{
    // A subset of keys(); authDomain, storageBucket and measurementId may stay empty.
    static const QStringList keys{
        QStringLiteral("firebase/apiKey"),
        QStringLiteral("firebase/appId"),
        QStringLiteral("firebase/messagingSenderId"),
        QStringLiteral("firebase/projectId"),
    };
    return keys;
}

ProjectOptions ProjectOptions::fromSettings()
{
    ProjectOptions options;
    // Surrounding blanks are dropped, so a value of only spaces reads as empty.
    options.apiKey = settings::Settings::value(keys().at(0)).trimmed();
    options.appId = settings::Settings::value(keys().at(1)).trimmed();
    options.messagingSenderId = settings::Settings::value(keys().at(2)).trimmed();
    options.projectId = settings::Settings::value(keys().at(3)).trimmed();
    options.authDomain = settings::Settings::value(keys().at(4)).trimmed();
    options.storageBucket = settings::Settings::value(keys().at(5)).trimmed();
    options.measurementId = settings::Settings::value(keys().at(6)).trimmed();
    return options;
}

QString ProjectOptions::value(const QString &key) const
{
    // Only the part after the first slash is compared, so the prefix is not checked:
    // "firebase/appId" and "x/appId" both give appId. A key without a slash, or with an unknown
    // name, gives an empty string.
    const QString name = key.section(QLatin1Char('/'), 1);
    if (name == QLatin1String("apiKey"))
        return apiKey;
    if (name == QLatin1String("appId"))
        return appId;
    if (name == QLatin1String("messagingSenderId"))
        return messagingSenderId;
    if (name == QLatin1String("projectId"))
        return projectId;
    if (name == QLatin1String("authDomain"))
        return authDomain;
    if (name == QLatin1String("storageBucket"))
        return storageBucket;
    if (name == QLatin1String("measurementId"))
        return measurementId;
    return {};
}

bool ProjectOptions::isEmpty() const
{
    for (const QString &key : keys()) {
        // One non-blank option is enough to leave embedded mode.
        if (!value(key).trimmed().isEmpty())
            return false;
    }
    return true;
}

QStringList ProjectOptions::missingRequiredKeys() const
{
    QStringList missing;
    for (const QString &key : requiredKeys()) {
        if (value(key).trimmed().isEmpty())
            missing.append(key);
    }
    return missing;
}

} // namespace veltora::core
