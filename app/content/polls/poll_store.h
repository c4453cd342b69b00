#pragma once

#include "platform/firestore/query.h"

#include <QCoroTask>
#include <QDateTime>
#include <QStringList>

namespace veltora::content {

/// The polls in `polls`. The panel starts and deletes polls; the mobile application
/// records the votes. Every operation raises the database's error.
class PollStore
{
public:
    static inline const QString kCollection = QStringLiteral("polls");

    /// Every poll, newest first (by `createdAt`).
    static firestore::Query newestFirst();
    /// Starts an active poll with no votes that expires at `expiresAt`.
    static QCoro::Task<void> start(QString question, QStringList options, QString target,
                                   QDateTime expiresAt);
    static QCoro::Task<void> remove(QString id);
};

} // namespace veltora::content
