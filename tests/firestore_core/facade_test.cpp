/*
 * Exercises the Firestore facade over an in-memory backend: path and id checks, reference
 * navigation, sets, updates, merges and removes, batch size limits, transaction preconditions and
 * retries, queries, listener lifetimes, the default instance, and handles that outlive their
 * database. FacadeTest hands a MemoryBackend to Firestore and keeps mem to inspect commits, stored
 * documents and listeners. wait() drives a coroutine on a local event loop and rethrows its
 * exception, and errorCode reduces a call to the FirestoreException code it raised.
 */
#include "platform/firestore/firestore.h"
#include "tests/firestore_core/memory_backend.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <type_traits>

using namespace veltora::firestore;
using veltora::firestore::test::MemoryBackend;

namespace {

class FacadeTest : public ::testing::Test
{
protected:
    // The raw pointer is taken before the unique_ptr is moved into Firestore, because after the
    // move backend is empty.
    FacadeTest()
    {
        auto backend = std::make_unique<MemoryBackend>();
        mem = backend.get();
        db = std::make_unique<Firestore>(std::move(backend));
    }

    // QCoro::waitFor (0.8) never returns when the task raises, so wait here instead.
    template<typename T>
    T wait(QCoro::Task<T> task)
    {
        // std::optional<void> cannot exist, so a void task records its completion as a bool
        // instead.
        constexpr bool isVoid = std::is_void_v<T>;
        std::optional<std::conditional_t<isVoid, bool, T>> result;
        std::exception_ptr error;
        bool done = false;
        QEventLoop loop;
        // The runner awaits the task and keeps either its result or its exception. It then marks
        // done and quits the loop so that wait can continue.
        auto runner = [&]() -> QCoro::Task<void> {
            try {
                if constexpr (isVoid) {
                    co_await task;
                    result = true;
                } else {
                    result = co_await task;
                }
            } catch (...) {
                error = std::current_exception();
            }
            done = true;
            loop.quit();
        };
        // running holds the runner's coroutine object while the loop waits for it.
        auto running = runner();
        // If the task finished while runner() was running, quit() was called before any loop
        // existed, and exec() would then wait forever. done skips exec() in that case.
        if (!done)
            loop.exec();
        // An exception caught inside the coroutine is rethrown on the caller's stack, where
        // errorCode or a test's try block can catch it.
        if (error)
            std::rethrow_exception(error);
        if constexpr (!isVoid)
            return std::move(*result);
    }

    template<typename F>
    QString errorCode(F &&f)
    {
        try {
            f();
        } catch (const FirestoreException &e) {
            return e.code();
        }
        return QStringLiteral("<none>");
    }

    // mem does not own the backend. A test that destroys db also sets mem to nullptr.
    MemoryBackend *mem = nullptr;
    std::unique_ptr<Firestore> db;
};

} // namespace

TEST(FirestorePaths, DocumentAndCollectionPaths)
{
    struct Case
    {
        const char *path;
        bool document;
        bool collection;
    };
    // An even number of segments, as in "c/d", is a document; an odd number, as in "c/d/e", is a
    // collection. Any empty, "." or ".." segment, including those left by leading, trailing or
    // doubled slashes, makes the path neither.
    const Case cases[] = {
        {"c/d", true, false},   {"c/d/e/f", true, false}, {"c", false, true},
        {"c/d/e", false, true}, {"", false, false},       {"c//d", false, false},
        {"/c/d", false, false}, {"c/d/", false, false},   {"c/.", false, false},
        {"c/..", false, false}, {"./d", false, false},    {"c/d/..", false, false},
    };
    for (const Case &c : cases) {
        // Both checks run on every path, and each refusal must use invalid-argument.
        bool docOk = true, colOk = true;
        try {
            Firestore::checkDocumentPath(c.path);
        } catch (const FirestoreException &e) {
            docOk = false;
            EXPECT_EQ(e.code(), QStringLiteral("invalid-argument"));
        }
        try {
            Firestore::checkCollectionPath(c.path);
        } catch (const FirestoreException &e) {
            colOk = false;
            EXPECT_EQ(e.code(), QStringLiteral("invalid-argument"));
        }
        EXPECT_EQ(docOk, c.document) << c.path;
        EXPECT_EQ(colOk, c.collection) << c.path;
    }
}

TEST(FirestorePaths, GeneratedIds)
{
    const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9]{20}$"));
    QSet<QString> seen;
    // Each of 1000 ids must be exactly 20 ASCII letters or digits. The set must end with 1000
    // entries, so no id repeats.
    for (int i = 0; i < 1000; ++i) {
        const QString id = Firestore::generateId();
        EXPECT_TRUE(shape.match(id).hasMatch()) << qPrintable(id);
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 1000);
}

TEST_F(FacadeTest, BadIdsAreRefusedAndNothingIsWritten)
{
    EXPECT_EQ(errorCode([&] { db->doc("c/.."); }), "invalid-argument");
    // A document id containing a slash and an empty id are refused. So are a collection path with
    // an even segment count and a collection group id that contains a slash.
    EXPECT_EQ(errorCode([&] { db->collection("c").doc("a/b"); }), "invalid-argument");
    EXPECT_EQ(errorCode([&] { db->collection("c").doc(""); }), "invalid-argument");
    EXPECT_EQ(errorCode([&] { db->collection("c/d"); }), "invalid-argument");
    EXPECT_EQ(errorCode([&] { db->collectionGroup("a/b"); }), "invalid-argument");
    // A reference made by hand with a bad path still sends nothing.
    const DocumentReference bad(db.get(), "c/./x/.");
    EXPECT_EQ(errorCode([&] { wait(bad.set({{"a", Value(1)}})); }), "invalid-argument");
    // The refusal happens before the backend: no commit is counted and no document is stored.
    EXPECT_EQ(mem->commits, 0);
    EXPECT_TRUE(mem->docs.isEmpty());
}

TEST_F(FacadeTest, WritesAndReads)
{
    const DocumentReference ref = db->doc("users/u1");
    EXPECT_EQ(ref.id(), "u1");
    EXPECT_EQ(ref.parent().path(), "users");
    EXPECT_EQ(ref.collection("posts").path(), "users/u1/posts");

    EXPECT_FALSE(wait(ref.get()).exists());
    wait(ref.set({{"name", Value("Ayşe")}, {"stats", Value(Map{{"xp", Value(1)}})}}));
    // The dotted path reaches into the stats map, so the increment turns xp 1 into 3.
    wait(ref.update({{"stats.xp", FieldValue::increment(qint64(2))}}));
    wait(ref.set({{"stats", Value(Map{{"level", Value(3)}})}}, true));
    const DocumentSnapshot snap = wait(ref.get());
    ASSERT_TRUE(snap.exists());
    EXPECT_EQ(snap.get("name"), Value("Ayşe"));
    EXPECT_EQ(snap.get("stats.xp"), Value(3));
    EXPECT_EQ(snap.get("stats.level"), Value(3));

    wait(ref.remove());
    EXPECT_FALSE(wait(ref.get()).exists());
    wait(ref.remove()); // succeeds on a missing document
    // update on a missing document raises not-found, while remove on one succeeds.
    EXPECT_EQ(errorCode([&] { wait(ref.update({{"a", Value(1)}})); }), "not-found");
}

// Reading straight from a fetched snapshot that is not kept: the documents and fields
// must outlive the temporary (the sanitizers report a reference into it).
TEST_F(FacadeTest, TemporarySnapshotsHandOutTheirContentsByValue)
{
    // A range-for keeps alive only the result of the whole range expression. The snapshot returned
    // by wait() dies at the end of that expression, so these asserts require docs(), data() and
    // definition() to return values, not references into it.
    static_assert(
        std::is_same_v<decltype(std::declval<QuerySnapshot>().docs()), QList<DocumentSnapshot>>);
    static_assert(std::is_same_v<decltype(std::declval<DocumentSnapshot>().data()), Map>);
    static_assert(std::is_same_v<decltype(std::declval<Query>().definition()), QueryDefinition>);
    wait(db->doc("c/a").set({{"name", Value("Ayşe")}}));
    wait(db->doc("c/b").set({{"name", Value("Bora")}}));
    QStringList names;
    for (const DocumentSnapshot &doc : wait(db->collection("c").get()).docs())
        names << doc.get("name").toString();
    // The two documents come back in id order, a before b.
    EXPECT_EQ(names, QStringList({"Ayşe", "Bora"}));
    QStringList values;
    for (const Value &value : wait(db->doc("c/a").get()).data())
        values << value.toString();
    EXPECT_EQ(values, QStringList({"Ayşe"}));
}

TEST_F(FacadeTest, AddGeneratesAnId)
{
    const DocumentReference added = wait(db->collection("c").add({{"a", Value(1)}}));
    // add chooses an id of the same 20-character shape generateId produces, and the document is
    // stored under it.
    EXPECT_EQ(added.id().size(), 20);
    EXPECT_TRUE(added.path().startsWith("c/"));
    EXPECT_TRUE(mem->docs.contains(added.path()));
}

TEST_F(FacadeTest, OversizedDataIsRefusedBeforeTheBackend)
{
    // 1048576 characters already exceed the limit once the name, field and fixed overhead are
    // added. Both set and a dotted update must be refused with no commit.
    const QString big(1'048'576, QLatin1Char('x'));
    EXPECT_EQ(errorCode([&] {
                  wait(db->doc("c/d").set({{"s", Value(big)}}));
              }),
              "invalid-argument");
    EXPECT_EQ(errorCode([&] {
                  wait(db->doc("c/d").update({{"a.b", Value(big)}}));
              }),
              "invalid-argument");
    EXPECT_EQ(mem->commits, 0);
}

TEST_F(FacadeTest, BatchLimit)
{
    WriteBatch big = db->batch();
    for (int i = 0; i < 501; ++i)
        big.set(db->doc(QStringLiteral("c/d%1").arg(i)), {{"i", Value(i)}});
    // One write over 500 refuses the whole batch, so nothing is stored.
    EXPECT_EQ(errorCode([&] { wait(big.commit()); }), "invalid-argument");
    EXPECT_EQ(mem->commits, 0);
    EXPECT_TRUE(mem->docs.isEmpty());

    WriteBatch ok = db->batch();
    for (int i = 0; i < 500; ++i)
        ok.set(db->doc(QStringLiteral("c/d%1").arg(i)), {{"i", Value(i)}});
    // The limit counts writes, not documents: 500 sets plus a remove of one of them makes 501.
    ok.remove(db->doc("c/d0"));
    EXPECT_EQ(ok.size(), 501);
    EXPECT_EQ(errorCode([&] { wait(ok.commit()); }), "invalid-argument");

    WriteBatch exact = db->batch();
    for (int i = 0; i < 499; ++i)
        exact.set(db->doc(QStringLiteral("c/d%1").arg(i)), {{"i", Value(i)}});
    // Exactly 500 writes commit in one call. The update reaches c/d1 because an earlier set in the
    // same batch created it, so 499 documents exist afterwards.
    exact.update(db->doc("c/d1"), {{"j", Value(true)}});
    wait(exact.commit());
    EXPECT_EQ(mem->commits, 1);
    EXPECT_EQ(mem->docs.size(), 499);
}

TEST_F(FacadeTest, TransactionWritesCarryTheVersionsRead)
{
    mem->writeDirectly("c/a", {{"n", Value(1)}});
    // The update time that the transaction's read is expected to carry as a precondition.
    const Timestamp versionA = mem->docs["c/a"].updateTime;
    Transaction tx(db.get());
    EXPECT_TRUE(wait(tx.get(db->doc("c/a"))).exists());
    EXPECT_FALSE(wait(tx.get(db->doc("c/missing"))).exists());
    tx.update(db->doc("c/a"), {{"n", Value(2)}});
    tx.update(db->doc("c/a"), {{"m", Value(2)}});
    tx.set(db->doc("c/missing"), {{"n", Value(1)}});
    tx.set(db->doc("c/unread"), {{"n", Value(1)}});
    // A read after a write in the same transaction is refused.
    EXPECT_EQ(errorCode([&] { wait(tx.get(db->doc("c/a"))); }), "invalid-argument");

    const QList<Write> writes = tx.writes();
    ASSERT_EQ(writes.size(), 4);
    // The four writes keep the order of the calls. Only the first write to c/a carries its read
    // version, and c/missing carries UpdateTime with an empty Timestamp(). The unread c/unread has
    // no precondition.
    EXPECT_EQ(writes[0].precondition, Write::Precondition::UpdateTime);
    EXPECT_EQ(writes[0].updateTime, versionA);
    EXPECT_NE(writes[1].precondition, Write::Precondition::UpdateTime);
    EXPECT_EQ(writes[2].precondition, Write::Precondition::UpdateTime);
    EXPECT_EQ(writes[2].updateTime, Timestamp());
    EXPECT_EQ(writes[3].precondition, Write::Precondition::None);
}

TEST_F(FacadeTest, RunTransactionRetriesOnStaleReads)
{
    mem->writeDirectly("c/counter", {{"n", Value(0)}});
    int attempts = 0;
    // attempts is raised at the start of each callback, so this hook fires before the first commit
    // only. The trace: attempt 1 reads 0, the hook writes 10, and the commit is refused. Attempt 2
    // reads 10 and writes 11.
    mem->beforeCommit = [&] {
        if (attempts == 1) // another writer gets in between the first read and commit
            mem->writeDirectly("c/counter", {{"n", Value(10)}});
    };
    wait(db->runTransaction([&](Transaction &tx) -> QCoro::Task<void> {
        ++attempts;
        const DocumentSnapshot snap = co_await tx.get(db->doc("c/counter"));
        tx.update(db->doc("c/counter"), {{"n", Value(snap.get("n").toInt() + 1)}});
    }));
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(mem->docs["c/counter"].data.value("n"), Value(11));
}

// The cloud database answers already-exists when a document that the transaction read as
// missing was created before the commit: that is a change under the transaction, tried
// again; the same answer to a transaction that read nothing as missing is its own error.
TEST_F(FacadeTest, RunTransactionRetriesWhenADocumentReadAsMissingWasCreated)
{
    const struct
    {
        const char *name;
        bool readsMissing;
        int attempts;
        const char *code;
    } cases[] = {
        {"read as missing, created meanwhile", true, 2, "<none>"},
        {"nothing read as missing", false, 1, "already-exists"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        mem->docs.clear();
        mem->writeDirectly("c/known", {{"n", Value(0)}});
        int attempts = 0;
        // On the first commit only, another writer creates c/new and the commit answers
        // already-exists.
        mem->beforeCommit = [&] {
            if (attempts != 1)
                return;
            mem->writeDirectly("c/new", {{"by", Value("other")}});
            throw FirestoreException(QStringLiteral("already-exists"),
                                     QStringLiteral("entity already exists"));
        };
        const QString code = errorCode([&] {
            wait(db->runTransaction([&](Transaction &tx) -> QCoro::Task<void> {
                ++attempts;
                const DocumentSnapshot read = co_await tx.get(
                    db->doc(c.readsMissing ? "c/new" : "c/known"));
                // In the first case the retry finds c/new, so it writes nothing. In the second
                // case every attempt writes c/log, and the single attempt is not retried.
                if (!c.readsMissing || !read.exists())
                    tx.set(db->doc("c/log"), {{"n", Value(1)}});
            }));
        });
        EXPECT_EQ(code.toStdString(), c.code);
        EXPECT_EQ(attempts, c.attempts);
        // The refused commit stores nothing, and no later attempt writes c/log.
        EXPECT_FALSE(mem->docs.contains("c/log"));
    }
}

TEST_F(FacadeTest, RunTransactionGivesUpAfterMaxAttempts)
{
    mem->writeDirectly("c/counter", {{"n", Value(0)}});
    int attempts = 0;
    // Every commit follows a change to the counter, so every attempt's read is stale.
    mem->beforeCommit = [&] {
        mem->writeDirectly("c/counter", {{"n", Value(-1)}});
    };
    const QString code = errorCode([&] {
        wait(db->runTransaction(
            [&](Transaction &tx) -> QCoro::Task<void> {
                ++attempts;
                co_await tx.get(db->doc("c/counter"));
                tx.set(db->doc("c/counter"), {{"n", Value(1)}});
            },
            3));
    });
    // The third argument caps the attempts at 3. After that the last refusal is reported as
    // failed-precondition.
    EXPECT_EQ(code, "failed-precondition");
    EXPECT_EQ(attempts, 3);
}

TEST_F(FacadeTest, RunTransactionWaitsLongerBeforeEachRetry)
{
    mem->writeDirectly("c/counter", {{"n", Value(0)}});
    mem->beforeCommit = [&] {
        mem->writeDirectly("c/counter", {{"n", Value(-1)}});
    };
    QList<qint64> startedAt;
    QElapsedTimer clock;
    clock.start();
    errorCode([&] {
        wait(db->runTransaction(
            [&](Transaction &tx) -> QCoro::Task<void> {
                startedAt << clock.nsecsElapsed();
                co_await tx.get(db->doc("c/counter"));
                tx.set(db->doc("c/counter"), {{"n", Value(1)}});
            },
            5));
    });
    ASSERT_EQ(startedAt.size(), 5);
    for (int retry = 1; retry < startedAt.size(); ++retry) {
        // The bound is half of retryInitialDelayMs, doubled once per earlier retry. With delay d,
        // the gap before attempt 2 must be at least d/2, before attempt 3 at least d, and before
        // attempt 5 at least 4d. Nanoseconds are truncated to whole milliseconds before comparing.
        const qint64 leastMs = (qint64(Firestore::retryInitialDelayMs) << (retry - 1)) / 2;
        EXPECT_GE((startedAt[retry] - startedAt[retry - 1]) / 1000000, leastMs)
            << "before attempt " << retry + 1;
    }
}

// Without a count the transaction keeps trying until its time is up, then says so.
TEST_F(FacadeTest, RunTransactionGivesUpWhenItsTimeIsUp)
{
    mem->writeDirectly("c/counter", {{"n", Value(0)}});
    mem->beforeCommit = [&] {
        mem->writeDirectly("c/counter", {{"n", Value(-1)}});
    };
    constexpr int limitMs = 400;
    int attempts = 0;
    std::optional<FirestoreException> error;
    try {
        wait(db->runTransaction(
            [&](Transaction &tx) -> QCoro::Task<void> {
                ++attempts;
                co_await tx.get(db->doc("c/counter"));
                tx.set(db->doc("c/counter"), {{"n", Value(1)}});
            },
            0, limitMs));
    } catch (const FirestoreException &e) {
        error = e;
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), "failed-precondition");
    // The message must contain the fragment that reports the transaction could not complete.
    EXPECT_TRUE(error->message().contains("tamamlanamadı")) << error->message().toStdString();
    // Growing pauses: at their shortest (10, 20, 40, 80, 160 ms) six fit in 400 ms.
    EXPECT_GE(attempts, 2);
    // The upper bound leaves room for one attempt beyond the six the pauses allow.
    EXPECT_LE(attempts, 7);
}

TEST_F(FacadeTest, RunTransactionDoesNotRetryOtherErrors)
{
    int attempts = 0;
    const QString code = errorCode([&] {
        wait(db->runTransaction([&](Transaction &tx) -> QCoro::Task<void> {
            ++attempts;
            co_await tx.get(db->doc("c/x"));
            // An error thrown by the callback itself ends runTransaction on the first attempt,
            // keeping its own code.
            throw FirestoreException("permission-denied", "no");
        }));
    });
    EXPECT_EQ(code, "permission-denied");
    EXPECT_EQ(attempts, 1);
}

TEST_F(FacadeTest, QueriesAndCount)
{
    for (int i = 0; i < 5; ++i)
        mem->writeDirectly(QStringLiteral("u/%1").arg(i),
                           {{"g", Value(Map{{"xp", Value(i * 10)}})}});
    mem->writeDirectly("u/1/posts/p", {{"x", Value(1)}});
    mem->writeDirectly("posts/q", {{"x", Value(2)}});

    // xp values are 0, 10, 20, 30 and 40, so ids 2, 3 and 4 match. Passing true orders them
    // descending, which puts "4" first.
    const Query q = db->collection("u").where("g.xp", ">=", Value(20)).orderBy("g.xp", true);
    const QuerySnapshot snap = wait(q.get());
    ASSERT_EQ(snap.size(), 3);
    EXPECT_EQ(snap.docs().first().id(), "4");
    EXPECT_EQ(wait(q.count()), 3);
    EXPECT_EQ(wait(q.limit(1).get()).size(), 1);
    // The collection group finds posts collections at any depth: the top-level one and the one
    // under u/1.
    EXPECT_EQ(wait(db->collectionGroup("posts").get()).size(), 2);
    // __name__ is compared against the bare document id.
    EXPECT_EQ(wait(db->collection("u").where("__name__", "==", Value("2")).get()).size(), 1);

    // An inequality on one field with orderBy on another, an unknown operator and a limit of 0 are
    // each refused at the point the query is built.
    EXPECT_EQ(errorCode([&] { db->collection("u").where("a", ">", Value(1)).orderBy("b"); }),
              "invalid-argument");
    EXPECT_EQ(errorCode([&] { db->collection("u").where("a", "~", Value(1)); }),
              "invalid-argument");
    EXPECT_EQ(errorCode([&] { db->collection("u").limit(0); }), "invalid-argument");
}

TEST_F(FacadeTest, ListenerStopsWithItsContext)
{
    auto context = std::make_unique<QObject>();
    int calls = 0;
    ListenerRegistration reg = db->doc("c/d").addSnapshotListener(context.get(),
                                                                  [&](const DocumentSnapshot &) {
                                                                      ++calls;
                                                                  });
    EXPECT_TRUE(reg.isActive());
    // This first call reports the document before it exists.
    EXPECT_EQ(calls, 1); // the current state
    wait(db->doc("c/d").set({{"a", Value(1)}}));
    EXPECT_EQ(calls, 2);
    // Destroying the context removes the backend listener at once, so the next write calls
    // nothing.
    context.reset();
    EXPECT_EQ(mem->listenerCount(), 0);
    wait(db->doc("c/d").set({{"a", Value(2)}}));
    EXPECT_EQ(calls, 2);
}

TEST_F(FacadeTest, ListenerStopsWithItsRegistration)
{
    QObject context;
    int calls = 0;
    {
        ListenerRegistration reg
            = db->collection("c").addSnapshotListener(&context,
                                                      [&](const QuerySnapshot &) { ++calls; });
        ListenerRegistration moved = std::move(reg);
        // Moving transfers the registration, and the moved-from one reports inactive.
        EXPECT_FALSE(reg.isActive());
        EXPECT_TRUE(moved.isActive());
        EXPECT_EQ(mem->listenerCount(), 1);
    }
    // Leaving the block destroys the moved registration, and that removes the listener. So calls
    // stays at the single initial report.
    EXPECT_EQ(mem->listenerCount(), 0);
    wait(db->doc("c/d").set({{"a", Value(1)}}));
    EXPECT_EQ(calls, 1);
}

TEST_F(FacadeTest, DefaultInstance)
{
    EXPECT_EQ(Firestore::instance(), nullptr);
    Firestore::setInstance(db.get());
    EXPECT_EQ(Firestore::instance(), db.get());
    // Destroying the registered database clears the default instance.
    db.reset();
    EXPECT_EQ(Firestore::instance(), nullptr);
}

TEST_F(FacadeTest, HandlesOutlivingTheirDatabaseRaiseCancelled)
{
    const DocumentReference ref = db->doc("c/d");
    const CollectionReference collection = db->collection("c");
    const Query query = collection.where("a", "==", Value(1));
    WriteBatch batch = db->batch();
    batch.set(ref, {{"a", Value(1)}});
    Transaction tx(db.get());
    // The handles survive the database: firestore() returns nullptr, and every operation below
    // must raise cancelled.
    db.reset();

    EXPECT_EQ(ref.firestore(), nullptr);
    EXPECT_EQ(query.firestore(), nullptr);
    const std::pair<const char *, std::function<void()>> operations[] = {
        {"get",
         [&] {
             wait(ref.get());
         }},
        {"set",
         [&] {
             wait(ref.set({{"a", Value(1)}}));
         }},
        {"update",
         [&] {
             wait(ref.update({{"a", Value(1)}}));
         }},
        {"remove",
         [&] {
             wait(ref.remove());
         }},
        {"listen to a document",
         [&] {
             // Listening must raise cancelled as well, with a null context and no callback given.
             ref.addSnapshotListener(nullptr, {});
         }},
        {"add",
         [&] {
             wait(collection.add({{"a", Value(1)}}));
         }},
        {"query",
         [&] {
             wait(query.get());
         }},
        {"count",
         [&] {
             wait(query.count());
         }},
        {"listen to a query",
         [&] {
             query.addSnapshotListener(nullptr, {});
         }},
        {"batch",
         [&] {
             wait(batch.commit());
         }},
        {"transaction read",
         [&] {
             wait(tx.get(ref));
         }},
    };
    for (const auto &[name, operation] : operations)
        EXPECT_EQ(errorCode(operation), "cancelled") << name;
}

TEST_F(FacadeTest, DatabaseClosedDuringATransactionCancelsItsCommit)
{
    mem->writeDirectly("c/a", {{"n", Value(1)}});
    QString secondRead;
    const QString code = errorCode([&] {
        wait(db->runTransaction([&](Transaction &tx) -> QCoro::Task<void> {
            const DocumentReference a = db->doc("c/a");
            const DocumentReference b = db->doc("c/b");
            co_await tx.get(a);
            // mem is cleared together with db so that nothing later reaches the backend through a
            // stale pointer.
            db.reset(); // the program closes while the transaction is under way
            mem = nullptr;
            try {
                co_await tx.get(b);
            } catch (const FirestoreException &e) {
                secondRead = e.code();
            }
            tx.update(a, {{"n", Value(2)}});
        }));
    });
    EXPECT_EQ(secondRead, "cancelled");
    // The read and then the commit both report cancelled once the database is gone.
    EXPECT_EQ(code, "cancelled");
}

TEST(FirestoreExceptionTest, Text)
{
    const FirestoreException e("not-found", "No document to update: c/d");
    // text() and what() both put the code in brackets before the message.
    EXPECT_EQ(e.text(), "[not-found] No document to update: c/d");
    EXPECT_STREQ(e.what(), "[not-found] No document to update: c/d");
}
