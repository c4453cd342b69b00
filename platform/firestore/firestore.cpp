/*
 * Firestore is the client object. It checks paths and hands out references, queries and batches
 * bound to itself and its single backend, and keeps a process-wide default instance behind a
 * QPointer. runTransaction runs a body against a fresh Transaction and commits the collected
 * writes through the backend. On a conflict it waits a jittered, growing pause and runs the body
 * again, until an attempt limit or the time limit is reached. generateId makes random 20-character
 * document ids.
 */
#include "platform/firestore/firestore.h"

#include <QCoroTimer>
#include <QDebug>
#include <QElapsedTimer>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>

namespace veltora::firestore {

namespace {

// QPointer becomes null once the Firestore object is destroyed, so instance() never hands out a
// dangling pointer.
QPointer<Firestore> s_instance;

[[noreturn]] void invalid(const QString &message)
{
    throw FirestoreException(QStringLiteral("invalid-argument"), message);
}

// Segments of a path; raises invalid-argument for an empty, ".", ".." or over-long id.
QStringList checkedSegments(const QString &path)
{
    if (path.isEmpty())
        invalid(QStringLiteral("Yol boş olamaz."));
    const QStringList segments = path.split(QLatin1Char('/'));
    for (const QString &s : segments) {
        // Leading, trailing or doubled slashes leave empty segments: "a//b" splits into "a", ""
        // and "b".
        if (s.isEmpty())
            invalid(QStringLiteral("Geçersiz yol \"%1\": kimlikler boş olamaz (art arda, başta ya "
                                   "da sonda eğik çizgi olmamalı).")
                        .arg(path));
        if (s == QLatin1String(".") || s == QLatin1String(".."))
            invalid(QStringLiteral("Geçersiz yol \"%1\": \"%2\" geçerli bir kimlik değil.")
                        .arg(path, s));
        if (!QStringView(s).isValidUtf16())
            invalid(QStringLiteral("Geçersiz yol \"%1\": kimlikte eşi olmayan bir UTF-16 vekil "
                                   "karakteri var.")
                        .arg(path));
        // The size check lets "__" itself through; "____" and "__x__" are refused.
        if (s.size() >= 4 && s.startsWith(QLatin1String("__")) && s.endsWith(QLatin1String("__")))
            invalid(
                QStringLiteral("Geçersiz yol \"%1\": __...__ biçimindeki kimlikler ayrılmıştır.")
                    .arg(path));
        // The limit is in UTF-8 bytes, not characters: 1000 two-byte characters make 2000 bytes
        // and fail. The message shows only the first 80 characters of the path.
        if (s.toUtf8().size() > 1500)
            invalid(QStringLiteral("Geçersiz yol \"%1\": bir kimlik en fazla 1500 bayt olabilir.")
                        .arg(path.left(80) + QStringLiteral("...")));
    }
    return segments;
}

bool isRetryable(const QString &code)
{
    // Only these two codes lead to another attempt; any other error ends the transaction, except
    // already-exists on a missing-document check.
    return code == QLatin1String("aborted") || code == QLatin1String("failed-precondition");
}

} // namespace

Firestore::Firestore(std::unique_ptr<FirestoreBackend> backend, QObject *parent)
    : QObject(parent)
    , m_backend(std::move(backend))
{}

Firestore::~Firestore()
{
    // The default is cleared only when it is this object, so another instance set later stays.
    if (s_instance == this)
        s_instance = nullptr;
}

Firestore *Firestore::instance()
{
    return s_instance.data();
}

void Firestore::setInstance(Firestore *db)
{
    s_instance = db;
}

CollectionReference Firestore::collection(const QString &path)
{
    checkCollectionPath(path);
    return CollectionReference(this, path);
}

DocumentReference Firestore::doc(const QString &path)
{
    checkDocumentPath(path);
    return DocumentReference(this, path);
}

Query Firestore::collectionGroup(const QString &collectionId)
{
    // A group id must be a single segment; checkedSegments then applies the other segment rules to
    // it.
    if (collectionId.isEmpty() || collectionId.contains(QLatin1Char('/')))
        invalid(QStringLiteral("Koleksiyon grubu için geçersiz koleksiyon kimliği \"%1\": \"/\" "
                               "içermeyen, boş olmayan tek bir kimlik olmalı.")
                    .arg(collectionId));
    checkedSegments(collectionId);
    QueryDefinition definition;
    definition.collectionId = collectionId;
    definition.allDescendants = true;
    return Query(this, definition);
}

WriteBatch Firestore::batch()
{
    return WriteBatch(this);
}

QCoro::Task<void> Firestore::runTransaction(std::function<QCoro::Task<void>(Transaction &)> body,
                                            int maxAttempts, int timeLimitMs)
{
    // The database may close while the body awaits: every use after an await goes
    // through the guard.
    const QPointer<Firestore> db(this);
    // One clock spans all attempts, so the time limit bounds the whole transaction, pauses
    // included.
    QElapsedTimer clock;
    clock.start();
    for (int attempt = 1;; ++attempt) {
        std::optional<FirestoreException> failure;
        bool checksMissing = false;
        try {
            // A fresh Transaction for each attempt means the writes of a failed attempt are not
            // committed with the next one.
            Transaction tx(db.data());
            co_await body(tx);
            const QList<Write> writes = tx.writes();
            for (const Write &w : writes) {
                // A Verify write with an unset update time is the check that a document read was
                // missing; it is remembered so already-exists can be retried as a conflict.
                if (w.kind == Write::Kind::Verify && w.updateTime == Timestamp())
                    checksMissing = true;
            }
            // A body that wrote nothing commits nothing and just returns.
            if (!writes.isEmpty())
                co_await liveBackend(db)->commit(writes);
            co_return;
        } catch (const FirestoreException &e) {
            // The error is copied out because co_await may not appear inside a catch handler, and
            // the pause below awaits.
            failure = e;
        }
        // The cloud database checks "still missing" with a delete that must find nothing:
        // a document created meanwhile answers already-exists, a change like any other.
        const bool createdMeanwhile = checksMissing
                                      && failure->code() == QLatin1String("already-exists");
        if (!isRetryable(failure->code()) && !createdMeanwhile)
            throw *failure;
        // Two writers that keep colliding drift apart: exponential, jittered waits.
        const int base = std::min(retryInitialDelayMs << std::min(attempt - 1, 16),
                                  retryLongestDelayMs);
        const int pause = base / 2 + int(QRandomGenerator::system()->bounded(base + 1));
        // It gives up before the pause when the pause would overrun the time limit; maxAttempts 0
        // sets no count limit.
        if ((maxAttempts > 0 && attempt >= maxAttempts) || clock.elapsed() + pause > timeLimitMs) {
            qWarning().noquote() << "Transaction given up after" << attempt
                                 << "attempts:" << failure->message();
            // The original code is kept, so callers can still tell aborted from
            // failed-precondition or already-exists.
            throw FirestoreException(failure->code(),
                                     QStringLiteral("Kayıtlar başka bir yerden art arda "
                                                    "değiştirildiği için işlem %1 denemede "
                                                    "tamamlanamadı. Lütfen yeniden deneyin.")
                                         .arg(attempt));
        }
        // A precise timer: a coarse one may fire up to 5 % early.
        QTimer wait;
        wait.setTimerType(Qt::PreciseTimer);
        wait.setSingleShot(true);
        wait.start(pause);
        co_await qCoro(wait).waitForTimeout();
    }
}

FirestoreBackend *Firestore::liveBackend(const QPointer<Firestore> &db)
{
    // db is null when the Firestore was destroyed while the caller awaited.
    if (!db)
        throw FirestoreException(QStringLiteral("cancelled"),
                                 QStringLiteral("Veritabanı kapatıldı."));
    return db->backend();
}

QString Firestore::generateId()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString id;
    id.reserve(20);
    QRandomGenerator *random = QRandomGenerator::system();
    for (int i = 0; i < 20; ++i)
        id += QLatin1Char(alphabet[random->bounded(62)]);
    return id;
}

void Firestore::checkDocumentPath(const QString &path)
{
    const QStringList segments = checkedSegments(path);
    // "users/u1" has 2 segments and names a document; "users" has 1 and names a collection.
    if (segments.size() % 2 != 0)
        invalid(QStringLiteral("Geçersiz belge yolu \"%1\": bir belge yolunun parça sayısı çifttir "
                               "(koleksiyon/belge).")
                    .arg(path));
}

void Firestore::checkCollectionPath(const QString &path)
{
    const QStringList segments = checkedSegments(path);
    if (segments.size() % 2 != 1)
        invalid(QStringLiteral("Geçersiz koleksiyon yolu \"%1\": bir koleksiyon yolunun parça "
                               "sayısı tektir.")
                    .arg(path));
}

} // namespace veltora::firestore
