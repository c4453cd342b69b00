/*
 * Reads the panel's update offer from the settings document, creating that document when it is
 * missing, and compares version strings. fetchNewerOffer reads fields through optionalText, fills
 * an Offer with fallbacks, and keeps it only when isVersionHigher finds it newer than the built-in
 * version. openDownloadPage hands an address to the system browser only after checking that it is
 * an http or https address with a host.
 */
#include "app/signin/update_check.h"

#include "app/services/backends.h"

#include "platform/settings/app_identity.h"
#include "platform/settings/settings.h"

#include "platform/firestore/firestore.h"

#include <QDesktopServices>
#include <QStringList>
#include <QUrl>

#include <stdexcept>

namespace veltora::signin {

namespace {

const QString kDocument = QStringLiteral("configs/app_settings");

// Keeps only digits and full stops, splits on the stops and pads to at least three parts. A part
// that is empty or does not fit in qint64 becomes 0. Example: "v2.0" keeps "2.0" and gives [2, 0,
// 0], and "1..7" gives [1, 0, 7].
QList<qint64> versionParts(const QString &version)
{
    QString kept;
    for (const QChar c : version) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'))
            kept += c;
    }
    QList<qint64> parts;
    for (const QString &part : kept.split(QLatin1Char('.'))) {
        bool ok = false;
        const qint64 value = part.toLongLong(&ok);
        parts.append(ok ? value : 0);
    }
    while (parts.size() < 3)
        parts.append(0);
    return parts;
}

/// A field that must be text when present; null counts as absent.
std::optional<QString> optionalText(const firestore::DocumentSnapshot &snapshot, const QString &key)
{
    const firestore::Value value = snapshot.get(key);
    if (value.isNull())
        return std::nullopt;
    // Any other type raises, and fetchNewerOffer lets the exception through to its caller.
    if (value.type() != firestore::Value::Type::String)
        throw std::runtime_error(QStringLiteral("%1 is not a text").arg(key).toStdString());
    return value.toString();
}

} // namespace

QString UpdateCheck::builtInVersion()
{
    return QString::fromLatin1(settings::kPanelVersion);
}

QString UpdateCheck::downloadPageUrl()
{
    return settings::Settings::value(QStringLiteral("web/downloadPageUrl"));
}

bool UpdateCheck::isVersionHigher(const QString &offered, const QString &current)
{
    const QList<qint64> offeredParts = versionParts(offered);
    const QList<qint64> currentParts = versionParts(current);
    for (int i = 0; i < 3; ++i) {
        if (offeredParts.at(i) != currentParts.at(i))
            return offeredParts.at(i) > currentParts.at(i);
    }
    return false;
}

QCoro::Task<std::optional<UpdateCheck::Offer>> UpdateCheck::fetchNewerOffer(QString seedNotes)
{
    const QString notesForSeed = seedNotes;
    const firestore::DocumentReference ref = services::Backends::database().doc(kDocument);
    auto read = ref.get();
    const firestore::DocumentSnapshot snapshot = co_await read;
    // A missing document is written with the built-in version, so the next read finds an offer
    // that is not newer. This call answers nothing and does not read the document back.
    if (!snapshot.exists()) {
        const firestore::Map seed{
            {QStringLiteral("admin_latest_version"), builtInVersion()},
            {QStringLiteral("admin_update_url"), downloadPageUrl()},
            {QStringLiteral("admin_release_notes"), notesForSeed},
            {QStringLiteral("force_update"), false},
        };
        auto write = ref.set(seed, true);
        co_await write;
        co_return std::nullopt;
    }

    Offer offer;
    const std::optional<QString> latest = optionalText(snapshot,
                                                       QStringLiteral("admin_latest_version"));
    if (latest) {
        offer.version = *latest;
    } else {
        // Without admin_latest_version the minimum version stands in. Without either field the
        // built-in version is used, which never counts as higher, so no offer results.
        const std::optional<QString> minimum = optionalText(snapshot,
                                                            QStringLiteral("min_admin_version"));
        offer.version = minimum.value_or(builtInVersion());
    }
    offer.url = optionalText(snapshot, QStringLiteral("admin_update_url"));
    offer.notes = optionalText(snapshot, QStringLiteral("admin_release_notes"));
    const firestore::Value forced = snapshot.get(QStringLiteral("force_update"));
    // Unlike the text fields, a wrong type here does not raise: anything but a boolean true is
    // read as not forced.
    offer.forced = forced.type() == firestore::Value::Type::Boolean && forced.toBool();
    if (!isVersionHigher(offer.version))
        co_return std::nullopt;
    co_return offer;
}

bool UpdateCheck::openDownloadPage(const std::optional<QString> &url)
{
    const QUrl address(url.value_or(downloadPageUrl()), QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    // Rejects, for example, an address without a scheme such as "example.org/download", which has
    // no host, and an ftp address. A missing url falls back to the download page setting.
    if (!address.isValid() || address.host().isEmpty()
        || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return false;
    return QDesktopServices::openUrl(address);
}

} // namespace veltora::signin
