#pragma once

#include <QString>
#include <QStringList>

namespace veltora::core {

/// The cloud project's options, read from the settings at start. None of their values
/// is part of the program; the web API key is a secret and is never logged.
struct ProjectOptions
{
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString authDomain;
    QString storageBucket;
    QString measurementId;

    /// The settings keys, in the order of the fields above.
    static const QStringList &keys();
    /// The keys a cloud project cannot do without.
    static const QStringList &requiredKeys();

    /// Reads every key from the settings (file or `VELTORA_FIREBASE_*` variables).
    static ProjectOptions fromSettings();

    /// True when no option is set at all: the embedded backends serve the panel.
    bool isEmpty() const;
    /// The required keys whose value is empty or only blanks.
    QStringList missingRequiredKeys() const;
    QString value(const QString &key) const;
};

} // namespace veltora::core
