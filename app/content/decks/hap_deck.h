#pragma once

#include "app/content/decks/flash_info.h"

#include "platform/firestore/document_snapshot.h"

#include <QList>
#include <QRgb>
#include <QString>

namespace veltora::content {

/// A quick-info deck of `hap_bilgiler_decks` as the deck studio holds it.
struct HapDeck
{
    static constexpr QRgb kDefaultColor = 0xFF38BDF8;
    static constexpr char32_t kDefaultGlyph = 58715;
    /// The order of a deck whose `order` is missing or null.
    static constexpr qint64 kMissingOrder = 99;

    QString id;
    QString examGroup; ///< "kpss", "yks" or "all"
    QString lesson;
    QString title;
    QRgb color = kDefaultColor;     ///< opaque accent
    char32_t glyph = kDefaultGlyph; ///< code point in the Material Icons font
    QList<FlashInfo> cards;         ///< empty on a face (faceOf)
    qint64 order = kMissingOrder;
    qsizetype cardCount = 0; ///< the number of stored cards

    /// Reads a stored deck with the defaults of missing fields. Raises std::runtime_error
    /// when a present `title`, `lesson`, `examGroup` or `icon` is not a text, `order` is
    /// not an integer, `cards` is not a list, or a card is not a readable map. Reads the
    /// fields one by one: the snapshot keeps none of them decoded.
    static HapDeck fromFirestore(const firestore::DocumentSnapshot &snapshot);
    /// What a deck tile draws: the deck read as fromFirestore, and as strictly, but
    /// without its cards (only their number).
    static HapDeck faceOf(const firestore::DocumentSnapshot &snapshot);
    /// The stored `cards` of a document, read as above.
    static QList<FlashInfo> cardsOf(const firestore::Map &data);
    /// "0xFF" + text parsed as hexadecimal; opaque 38BDF8 when that fails.
    static QRgb parseColor(const QString &text);
    /// Decimal, or hexadecimal after "0x"; 58715 when that fails.
    static char32_t parseGlyph(const QString &text);
};

} // namespace veltora::content
