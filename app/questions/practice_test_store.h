#pragma once

#include "platform/firestore/document_snapshot.h"
#include "platform/firestore/firestore_exception.h"
#include "platform/firestore/listener_registration.h"
#include "platform/firestore/query.h"
#include "platform/firestore/value.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace veltora::questions {

/// The question bank's reads and writes of `practice_tests` in the default database. Every
/// operation raises the database's error, unavailable without a database.
class PracticeTestStore
{
public:
    /// The writes of one delete-all batch; the database takes at most 500 per batch.
    static constexpr int kBatchLimit = 500;

    /// Every test, newest first, for a live list; none without a database.
    static std::optional<firestore::Query> newestFirst();

    /// Adds a test and answers its generated id.
    static QCoro::Task<QString> add(firestore::Map data);

    /// The outcome of a decision on a test.
    struct Decision
    {
        bool written = false;
        /// The test as it was found when nothing was written; none when it is gone.
        std::optional<firestore::Map> current;
    };
    /// Applies `fields` to the test only while its derived status is still
    /// `expectedStatus`, in one transaction; a test that was decided or deleted meanwhile
    /// is left as it is and answered with its current fields.
    static QCoro::Task<Decision> decide(QString id, QString expectedStatus, firestore::Map fields);

    static QCoro::Task<void> remove(QString id);

    /// The stored fields of one test; none when it does not exist.
    static QCoro::Task<std::optional<firestore::Map>> fetch(QString id);

    /// The outcome of an edit checked against the test as the editor showed it.
    struct Edit
    {
        bool written = false;
        /// The test as it was found; none when it is gone.
        std::optional<firestore::Map> current;
    };
    /// Makes the fields to update from the test as it is stored now, or none when the
    /// test changed where the edit would overwrite it.
    using EditBuilder = std::function<std::optional<firestore::Map>(const firestore::Map &)>;
    /// Reads the test and writes what `build` makes of it, in one transaction, so that a
    /// change another staff member saved meanwhile is never overwritten unseen. Nothing
    /// is written when the test is gone or `build` answers none.
    static QCoro::Task<Edit> edit(QString id, EditBuilder build);

    /// Deletes every test, in batches of up to kBatchLimit deletes; answers how many.
    static QCoro::Task<int> removeAll();

    /// The tests waiting for approval (counted live by the tab selector's badge).
    static firestore::Query pendingApproval();
    /// One test, live.
    static firestore::ListenerRegistration watchTest(
        QObject *context, const QString &id,
        std::function<void(const firestore::DocumentSnapshot &)> onNext);
};

} // namespace veltora::questions
