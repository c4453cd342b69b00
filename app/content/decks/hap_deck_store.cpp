/*
 * Wraps the deck and report collections of services::Backends::database(). It builds the queries
 * the deck views list, works out the ordered lessons of an exam group, picks a new deck's order,
 * and reads and writes single decks and reports. Card saves run in a transaction that checks the
 * stored cards against the editor's starting cards. It refuses the write on a mismatch, on a
 * deleted deck, or when the document would exceed kDocumentLimit.
 */
#include "app/content/decks/hap_deck_store.h"

#include "app/services/backends.h"
#include "platform/firestore/document_codec.h"
#include "platform/firestore/firestore.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace veltora::content {

using firestore::Firestore;
using firestore::Map;

namespace {

// This is 2^20 bytes, the 1 MB named in TooLarge's message.
constexpr qint64 kDocumentLimit = 1'048'576;
/// The lesson that decks stored without one read as.
const QString kUnknownLesson = QStringLiteral("Bilinmiyor");
/// Stored orders read to find the largest whole number among them.
constexpr int kOrderProbe = 20;

Firestore *deckDatabase()
{
    return &services::Backends::database();
}

firestore::Array cardArray(const QList<FlashInfo> &cards)
{
    firestore::Array array;
    array.reserve(cards.size());
    for (const FlashInfo &card : cards)
        array.append(card.toMap());
    return array;
}

} // namespace

// The message tells a deleted deck apart from one changed elsewhere. current holds the stored
// cards in the second case and is empty in the first.
HapDeckStore::Conflict::Conflict(QList<FlashInfo> current, bool deckGone)
    : std::runtime_error(deckGone ? "Deste silinmiş." : "Deste başka bir yerde değiştirildi.")
    , current(std::move(current))
    , deckGone(deckGone)
{}

HapDeckStore::TooLarge::TooLarge()
    : std::runtime_error("Kartlar destenin sığabileceği 1 MB sınırını aşıyor; kaydedilmedi. "
                         "Desteyi bölün veya kartları kısaltın.")
{}

firestore::Query HapDeckStore::decksOfGroup(const QString &examGroup)
{
    firestore::Query query = deckDatabase()->collection(kDecks);
    // "all" adds no exam-group filter.
    if (examGroup != QLatin1String("all"))
        query = query.where(QStringLiteral("examGroup"), QStringLiteral("=="), examGroup);
    return query.orderBy(QStringLiteral("order"));
}

firestore::Query HapDeckStore::decksOf(const QString &examGroup, const QString &lesson)
{
    // Two equalities: the store counts them from their index rows walked side by side.
    firestore::Query query = deckDatabase()->collection(kDecks).where(QStringLiteral("lesson"),
                                                                      QStringLiteral("=="), lesson);
    if (examGroup != QLatin1String("all"))
        query = query.where(QStringLiteral("examGroup"), QStringLiteral("=="), examGroup);
    return query.orderBy(QStringLiteral("order"));
}

QCoro::Task<QStringList> HapDeckStore::lessonsOf(QString examGroup)
{
    firestore::Query group = deckDatabase()->collection(kDecks);
    if (examGroup != QLatin1String("all"))
        group = group.where(QStringLiteral("examGroup"), QStringLiteral("=="), examGroup);
    // The distinct lessons, one read each: the first lesson after the last one found.
    QStringList lessons;
    // Walks the lessons in text order, one document per read. With lessons A, B and C it queries
    // >= "", then > "A", > "B" and > "C", four reads in all, and stops at the empty result.
    for (;;) {
        const firestore::Query next = group
                                          .where(QStringLiteral("lesson"),
                                                 lessons.isEmpty() ? QStringLiteral(">=")
                                                                   : QStringLiteral(">"),
                                                 lessons.isEmpty() ? QStringLiteral("")
                                                                   : lessons.last())
                                          .orderBy(QStringLiteral("lesson"))
                                          .limit(1);
        const firestore::QuerySnapshot found = co_await next.get();
        if (found.empty())
            break;
        lessons.append(found.docs()
                           .first()
                           .field(QStringLiteral("lesson"))
                           .value_or(firestore::Value())
                           .toString());
    }
    // Each lesson where its first deck stands in `order`; a lesson whose decks have no
    // order is none of the listed decks' lesson.
    struct First
    {
        QString lesson;
        firestore::Value order;
        QString path;
    };
    QList<First> firsts;
    for (const QString &lesson : std::as_const(lessons)) {
        const firestore::Query first = decksOf(examGroup, lesson).limit(1);
        const firestore::QuerySnapshot found = co_await first.get();
        if (found.empty())
            continue;
        const firestore::DocumentSnapshot &deck = found.docs().first();
        // A first deck without an order field gets a null Value, which Value::compare ranks
        // against the others.
        firsts.append({lesson, deck.field(QStringLiteral("order")).value_or(firestore::Value()),
                       deck.path()});
    }
    // Lessons are ranked by their first deck's order, and the document path breaks ties.
    std::sort(firsts.begin(), firsts.end(), [](const First &a, const First &b) {
        const int order = firestore::Value::compare(a.order, b.order);
        return order != 0 ? order < 0 : a.path < b.path;
    });
    QStringList ordered;
    for (const First &first : std::as_const(firsts))
        ordered.append(first.lesson);

    // Decks stored without a lesson read as "Bilinmiyor", which stands where the first of
    // them does: before the first lesson that has fewer of the group's decks ahead of its
    // first deck than all the lessons before it together. Counted, never listed.
    const firestore::Query groupDecks = decksOfGroup(examGroup);
    qint64 named = 0;
    for (const QString &lesson : std::as_const(ordered)) {
        const firestore::Query decks = decksOf(examGroup, lesson);
        named += co_await decks.count();
    }
    // named sums the decks of the listed lessons. If the group's total is no larger, no deck lacks
    // a lesson and the list is returned unchanged.
    const qint64 all = co_await groupDecks.count();
    if (all <= named)
        co_return ordered;
    qsizetype place = ordered.size();
    // The loop stops at the first lesson that has an unnamed deck ahead of it; if there is none,
    // place stays at the end.
    for (qsizetype i = 0; i < firsts.size() && place == ordered.size(); ++i) {
        const firestore::Value before = firsts.at(i).order;
        if (before.isNull())
            continue; // nothing stands before an order stored as null
        const firestore::Query ahead = groupDecks.where(QStringLiteral("order"),
                                                        QStringLiteral("<"), before);
        // Example: lesson A's first deck has order 1 and B's has order 5. If 4 group decks have
        // orders below 5 and 3 of them are A's, one unnamed deck precedes B, so place becomes 1.
        const qint64 decksAhead = co_await ahead.count();
        qint64 namedAhead = 0;
        for (qsizetype j = 0; j < i; ++j) {
            const firestore::Query lessonAhead = decksOf(examGroup, firsts.at(j).lesson)
                                                     .where(QStringLiteral("order"),
                                                            QStringLiteral("<"), before);
            namedAhead += co_await lessonAhead.count();
        }
        if (decksAhead > namedAhead)
            place = i;
    }
    // A lesson actually stored as "Bilinmiyor" is already listed. It is moved only to an earlier
    // place, never a later one.
    const qsizetype stored = ordered.indexOf(kUnknownLesson);
    if (stored < 0)
        ordered.insert(place, kUnknownLesson);
    else if (place < stored)
        ordered.move(stored, place);
    co_return ordered;
}

QCoro::Task<qint64> HapDeckStore::nextOrder()
{
    const firestore::CollectionReference decks = deckDatabase()->collection(kDecks);
    // The highest numbers first: an order stored as text or as a fraction is no deck's
    // order and is passed over.
    const firestore::Query query = decks
                                       .where(QStringLiteral("order"), QStringLiteral(">="),
                                              std::numeric_limits<qint64>::min())
                                       .orderBy(QStringLiteral("order"), true)
                                       .limit(kOrderProbe);
    // The probe returns numeric orders, highest first, up to kOrderProbe of them. The first
    // integer found is the largest; if every probed order is fractional, counting starts from 0.
    const firestore::QuerySnapshot snapshot = co_await query.get();
    qint64 largest = 0;
    for (const firestore::DocumentSnapshot &doc : snapshot.docs()) {
        const std::optional<firestore::Value> order = doc.field(QStringLiteral("order"));
        if (order && order->type() == firestore::Value::Type::Integer) {
            largest = order->toInt();
            break;
        }
    }
    // A deck whose order is stored as null is listed, and reads as 99.
    const firestore::Query unordered = decks
                                           .where(QStringLiteral("order"), QStringLiteral("=="),
                                                  firestore::Value())
                                           .limit(1);
    const firestore::QuerySnapshot nulls = co_await unordered.get();
    // Example: a largest integer order of 12 gives 13. If any order is stored as null, the result
    // is 100, since that deck reads as 99.
    if (!nulls.empty())
        largest = std::max(largest, HapDeck::kMissingOrder);
    co_return largest + 1;
}

QCoro::Task<std::optional<HapDeck>> HapDeckStore::fetchDeck(QString deckId)
{
    const firestore::DocumentReference ref = deckDatabase()->collection(kDecks).doc(deckId);
    const firestore::DocumentSnapshot snapshot = co_await ref.get();
    if (!snapshot.exists())
        co_return std::nullopt;
    // A missing document gives nullopt, while a stored deck with unreadable fields makes
    // fromFirestore throw.
    co_return HapDeck::fromFirestore(snapshot);
}

QCoro::Task<bool> HapDeckStore::deckExists(QString deckId)
{
    const firestore::DocumentReference ref = deckDatabase()->collection(kDecks).doc(deckId);
    const firestore::DocumentSnapshot snapshot = co_await ref.get();
    co_return snapshot.exists();
}

QCoro::Task<void> HapDeckStore::addDeck(Map fields)
{
    // A new deck always starts with an empty card list, replacing any cards given in fields.
    fields.insert(QStringLiteral("cards"), firestore::Array());
    const firestore::CollectionReference ref = deckDatabase()->collection(kDecks);
    co_await ref.add(fields);
}

QCoro::Task<void> HapDeckStore::updateDeck(QString deckId, Map fields)
{
    const firestore::DocumentReference ref = deckDatabase()->collection(kDecks).doc(deckId);
    co_await ref.update(fields);
}

QCoro::Task<void> HapDeckStore::removeDeck(QString deckId)
{
    const firestore::DocumentReference ref = deckDatabase()->collection(kDecks).doc(deckId);
    co_await ref.remove();
}

QCoro::Task<void> HapDeckStore::saveCards(QString deckId, QList<FlashInfo> base,
                                          QList<FlashInfo> cards)
{
    Firestore *db = deckDatabase();
    const firestore::DocumentReference ref = db->collection(kDecks).doc(deckId);
    // The lambda captures by reference, which holds because body and those locals live until
    // runTransaction's co_await returns.
    const std::function<QCoro::Task<void>(firestore::Transaction &)> body =
        [&](firestore::Transaction &tx) -> QCoro::Task<void> {
        const firestore::DocumentSnapshot stored = co_await tx.get(ref);
        if (!stored.exists())
            throw Conflict({}, true);
        const QList<FlashInfo> current = HapDeck::cardsOf(stored.data());
        // base is the card list the caller started from. Any difference means another writer
        // changed the cards, and the Conflict carries the stored ones.
        if (current != base)
            throw Conflict(current, false);
        Map data = stored.data();
        const firestore::Array array = cardArray(cards);
        data.insert(QStringLiteral("cards"), array);
        // The size is measured on the whole document as it would be after the write, so the other
        // fields count toward the limit.
        if (firestore::DocumentCodec::documentSize(ref.path(), data) > kDocumentLimit)
            throw TooLarge();
        // Only the cards field is written.
        Map change;
        change.insert(QStringLiteral("cards"), array);
        tx.update(ref, change);
    };
    // A named body: GCC 12 destroys temporaries of a co_await twice.
    co_await db->runTransaction(body);
}

firestore::Query HapDeckStore::pendingReports()
{
    // Only pending reports, ordered by timestamp with the same descending flag that nextOrder uses
    // for highest first.
    return deckDatabase()
        ->collection(kReports)
        .where(QStringLiteral("status"), QStringLiteral("=="), QStringLiteral("pending"))
        .orderBy(QStringLiteral("timestamp"), true);
}

QCoro::Task<void> HapDeckStore::setReportStatus(QString reportId, QString status)
{
    const firestore::DocumentReference ref = deckDatabase()->collection(kReports).doc(reportId);
    Map fields;
    // Only the status field changes.
    fields.insert(QStringLiteral("status"), status);
    co_await ref.update(fields);
}

} // namespace veltora::content
