#pragma once

#include "platform/firestore/query.h"
#include "platform/firestore/value.h"

#include <QCoroTask>
#include <QString>

#include <stdexcept>

namespace veltora::staff {

/// The gift codes in `promo_codes`, one document per code, its id the upper-cased code.
/// Every operation raises the database's error.
class PromoCodeStore
{
public:
    static inline const QString kCollection = QStringLiteral("promo_codes");
    static constexpr qint64 kMaxUses = 100;
    static constexpr qint64 kValidSeconds = 30 * 24 * 60 * 60;

    /// Raised by create() when a code of the same id is stored already.
    class CodeExists : public std::runtime_error
    {
    public:
        CodeExists();
    };

    /// Every code, newest first (by `createdAt`).
    static firestore::Query newestFirst();

    /// The document id of a typed code: upper-cased, not trimmed.
    static QString idOf(const QString &code);
    /// Whether the code can name a document (not empty, ".", ".." and without "/").
    static bool isValidId(const QString &id);

    /// Stores a new active code with 0 of 100 uses that expires 30 days after `now`.
    /// `value` is an integer for "points" and a text for "title". Reads and writes in one
    /// transaction: a stored code is left as it is and CodeExists is raised.
    static QCoro::Task<void> create(QString code, QString type, firestore::Value value,
                                    firestore::Timestamp now);
    static QCoro::Task<void> remove(QString id);
};

} // namespace veltora::staff
