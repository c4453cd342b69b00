#pragma once

#include "platform/firestore/document_reference.h"
#include "platform/firestore/query.h"

#include <QCoroTask>
#include <QString>

namespace veltora::members {

/// The members' chat room `public_chat` and its settings document
/// `system_settings/chat_config`. Every operation raises the database's error.
class ChatStore
{
public:
    static inline const QString kCollection = QStringLiteral("public_chat");
    static constexpr int kListLimit = 100;
    static constexpr int kClearCount = 50;
    static constexpr int kSlowModeDurationMs = 5000;

    /// The newest messages of the room, newest first.
    static firestore::Query latestMessages();
    /// The room's settings document (`slowModeEnabled`, `slowModeDuration`).
    static firestore::DocumentReference chatConfig();

    static QCoro::Task<void> remove(QString messageId);
    /// Reads the newest messages once and deletes them one after another, newest first;
    /// stops at the first failure. Answers how many were deleted.
    static QCoro::Task<int> clearLatest();
    /// Adds a message written by staff under the account `uid`.
    static QCoro::Task<void> addStaffMessage(QString text, QString uid);
    /// Merges the slow-mode switch into the settings document, creating it when absent.
    static QCoro::Task<void> setSlowMode(bool enabled);
};

} // namespace veltora::members
