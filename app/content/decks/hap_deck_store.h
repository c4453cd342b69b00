#pragma once

#include "app/content/decks/hap_deck.h"

#include "platform/firestore/query.h"

#include <QCoroTask>
#include <QStringList>

#include <optional>

#include <stdexcept>

namespace veltora::content {

/// The quick-info decks of `hap_bilgiler_decks` and the card reports of
/// `hap_bilgi_reports`. Every operation raises the database's error.
class HapDeckStore
{
public:
    static inline const QString kDecks = QStringLiteral("hap_bilgiler_decks");
    static inline const QString kReports = QStringLiteral("hap_bilgi_reports");

    /// Raised by saveCards() when the stored cards are no longer the ones the editor
    /// started from; nothing was written.
    class Conflict : public std::runtime_error
    {
    public:
        Conflict(QList<FlashInfo> current, bool deckGone);
        QList<FlashInfo> current; ///< the cards stored now
        bool deckGone = false;
    };

    /// Raised by saveCards() for cards that would not fit into one document.
    class TooLarge : public std::runtime_error
    {
    public:
        TooLarge();
    };

    /// The decks of an exam group in `order`; every deck for "all". Decks without an
    /// `order` are not among them.
    static firestore::Query decksOfGroup(const QString &examGroup);
    /// The decks of one lesson of an exam group (of every group for "all"), in `order`.
    static firestore::Query decksOf(const QString &examGroup, const QString &lesson);
    /// The lessons stored as text on the decks of an exam group (every deck for "all")
    /// that have an `order`, in the order of each lesson's first deck, with "Bilinmiyor"
    /// where the first deck stored without a lesson stands. Reads from the store's index
    /// two decks and a few counts for each lesson, whatever the number of decks.
    static QCoro::Task<QStringList> lessonsOf(QString examGroup);
    /// The order a new deck takes: 1 more than the largest stored, where a deck whose
    /// order is null counts as 99; 1 without any.
    static QCoro::Task<qint64> nextOrder();
    /// One deck with its cards; none when it is gone. Raises std::runtime_error for a deck
    /// that cannot be read.
    static QCoro::Task<std::optional<HapDeck>> fetchDeck(QString deckId);
    /// Whether the deck is stored.
    static QCoro::Task<bool> deckExists(QString deckId);
    /// Adds a deck with `fields` and an empty card list.
    static QCoro::Task<void> addDeck(firestore::Map fields);
    /// Changes `fields` of a stored deck; its cards stay.
    static QCoro::Task<void> updateDeck(QString deckId, firestore::Map fields);
    static QCoro::Task<void> removeDeck(QString deckId);
    /// Replaces the deck's `cards` with `cards` in one transaction, only while the stored
    /// cards still equal `base`; raises Conflict otherwise and TooLarge when the deck
    /// would pass the document size limit.
    static QCoro::Task<void> saveCards(QString deckId, QList<FlashInfo> base,
                                       QList<FlashInfo> cards);

    /// The pending reports, newest first.
    static firestore::Query pendingReports();
    /// Sets a report's status to "resolved" or "rejected".
    static QCoro::Task<void> setReportStatus(QString reportId, QString status);
};

} // namespace veltora::content
