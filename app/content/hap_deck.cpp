/*
 * Turns a stored deck document into a HapDeck. Each field falls back to a default when it is null,
 * and a value of the wrong kind raises std::runtime_error with a Turkish message. The colour and
 * glyph texts are parsed leniently and fall back to the defaults when the text is bad.
 */
#include "app/content/hap_deck.h"

#include <stdexcept>

namespace veltora::content {

using firestore::Map;
using firestore::Value;

namespace {

[[noreturn]] void fail(const QString &what)
{
    throw std::runtime_error(what.toStdString());
}

// A null value yields `fallback`; any kind other than text raises instead of being converted.
QString textField(const Map &data, const QString &key, const QString &fallback)
{
    const Value value = data.value(key);
    if (value.isNull())
        return fallback;
    if (value.type() != Value::Type::String)
        fail(QStringLiteral("\"%1\" alanı metin değil").arg(key));
    return value.toString();
}

/// The text form of a stored value, for fields read through their text.
QString textForm(const Value &value)
{
    // Lets a colour stored as a number or a flag still go through parseColor; kinds without a case
    // use their debug text.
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

// Prefixing "FF" turns six hex digits into an opaque ARGB value, so "38BDF8" reads as FF38BDF8.
// Eight digits carry their own alpha because the mask keeps the low 32 bits: "80112233" reads as
// FF80112233 and ends as 80112233. Empty text, a leading sign, or text that is not hex or
// overflows gives kDefaultColor.
QRgb HapDeck::parseColor(const QString &text)
{
    const QString full = QStringLiteral("0xFF") + text;
    bool ok = false;
    const qulonglong value = full.mid(2).toULongLong(&ok, 16);
    if (!ok || text.isEmpty() || text.startsWith(QLatin1Char('+'))
        || text.startsWith(QLatin1Char('-')))
        return kDefaultColor;
    return QRgb(value & 0xFFFFFFFFu);
}

// Text with a 0x or 0X prefix is read as hex and any other text as decimal. A failed parse, a
// value above 0x10FFFF, a plus sign or a space gives kDefaultGlyph.
char32_t HapDeck::parseGlyph(const QString &text)
{
    bool ok = false;
    qulonglong value = 0;
    if (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X")))
        value = text.mid(2).toULongLong(&ok, 16);
    else
        value = text.toULongLong(&ok, 10);
    if (!ok || value > 0x10FFFF || text.contains(QLatin1Char('+'))
        || text.contains(QLatin1Char(' ')))
        return kDefaultGlyph;
    return char32_t(value);
}

QList<FlashInfo> HapDeck::cardsOf(const Map &data)
{
    const Value cards = data.value(QStringLiteral("cards"));
    QList<FlashInfo> read;
    if (cards.isNull())
        return read;
    if (cards.type() != Value::Type::Array)
        fail(QStringLiteral("\"cards\" alanı liste değil"));
    // A single card that is not a map fails the whole deck rather than being skipped.
    for (const Value &card : cards.toArray()) {
        if (card.type() != Value::Type::Map)
            fail(QStringLiteral("bir kart harita değil"));
        read.append(FlashInfo::fromMap(card.toMap()));
    }
    return read;
}

HapDeck HapDeck::fromFirestore(const firestore::DocumentSnapshot &snapshot)
{
    const Map &data = snapshot.data();
    HapDeck deck;
    deck.id = snapshot.id();
    deck.cards = cardsOf(data);
    deck.examGroup = textField(data, QStringLiteral("examGroup"), QStringLiteral("all"));
    deck.lesson = textField(data, QStringLiteral("lesson"), QStringLiteral("Bilinmiyor"));
    deck.title = textField(data, QStringLiteral("title"), QStringLiteral("Başlıksız"));
    const Value color = data.value(QStringLiteral("color"));
    deck.color = parseColor(color.isNull() ? QStringLiteral("38BDF8") : textForm(color));
    deck.glyph = parseGlyph(textField(data, QStringLiteral("icon"), QStringLiteral("0xe55b")));
    const Value order = data.value(QStringLiteral("order"));
    // A missing order sorts as 99, but an order of another kind raises rather than taking that
    // default.
    if (!order.isNull() && order.type() != Value::Type::Integer)
        fail(QStringLiteral("\"order\" alanı tam sayı değil"));
    deck.order = order.isNull() ? 99 : order.toInt();
    return deck;
}

} // namespace veltora::content
