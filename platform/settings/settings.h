#pragma once

#include <QString>

namespace veltora::settings {

/// Settings read at start: one INI file in the per-user config folder, each key
/// overridable by an environment variable `VELTORA_<KEY>` (upper case, "." and "/"
/// become "_"; e.g. `firebase/projectId` -> `VELTORA_FIREBASE_PROJECTID`).
/// Secrets are read here but never logged by this class.
class Settings
{
public:
    /// Sets the application's organisation and product names if they are not set yet,
    /// so that the per-user folders are named after the version block.
    static void ensureIdentity();

    static QString value(const QString &key, const QString &fallback = {});
    static bool contains(const QString &key);
    /// Writes to the settings file (used by operators' tools and tests).
    static void setValue(const QString &key, const QString &value);

    /// `<config>/Veltora/veltora_admin/settings.ini`, or `VELTORA_SETTINGS_FILE`.
    static QString filePath();
    /// The per-user data folder; created on first use. `VELTORA_DATA_DIR` overrides it. It
    /// holds the store, sign-in codes and invitation passwords in the outbox, so it is the
    /// owner's alone: made 0700, and the first use in a process takes every group and other
    /// permission off the folder and everything in it (left by an older version or a umask).
    static QString dataDir();
    /// A path inside the data folder.
    static QString dataPath(const QString &name);

    static QString environmentName(const QString &key);

    /// Takes every group and other permission off the file or folder (umask aside): a file
    /// keeps its owner's bits, a folder becomes 0700. Answers false when that failed.
    static bool makePrivate(const QString &path);
};

} // namespace veltora::settings
