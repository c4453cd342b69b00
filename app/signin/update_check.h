#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace veltora::signin {

/// The panel's update check against the settings document `configs/app_settings`
/// (`admin_latest_version`, `min_admin_version`, `admin_update_url`,
/// `admin_release_notes`, `force_update`).
class UpdateCheck
{
public:
    /// What the settings document offers.
    struct Offer
    {
        QString version;              ///< as stored
        std::optional<QString> url;   ///< `admin_update_url`, if present
        std::optional<QString> notes; ///< `admin_release_notes`, if present
        bool forced = false;          ///< `force_update` is the boolean true
    };

    /// The version built into the panel (the project's version, e.g. "1.0.5").
    static QString builtInVersion();
    /// The download page setting (`web/downloadPageUrl`), used when the document names
    /// no address of its own.
    static QString downloadPageUrl();

    /// Whether `offered` is newer than `current`: everything but digits and full stops is
    /// removed, the parts are read as numbers (empty or too large: 0), and the first three
    /// parts are compared. Never raises.
    static bool isVersionHigher(const QString &offered, const QString &current = builtInVersion());

    /// Reads the settings document. A missing document is created with the seed values
    /// (`seedNotes` as its release notes) and answers nothing; so does an offer that is
    /// not newer than the built-in version. Raises on a failed read or write and on a
    /// value of an unexpected type.
    static QCoro::Task<std::optional<Offer>> fetchNewerOffer(QString seedNotes);

    /// Opens the address in the system's web browser when it is a web address; answers
    /// whether it was handed over.
    static bool openDownloadPage(const std::optional<QString> &url);
};

} // namespace veltora::signin
