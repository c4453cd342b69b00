/*
 * Maps a sent broadcast form onto storage: the collection its kind goes to, the fields of the
 * document written there, the push that follows, and whether its link address may be stored. Every
 * function is static and tests form.kind against urgent, admin and home, with any other value
 * treated as a chat announcement. linkProblem() returns a user-facing message, or an empty string
 * when the address is acceptable or not stored at all.
 */
#include "app/content/broadcasts/broadcast_form.h"

#include "app/content/broadcasts/broadcast_store.h"
#include "app/ui/turkish_text.h"

#include <QUrl>

namespace veltora::content {

using firestore::FieldValue;
using firestore::Map;

QString BroadcastComposer::collectionOf(const QString &kind)
{
    // The comparison is exact, so a kind that differs only in letter case falls through to the
    // chat collection.
    if (kind == BroadcastForm::kUrgent)
        return BroadcastStore::kUrgentAlerts;
    if (kind == BroadcastForm::kAdmin)
        return BroadcastStore::kStaffAnnouncements;
    if (kind == BroadcastForm::kHome)
        return BroadcastStore::kAnnouncements;
    return BroadcastStore::kPublicChat;
}

bool BroadcastComposer::storesLink(const QString &kind)
{
    // Only these two kinds copy linkText and linkUrl into their documents, which is why
    // linkProblem skips every other kind.
    return kind == BroadcastForm::kUrgent || kind == BroadcastForm::kHome;
}

Map BroadcastComposer::document(const BroadcastForm &form, const QDateTime &now)
{
    if (form.kind == BroadcastForm::kUrgent) {
        // A given urgent title is uppercased and an empty one becomes a fixed heading; the alert
        // is written active with a fixed creator.
        return {{QStringLiteral("title"), form.title.isEmpty()
                                              ? QStringLiteral("DİKKAT")
                                              : ui::TurkishText::toUpper(form.title)},
                {QStringLiteral("text"), form.text},
                {QStringLiteral("color"), form.color},
                {QStringLiteral("target"), form.target},
                {QStringLiteral("linkText"), form.linkText},
                {QStringLiteral("linkUrl"), form.linkUrl},
                {QStringLiteral("active"), true},
                {QStringLiteral("createdAt"), FieldValue::serverTimestamp()},
                {QStringLiteral("createdBy"), QStringLiteral("Yönetim")}};
    }
    // Staff announcements are stored pinned and active, with no target or link fields, and get a
    // default heading when the title is empty.
    if (form.kind == BroadcastForm::kAdmin) {
        return {{QStringLiteral("title"), form.title.isEmpty()
                                              ? QStringLiteral("EKİP BİLGİSİ")
                                              : ui::TurkishText::toUpper(form.title)},
                {QStringLiteral("text"), form.text},
                {QStringLiteral("color"), form.color},
                {QStringLiteral("author"), QStringLiteral("Baş Yönetici")},
                {QStringLiteral("isPinned"), true},
                {QStringLiteral("createdAt"), FieldValue::serverTimestamp()},
                {QStringLiteral("active"), true}};
    }
    // Home announcements keep the title exactly as typed, even when empty. The hours are widened
    // to qint64 before multiplying so a large value cannot overflow int: the default 24 gives now
    // + 86400 seconds. createdAt comes from the server clock, while expiresAt comes from the
    // desktop clock.
    if (form.kind == BroadcastForm::kHome) {
        return {{QStringLiteral("title"), form.title},
                {QStringLiteral("text"), form.text},
                {QStringLiteral("target"), form.target},
                {QStringLiteral("linkText"), form.linkText},
                {QStringLiteral("linkUrl"), form.linkUrl},
                {QStringLiteral("status"), QStringLiteral("approved")},
                {QStringLiteral("author"), QStringLiteral("Yönetim")},
                {QStringLiteral("createdAt"), FieldValue::serverTimestamp()},
                {QStringLiteral("expiresAt"),
                 firestore::Timestamp::fromDateTime(now.addSecs(qint64(form.expiryHours) * 3600))}};
    }
    // Any other kind becomes a chat message flagged as an announcement, with a fixed role and
    // display name and a default title when empty.
    return {{QStringLiteral("title"), form.title.isEmpty() ? QStringLiteral("DUYURU") : form.title},
            {QStringLiteral("text"), form.text},
            {QStringLiteral("isAnnouncement"), true},
            {QStringLiteral("role"), QStringLiteral("yonetici")},
            {QStringLiteral("displayName"), QStringLiteral("Yönetim Duyurusu")},
            {QStringLiteral("createdAt"), FieldValue::serverTimestamp()}};
}

std::optional<BroadcastPush> BroadcastComposer::push(const BroadcastForm &form)
{
    // Every push uses this default channel except the chat announcement, which names its own.
    const QString defaultChannel = QString::fromLatin1(services::PushMessage::kDefaultChannel);
    if (form.kind == BroadcastForm::kUrgent) {
        // Empty titles get a per-kind fallback; a given urgent title is prefixed with the siren
        // but not uppercased, unlike the title stored by document().
        return BroadcastPush{form.title.isEmpty() ? QStringLiteral("🚨 ACİL DUYURU")
                                                  : QStringLiteral("🚨 ") + form.title,
                             form.text,
                             {{QStringLiteral("type"), QStringLiteral("urgent_alert")}},
                             defaultChannel};
    }
    // Staff announcements never produce a push.
    if (form.kind == BroadcastForm::kAdmin)
        return std::nullopt;
    if (form.kind == BroadcastForm::kHome) {
        return BroadcastPush{form.title.isEmpty() ? QStringLiteral("Yeni Duyuru 📢") : form.title,
                             form.text,
                             {{QStringLiteral("type"), QStringLiteral("announcement")}},
                             defaultChannel};
    }
    // The chat push is tagged "chat_message" rather than as an announcement and goes to its own
    // channel.
    return BroadcastPush{form.title.isEmpty() ? QStringLiteral("Yönetim Sohbet Duyurusu 📢")
                                              : form.title,
                         form.text,
                         {{QStringLiteral("type"), QStringLiteral("chat_message")}},
                         QStringLiteral("chat_channel_v4")};
}

QString BroadcastComposer::linkProblem(const BroadcastForm &form)
{
    // Kinds that do not store the link, and an empty address, are never rejected.
    if (!storesLink(form.kind) || form.linkUrl.isEmpty())
        return {};
    const QUrl url(form.linkUrl, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty())
        return {};
    return QStringLiteral("Link yalnızca http:// veya https:// ile başlayan, alan adı olan bir "
                          "adres olabilir.");
}

} // namespace veltora::content
