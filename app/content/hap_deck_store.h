#pragma once

#include "app/content/hap_deck.h"

#include "platform/firestore/query.h"

#include <QCoroTask>
#include <QStringList>

#include <stdexcept>

namespace veltora::content {

/// The quick-info decks of `hap_bilgiler_decks` and the card reports of
/// `hap_bilgi_reports`. Every operation raises the database's error.
class HapDeckStore
{
public:
    static inline const QString kDecks = QStringLiteral("hap_bilgiler_decks");
    static inline const QString kReports = QStringLiteral("hap_bilgi_reports");

    /// The decks read, in `order`, and the ids of those that could not be read.
    struct Load
    {
        QList<HapDeck> decks;
        QStringList unreadableIds;
    };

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

    static QCoro::Task<Load> fetchDecks();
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
