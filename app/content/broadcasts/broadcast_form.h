#pragma once

#include "app/services/push_message.h"
#include "platform/firestore/value.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace veltora::content {

/// What the broadcast form holds when it is sent.
struct BroadcastForm
{
    static inline const QString kHome = QStringLiteral("home");
    static inline const QString kChat = QStringLiteral("chat");
    static inline const QString kUrgent = QStringLiteral("urgent");
    static inline const QString kAdmin = QStringLiteral("admin");

    QString kind = kHome;
    QString title;
    QString text;
    QString linkText;
    QString linkUrl;
    QString color = QStringLiteral("red");
    QString target = QStringLiteral("all");
    int expiryHours = 24;
};

/// The push that follows a broadcast, always to the topic "announcements".
struct BroadcastPush
{
    static inline const QString kTopic = QStringLiteral("announcements");

    QString title;
    QString body;
    services::PushData data;
    QString channelId;
};

/// Turns a sent form into the stored document and its push.
class BroadcastComposer
{
public:
    /// The collection a kind is written to; any unknown kind is a chat announcement.
    static QString collectionOf(const QString &kind);
    /// The document of the broadcast; `now` is the desktop clock at sending (the expiry
    /// of a home-screen announcement counts from it).
    static firestore::Map document(const BroadcastForm &form, const QDateTime &now);
    /// The push after the write; none for a staff announcement.
    static std::optional<BroadcastPush> push(const BroadcastForm &form);
    /// Why the link address cannot be stored (empty when it can): a stored address must
    /// be http or https with a host. Only kinds that store the link are checked.
    static QString linkProblem(const BroadcastForm &form);
    /// Whether `kind` stores the link text and address.
    static bool storesLink(const QString &kind);
};

} // namespace veltora::content
