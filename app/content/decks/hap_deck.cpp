/*
 * Decodes stored deck documents into HapDeck values: a missing field takes a fixed fallback, and a
 * field of the wrong type throws std::runtime_error with a message naming it. fromFirestore keeps
 * the cards, while faceOf keeps only their count. The colour and icon texts are parsed into an RGB
 * value and a code point, with defaults for text that does not parse.
 */
#include "app/content/decks/hap_deck.h"

#include <stdexcept>

namespace veltora::content {

using firestore::Map;
using firestore::Value;

namespace {

[[noreturn]] void fail(const QString &what)
{
    throw std::runtime_error(what.toStdString());
}

/// The top-level field `key` of a stored deck, decoded for this call alone.
Value fieldOf(const firestore::DocumentSnapshot &snapshot, const QString &key)
{
    // A missing field becomes a null Value, so absent and null fields take the same fallback.
    return snapshot.field(key).value_or(Value());
}

// A null value yields the fallback, and any non-string type throws with the field's name.
QString textField(const Value &value, const QString &key, const QString &fallback)
{
    if (value.isNull())
        return fallback;
    if (value.type() != Value::Type::String)
        fail(QStringLiteral("\"%1\" alanı metin değil").arg(key));
    return value.toString();
}

/// The text form of a stored value, for fields read through their text.
QString textForm(const Value &value)
{
    switch (value.type()) {
    case Value::Type::String:
        return value.toString();
    case Value::Type::Integer:
        return QString::number(value.toInt());
    case Value::Type::Double:
        return QString::number(value.toDouble());
    case Value::Type::Boolean:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return value.debugString();
    }
}

} // namespace

QRgb HapDeck::parseColor(const QString &text)
{
    // Dropping the "0x" parses "FF"+text as hex, so "38BDF8" gives the opaque 0xFF38BDF8, and
    // eight digits keep their own alpha through the 32-bit mask. Empty text would parse as "FF",
    // so it is refused, and so are signs.
    const QString full = QStringLiteral("0xFF") + text;
    bool ok = false;
    const qulonglong value = full.mid(2).toULongLong(&ok, 16);
    if (!ok || text.isEmpty() || text.startsWith(QLatin1Char('+'))
        || text.startsWith(QLatin1Char('-')))
        return kDefaultColor;
    return QRgb(value & 0xFFFFFFFFu);
}

char32_t HapDeck::parseGlyph(const QString &text)
{
    bool ok = false;
    qulonglong value = 0;
    // Text starting with 0x or 0X is read as hex ("0xe55b" gives 0xE55B) and any other text as
    // decimal. Values above 0x10FFFF, the top Unicode code point, and text with '+' or a space
    // give kDefaultGlyph.
    if (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X")))
        value = text.mid(2).toULongLong(&ok, 16);
    else
        value = text.toULongLong(&ok, 10);
    if (!ok || value > 0x10FFFF || text.contains(QLatin1Char('+'))
        || text.contains(QLatin1Char(' ')))
        return kDefaultGlyph;
    return char32_t(value);
}

namespace {

QList<FlashInfo> cardsIn(const Value &cards)
{
    QList<FlashInfo> read;
    // A missing cards field means no cards; a value that is not a list, or an element that is not
    // a map, throws.
    if (cards.isNull())
        return read;
    if (cards.type() != Value::Type::Array)
        fail(QStringLiteral("\"cards\" alanı liste değil"));
    for (const Value &card : cards.toArray()) {
        if (card.type() != Value::Type::Map)
            fail(QStringLiteral("bir kart harita değil"));
        read.append(FlashInfo::fromMap(card.toMap()));
    }
    return read;
}

} // namespace

QList<FlashInfo> HapDeck::cardsOf(const Map &data)
{
    return cardsIn(data.value(QStringLiteral("cards")));
}

namespace {

HapDeck read(const firestore::DocumentSnapshot &snapshot, bool withCards)
{
    HapDeck deck;
    deck.id = snapshot.id();
    // The cards are always parsed, so cardCount is right and malformed cards throw even when
    // withCards is false; only withCards keeps them.
    QList<FlashInfo> cards = cardsIn(fieldOf(snapshot, QStringLiteral("cards")));
    deck.cardCount = cards.size();
    if (withCards)
        deck.cards = std::move(cards);
    deck.examGroup = textField(fieldOf(snapshot, QStringLiteral("examGroup")),
                               QStringLiteral("examGroup"), QStringLiteral("all"));
    deck.lesson = textField(fieldOf(snapshot, QStringLiteral("lesson")), QStringLiteral("lesson"),
                            QStringLiteral("Bilinmiyor"));
    deck.title = textField(fieldOf(snapshot, QStringLiteral("title")), QStringLiteral("title"),
                           QStringLiteral("Başlıksız"));
    const Value color = fieldOf(snapshot, QStringLiteral("color"));
    // The colour goes through textForm, so a stored integer 123456 is read as the hex text
    // "123456" and gives 0xFF123456.
    deck.color = HapDeck::parseColor(color.isNull() ? QStringLiteral("38BDF8") : textForm(color));
    deck.glyph = HapDeck::parseGlyph(textField(fieldOf(snapshot, QStringLiteral("icon")),
                                               QStringLiteral("icon"), QStringLiteral("0xe55b")));
    const Value order = fieldOf(snapshot, QStringLiteral("order"));
    if (!order.isNull() && order.type() != Value::Type::Integer)
        fail(QStringLiteral("\"order\" alanı tam sayı değil"));
    // A missing order becomes kMissingOrder, and an order that is present but not an integer
    // throws.
    deck.order = order.isNull() ? HapDeck::kMissingOrder : order.toInt();
    return deck;
}

} // namespace

HapDeck HapDeck::fromFirestore(const firestore::DocumentSnapshot &snapshot)
{
    return read(snapshot, true);
}

HapDeck HapDeck::faceOf(const firestore::DocumentSnapshot &snapshot)
{
    return read(snapshot, false);
}

} // namespace veltora::content
