/*
 * Checks that the account store and the embedded document backend, which share one SQLite file,
 * both stop writing once either of them finds the file damaged, and that neither then changes the
 * damaged file or its write-ahead log. The fixture fills the file through both stores, overwrites
 * a byte range with seeded random noise, and hashes the file and its log so each test can compare
 * them before and after. failureOf turns a document operation into the code and message of its
 * FirestoreException, and expectEveryWriteRefused runs five account writes against the damage
 * message. Further tests cover an empty file, a store the accounts make first, and files refused
 * for their format label.
 */
#include "tests/auth/auth_test_fixture.h"

#include "platform/auth/account_store.h"
#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/firestore.h"
#include "platform/store_file/store_damage.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSemaphore>
#include <QElapsedTimer>
#include <QThread>

#include <sqlite3.h>

#include <atomic>

namespace veltora::auth::test {
namespace {

/// The code and message a database operation failed with; empty when it succeeded.
template<typename T>
QCoro::Task<QPair<QString, QString>> failureOf(QCoro::Task<T> task)
{
    // Only a FirestoreException becomes a pair; any other exception from the task reaches the
    // caller unchanged.
    try {
        co_await task;
    } catch (const firestore::FirestoreException &e) {
        co_return QPair<QString, QString>(e.code(), e.message());
    }
    // A default pair holds two empty strings, which is how a successful operation is told apart
    // from a failure.
    co_return {};
}

/// The embedded accounts and the documents share one file: damage that either of them
/// finds stops both from writing to it, with the same message.
class StoreDamageTest : public AuthTestFixture
{
protected:
    /// An account first (its pages come first in the file), then 1,000 documents of
    /// 1 KB; every connection closed again.
    void fillStore()
    {
        AccountStore accounts(storePath());
        const AccountStore::Result created = accounts.create(QStringLiteral("ayse@veltora.test"),
                                                             QStringLiteral("Gizli-Parola1"),
                                                             QStringLiteral("Ayşe"));
        // ASSERT in a void helper only returns from fillStore; the calling test goes on unless it
        // checks for a fatal failure itself.
        ASSERT_TRUE(created.ok()) << created.message.toStdString();
        m_uid = created.user.uid;
        firestore::Firestore db(std::make_unique<firestore::EmbeddedBackend>(storePath()));
        // Four batches of 250 give the 1,000 documents; each text is 1,000 copies of one letter
        // chosen by i modulo 26, so i = 27 writes 'b'.
        for (int b = 0; b < 4; ++b) {
            firestore::WriteBatch batch = db.batch();
            for (int i = 0; i < 250; ++i) {
                batch.set(db.doc(QStringLiteral("c/d%1_%2").arg(b).arg(i)),
                          {{"text", QString(1000, QLatin1Char('a' + i % 26))}, {"n", i}});
            }
            // waitFor blocks until the batch is committed, so all four batches are in the file
            // before the Firestore is destroyed at the end of the method.
            QCoro::waitFor(batch.commit());
        }
    }

    /// Random bytes over `length` bytes of the file from `offset` on.
    void damage(qint64 offset, qint64 length)
    {
        QFile file(storePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray noise(int(length), Qt::Uninitialized);
        // The fixed seed 4 makes the noise the same bytes on every run, so a failure reproduces
        // exactly; fillRange fills noise.size() / 4 whole 32-bit words.
        QRandomGenerator random(4);
        random.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
        // The noise overwrites in place without truncating; QFile flushes and closes when it goes
        // out of scope at the end of the method.
        file.seek(offset);
        file.write(noise);
    }

    /// The file and its write-ahead log, as they are now.
    QByteArray filesHash() const
    {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // Hashes the main file and then the -wal file beside it, in that order.
        for (const QString &name : {storePath(), storePath() + QStringLiteral("-wal")}) {
            QFile file(name);
            // A file that cannot be opened, such as a log that does not exist, adds no bytes but
            // still adds its separator, so a missing log and an empty log hash alike.
            if (file.open(QIODevice::ReadOnly))
                hash.addData(file.readAll());
            // The separator keeps bytes that move between the file and its log from giving the
            // same digest, e.g. "ab" then "" versus "a" then "b".
            hash.addData("|");
        }
        return hash.result();
    }

    /// Every write of the accounts, each answering the message of the damaged file.
    void expectEveryWriteRefused(AccountStore &accounts)
    {
        // The expected text comes from StoreDamage for this path, so each refused write must carry
        // exactly the message the damaged file is reported with.
        const QString message = veltora::storefile::StoreDamage::message(storePath());
        QString code;
        // Each entry pairs a label, printed when an expectation fails, with a write; the lambdas
        // capture accounts, m_uid and code by reference, so they must run before this method
        // returns.
        const QList<QPair<const char *, std::function<AccountStore::Result()>>> writes = {
            {"create",
             [&] {
                 return accounts.create(QStringLiteral("yeni@veltora.test"),
                                        QStringLiteral("Gizli-Parola2"), QStringLiteral("Yeni"));
             }},
            {"set password",
             [&] {
                 return accounts.setPassword(m_uid, QStringLiteral("Baska-Parola3"));
             }},
            {"set name",
             [&] {
                 return accounts.setDisplayName(m_uid, QStringLiteral("Ayşe K."));
             }},
            {"sign-in (counts the attempt)",
             [&] {
                 // Even a sign-in with the right password must be refused, since it is listed
                 // among the writes.
                 return accounts.signIn(QStringLiteral("ayse@veltora.test"),
                                        QStringLiteral("Gizli-Parola1"));
             }},
            {"reset code",
             [&] {
                 // issueResetCode writes into code through the pointer; only the result is checked
                 // here.
                 return accounts.issueResetCode(QStringLiteral("ayse@veltora.test"), &code);
             }},
        };
        // All five writes run even after one fails, because EXPECT rather than ASSERT is used.
        for (const auto &[name, write] : writes) {
            const AccountStore::Result result = write();
            EXPECT_FALSE(result.ok()) << name;
            EXPECT_EQ(result.message, message) << name;
        }
    }

    QString m_uid;
};

TEST_F(StoreDamageTest, AccountsStopWritingOnceTheDocumentsFoundDamage)
{
    fillStore();
    // Opening the accounts and reading once leaves their connection open across the damage, so a
    // store opened before the file went bad is covered.
    auto accounts = std::make_unique<AccountStore>(storePath());
    ASSERT_TRUE(accounts->findByUid(m_uid).ok()); // its connection is open
    auto db = std::make_unique<firestore::Firestore>(
        std::make_unique<firestore::EmbeddedBackend>(storePath()));
    // A commit still in the write-ahead log: closing would copy it into the file.
    QCoro::waitFor(db->doc(QStringLiteral("c/fresh")).set({{"n", 1}}));
    // The size is read after the fresh commit; the damage starts at a quarter of the file rounded
    // down to 4096 bytes and spans half the file, e.g. 1,200,000 bytes gives a start of 299,008
    // and a length of 600,000.
    const qint64 size = QFile(storePath()).size();
    damage(size / 4 / 4096 * 4096, size / 2);
    // The hash is taken after the damage, so a later equal hash means nothing was written to the
    // file or its log from here on.
    const QByteArray before = filesHash();

    // Reading the whole collection makes the documents come upon the damage and answer data-loss;
    // the account writes below rely on that verdict.
    ASSERT_EQ(QCoro::waitFor(failureOf(db->collection(QStringLiteral("c")).get())).first,
              QStringLiteral("data-loss"));
    expectEveryWriteRefused(*accounts);
    // A connection opened later refuses as well.
    AccountStore later(storePath());
    expectEveryWriteRefused(later);
    EXPECT_EQ(filesHash(), before);
    // The accounts' connection closes last: the one that would copy the log into the file.
    db.reset();
    // This destruction comes after the documents' connection has already closed.
    accounts.reset();
    EXPECT_EQ(filesHash(), before) << "closing wrote to the damaged file";
}

TEST_F(StoreDamageTest, AccountsReadBesideTheWholeFileCheckAndWriteAfterItsVerdict)
{
    // Large enough to be checked beside the open store; damaged deep in the documents,
    // where opening does not look.
    fillStore();
    // Stops the test if the fill is ever too small to reach the check that runs beside the open
    // store.
    ASSERT_GT(QFile(storePath()).size(), firestore::EmbeddedStore::checkAtOnceBytes);
    // dbstat is SQLite's table of b-tree pages; the query below picks the leaf page halfway
    // through the documents table.
    const qint64 pageSize = sqlValue("PRAGMA page_size").toLongLong();
    const qint64 page = sqlValue("SELECT pageno FROM dbstat WHERE name = 'documents' AND "
                                 "pagetype = 'leaf' ORDER BY pageno LIMIT 1 OFFSET (SELECT "
                                 "COUNT(*) / 2 FROM dbstat WHERE name = 'documents' AND "
                                 "pagetype = 'leaf')")
                            .toLongLong();
    ASSERT_GT(page, 0);
    // SQLite numbers pages from 1, so page p starts at (p - 1) * pageSize; e.g. page 150 of
    // 4096-byte pages starts at byte 610,304, and exactly one page is overwritten.
    damage((page - 1) * pageSize, pageSize);
    const QByteArray before = filesHash();

    QSemaphore release;
    // The hook holds the integrity check on the semaphore for up to 60 seconds, keeping the
    // verdict back until the test releases a permit.
    firestore::EmbeddedStore::setBeforeIntegrityCheck([&release] { release.tryAcquire(1, 60000); });
    // On every exit, a failed ASSERT included, the guard removes the hook and releases ten permits
    // so no check stays blocked.
    auto unhook = qScopeGuard([&release] {
        firestore::EmbeddedStore::setBeforeIntegrityCheck({});
        release.release(10);
    });
    auto db = std::make_unique<firestore::Firestore>(
        std::make_unique<firestore::EmbeddedBackend>(storePath()));
    auto accounts = std::make_unique<AccountStore>(storePath());
    // The read succeeds while the check is held, showing that reads do not wait for the verdict.
    EXPECT_TRUE(accounts->findByUid(m_uid).ok()) << "a read waited for the check";

    // done is set on the writer thread and polled on this one, hence atomic; renamed is read only
    // after writer->wait().
    std::atomic<bool> done{false};
    AccountStore::Result renamed;
    std::unique_ptr<QThread> writer(QThread::create([&] {
        renamed = accounts->setDisplayName(m_uid, QStringLiteral("Ayşe K."));
        done = true;
    }));
    writer->start();
    QElapsedTimer waited;
    waited.start();
    // Polls each millisecond until the write has finished or is counted as waiting on the store,
    // giving up after 60 seconds.
    while (!done && veltora::storefile::StoreDamage::writersWaiting(storePath()) == 0
           && waited.elapsed() < 60000)
        QThread::msleep(1);
    // If the loop timed out the write neither finished nor queued; the test stops here and the
    // guard frees the check.
    ASSERT_LT(waited.elapsed(), 60000);
    // One permit lets the held check run; it finds the damaged page, and the waiting write is
    // answered only after that.
    release.release();
    writer->wait();
    EXPECT_FALSE(renamed.ok()) << "the write went ahead of the check";
    EXPECT_EQ(renamed.message, veltora::storefile::StoreDamage::message(storePath()));
    // Once the verdict is in, every later write refuses as well.
    expectEveryWriteRefused(*accounts);
    // The accounts close before the documents here, the reverse of the first test; the file must
    // stay unchanged either way.
    accounts.reset();
    db.reset();
    EXPECT_EQ(filesHash(), before);
}

TEST_F(StoreDamageTest, DamageTheAccountsFindStopsTheDocumentsToo)
{
    fillStore();
    // sqlite_master gives the root page of the accounts table, so the damage hits the table the
    // accounts read.
    const qint64 root = sqlValue("SELECT rootpage FROM sqlite_master "
                                 "WHERE name = 'auth_accounts'")
                            .toLongLong();
    const qint64 pageSize = sqlValue("PRAGMA page_size").toLongLong();
    ASSERT_GT(root, 0);
    // The documents' connection is opened before the damage, so their write later runs on a
    // connection that was already open.
    auto db = std::make_unique<firestore::Firestore>(
        std::make_unique<firestore::EmbeddedBackend>(storePath()));
    damage((root - 1) * pageSize, pageSize);
    const QByteArray before = filesHash();

    auto accounts = std::make_unique<AccountStore>(storePath());
    // Unlike a read beside the document check, a read of the damaged accounts table is itself
    // refused with the damage message.
    const AccountStore::Result read = accounts->findByEmail(QStringLiteral("ayse@veltora.test"));
    EXPECT_FALSE(read.ok());
    EXPECT_EQ(read.message, veltora::storefile::StoreDamage::message(storePath()));
    expectEveryWriteRefused(*accounts);

    // The damage the accounts found must refuse a document write with data-loss and the same
    // message.
    const auto [code, message] = QCoro::waitFor(
        failureOf(db->doc(QStringLiteral("c/new")).set({{"n", 1}})));
    EXPECT_EQ(code, QStringLiteral("data-loss"));
    EXPECT_EQ(message, veltora::storefile::StoreDamage::message(storePath()));
    accounts.reset();
    db.reset();
    EXPECT_EQ(filesHash(), before);
}

// The file rules of the documents hold for the accounts: an empty file is damage to both
// (nothing is written into it), and a file the accounts make first is a whole store file.
TEST_F(StoreDamageTest, AnEmptyFileIsDamageForTheAccountsTooAndTheyMakeWholeFiles)
{
    {
        // Opening WriteOnly creates the file with zero bytes; the inner scope closes it before the
        // accounts open it.
        QFile empty(storePath());
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    AccountStore accounts(storePath());
    // An empty file holds no account, so m_uid is set to a uid that the uid-based writes can be
    // called with.
    m_uid = QStringLiteral("missing");
    expectEveryWriteRefused(accounts);
    // The file stays at zero bytes and no -wal or -shm file appears beside it.
    EXPECT_EQ(QFile(storePath()).size(), 0);
    EXPECT_FALSE(QFile::exists(storePath() + QStringLiteral("-wal")));
    EXPECT_FALSE(QFile::exists(storePath() + QStringLiteral("-shm")));
}

TEST_F(StoreDamageTest, AccountsMakingTheFileFirstLeaveAStoreTheDocumentsOpen)
{
    {
        // The inner scope closes the accounts' connection before the documents open the file.
        AccountStore accounts(storePath());
        ASSERT_TRUE(accounts
                        .create(QStringLiteral("ayse@veltora.test"),
                                QStringLiteral("Gizli-Parola1"), QStringLiteral("Ayşe"))
                        .ok());
    }
    firestore::Firestore db(std::make_unique<firestore::EmbeddedBackend>(storePath()));
    // A document write and its read-back both succeed on the file the accounts created.
    QCoro::waitFor(db.doc(QStringLiteral("c/d")).set({{"n", 1}}));
    EXPECT_TRUE(QCoro::waitFor(db.doc(QStringLiteral("c/d")).get()).exists());
}

// SHA-256 of one file's content; a file that cannot be opened gives an empty array, so two missing
// files compare equal.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// A store file the documents refuse is never written by the accounts either: neither their
// tables nor log files beside it, and the reason is the store's.
TEST_F(StoreDamageTest, FilesTheDocumentsRefuseAreLeftAloneByTheAccounts)
{
    // Each case sets a user_version label the documents refuse and names a text the refusal must
    // contain.
    const struct
    {
        const char *name;
        const char *label;
        const char *reason;
    } cases[] = {
        {"a newer format", "PRAGMA user_version = 4", "daha yeni bir sürümüyle yazılmış"},
        {"today's format labelled 2", "PRAGMA user_version = 2",
         "biçimi 2 olarak işaretli, ama içeriği bu biçimde değil"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a file, so the first case's label does not carry into the
        // second.
        QFile::remove(storePath());
        {
            // A document write makes a proper store file; the scope closes that connection before
            // SQLite opens the file directly.
            firestore::Firestore db(std::make_unique<firestore::EmbeddedBackend>(storePath()));
            QCoro::waitFor(db.doc(QStringLiteral("c/d")).set({{"n", 1}}));
        }
        sqlite3 *raw = nullptr;
        // The label is written through a plain SQLite connection, outside both stores.
        ASSERT_EQ(sqlite3_open(storePath().toUtf8().constData(), &raw), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw, c.label, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
        // No log may remain, so the hash taken next covers the whole store.
        ASSERT_FALSE(QFile::exists(storePath() + QStringLiteral("-wal")));
        const QByteArray before = fileHash(storePath());

        AccountStore accounts(storePath());
        const AccountStore::Result created = accounts.create(QStringLiteral("ayse@veltora.test"),
                                                             QStringLiteral("Gizli-Parola1"),
                                                             QStringLiteral("Ayşe"));
        EXPECT_FALSE(created.ok());
        // The refusal must include the case's reason; the message is printed when it does not.
        EXPECT_TRUE(created.message.contains(QString::fromUtf8(c.reason)))
            << created.message.toStdString();
        EXPECT_TRUE(created.message.contains(QStringLiteral("dokunulmadı")));
        // The file is byte-identical and no log or shared-memory file appears, so the accounts did
        // not even create their tables.
        EXPECT_EQ(fileHash(storePath()), before);
        EXPECT_FALSE(QFile::exists(storePath() + QStringLiteral("-wal")));
        EXPECT_FALSE(QFile::exists(storePath() + QStringLiteral("-shm")));
    }
}

} // namespace
} // namespace veltora::auth::test
