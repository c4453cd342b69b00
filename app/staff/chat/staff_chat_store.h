#pragma once

#include "platform/firestore/query.h"
#include "platform/firestore/value.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace veltora::staff {

/// The staff's private chat room `admin_private_chat`: one document per message. Every
/// operation raises the database's error.
class StaffChatStore
{
public:
    static inline const QString kCollection = QStringLiteral("admin_private_chat");
    /// The room shows the newest this many messages.
    static constexpr int kRoomSize = 100;
    /// The longest message text, in UTF-16 code units.
    static constexpr int kMaxTextLength = 4000;
    /// How many answered messages an answer carries at most: the quote of a quote of ...
    /// The deepest one holds no further quote, so a chain never nears the database's
    /// nesting limit.
    static constexpr int kQuoteDepth = 5;

    /// The name colours stored with a message, "#RRGGBB".
    static inline const QString kHeadManagerColor = QStringLiteral("#F59E0B");
    static inline const QString kAdminColor = QStringLiteral("#38BDF8");

    struct NewMessage
    {
        QString text; ///< stored without surrounding blanks
        QString displayName;
        QString uid;
        QString role;
        /// The answered message as the room showed it; none for a plain message.
        std::optional<firestore::Map> replyTo;
    };

    /// The room's newest kRoomSize messages, newest first.
    static firestore::Query newestFirst();

    /// The stored map of an answered message as an answer carries it: the message with its
    /// own quotes, cut after kQuoteDepth messages in all.
    static firestore::Map quoteOf(const firestore::Map &message, int depth = kQuoteDepth);
    /// Whether a message text (without surrounding blanks) may be stored.
    static bool fitsLength(const QString &text);

    /// Adds the message with the server's time and the name colour of the role.
    static QCoro::Task<void> add(NewMessage message);
    static QCoro::Task<void> remove(QString messageId);
    /// The `displayName` of the staff profile `users/{uid}`; empty when it has none.
    static QCoro::Task<QString> profileName(QString uid);
};

} // namespace veltora::staff
