/*
 * Checks how HapDeck and HapReport read Firestore snapshots, and how HapLessonStyle maps lessons
 * to stored and shown styles. Absent fields take defaults and colour or icon strings either parse
 * or fall back. Cards keep their stored order, and any wrongly typed field throws
 * std::runtime_error. Each check builds a snapshot in memory, so no store is involved.
 */
#include "app/content/decks/hap_deck.h"
#include "app/content/decks/hap_lesson_style.h"
#include "app/content/decks/hap_report.h"

#include "app/ui/material_icon.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace veltora;
using content::HapDeck;
using firestore::Array;
using firestore::DocumentSnapshot;
using firestore::Map;

namespace {

// Wraps a field map as an existing deck document; the deck id "d1" checked below is read from the
// last segment of this path.
DocumentSnapshot deckDoc(const Map &data)
{
    return DocumentSnapshot(QStringLiteral("hap_bilgiler_decks/d1"), true, data);
}

TEST(HapDeckTest, MissingFieldsReadAsTheirDefaults)
{
    // An empty map leaves every field at its default, including an empty card list.
    const HapDeck deck = HapDeck::fromFirestore(deckDoc({}));
    EXPECT_EQ(deck.id, QStringLiteral("d1"));
    EXPECT_EQ(deck.examGroup, QStringLiteral("all"));
    EXPECT_EQ(deck.lesson, QStringLiteral("Bilinmiyor"));
    EXPECT_EQ(deck.title, QStringLiteral("Başlıksız"));
    EXPECT_EQ(deck.color, 0xFF38BDF8u);
    EXPECT_EQ(deck.glyph, char32_t(58715));
    EXPECT_EQ(deck.order, 99);
    EXPECT_TRUE(deck.cards.isEmpty());
    // A null order reads like an absent one and gives 99, while a string or fractional order
    // throws (see FieldsOfTheWrongTypeFailTheRead).
    EXPECT_EQ(HapDeck::fromFirestore(deckDoc({{"order", nullptr}})).order, 99);
}

TEST(HapDeckTest, ColourAndGlyphParseOrFallBack)
{
    // Hex strings parse in either case and gain full alpha. Unparsable or empty strings give the
    // default 0xFF38BDF8. An integer colour keeps its decimal digits as hex digits: 123456 gives
    // 0xFF123456.
    const struct
    {
        firestore::Value color;
        quint32 expected;
    } colors[] = {
        {"38bdf8", 0xFF38BDF8}, {"38BDF8", 0xFF38BDF8}, {"ef4444", 0xFFEF4444},
        {"zzzzzz", 0xFF38BDF8}, {"", 0xFF38BDF8},       {123456, 0xFF123456},
    };
    for (const auto &c : colors) {
        SCOPED_TRACE(c.color.debugString().toStdString());
        EXPECT_EQ(HapDeck::fromFirestore(deckDoc({{"color", c.color}})).color, c.expected);
    }
    // Decimal and 0x-prefixed hex forms name the same codepoint ("58715" and "0xe55b" both give
    // 58715), and a non-numeric or empty icon falls back to the default glyph.
    const struct
    {
        QString icon;
        char32_t expected;
    } icons[] = {{"58715", 58715},  {"0xe55b", 58715}, {"59966", 59966},
                 {"0xea3e", 59966}, {"kitap", 58715},  {"", 58715}};
    for (const auto &c : icons) {
        SCOPED_TRACE(c.icon.toStdString());
        EXPECT_EQ(HapDeck::fromFirestore(deckDoc({{"icon", c.icon}})).glyph, c.expected);
    }
}

TEST(HapDeckTest, CardsAreReadInStoredOrder)
{
    // The second card has no answer, so it reads with an empty one rather than failing.
    const HapDeck deck = HapDeck::fromFirestore(
        deckDoc({{"cards", Array{Map{{"id", "1"}, {"question", "S1"}, {"answer", "C1"}},
                                 Map{{"id", "2"}, {"question", "S2"}}}}}));
    ASSERT_EQ(deck.cards.size(), 2);
    EXPECT_EQ(deck.cards[0], (content::FlashInfo{"1", "S1", "C1"}));
    EXPECT_EQ(deck.cards[1], (content::FlashInfo{"2", "S2", ""}));
    // toMap writes all three keys back, so a card read and written again keeps its shape.
    EXPECT_EQ(deck.cards[0].toMap(), (Map{{"id", "1"}, {"question", "S1"}, {"answer", "C1"}}));
}

TEST(HapDeckTest, FieldsOfTheWrongTypeFailTheRead)
{
    // Each map holds one bad field. Card arrays are checked element by element: a non-map entry or
    // a card field of the wrong type fails the whole deck. A numeric icon fails too, although a
    // numeric colour is accepted.
    const Map cases[] = {
        {{"title", 5}},
        {{"lesson", true}},
        {{"examGroup", Array{}}},
        {{"icon", 58715}},
        {{"order", "3"}},
        {{"order", 3.5}},
        {{"cards", "kartlar"}},
        {{"cards", Array{"kart"}}},
        {{"cards", Array{Map{{"id", 1}}}}},
        {{"cards", Array{Map{{"question", Array{}}}}}},
    };
    for (const Map &data : cases) {
        SCOPED_TRACE(firestore::Value(data).debugString().toStdString());
        EXPECT_THROW(HapDeck::fromFirestore(deckDoc(data)), std::runtime_error);
    }
}

TEST(HapDeckTest, LessonStylesGiveStoredGlyphAndColour)
{
    // The saved style of a known lesson stores its colour as six lowercase hex digits without a
    // '#', and its icon as the decimal codepoint of the named material icon.
    const content::HapLessonStyle tarih = content::HapLessonStyle::saved("Tarih");
    EXPECT_EQ(content::HapLessonStyle::storedColor(tarih.color), QStringLiteral("ef4444"));
    EXPECT_EQ(content::HapLessonStyle::storedIcon(tarih.glyph),
              QString::number(ui::MaterialIcon::codepoint("history_edu")));
    // A lesson with no style of its own is saved grey with the glyph name "book", yet shown in a
    // different colour, so the saved and shown styles differ.
    const content::HapLessonStyle other = content::HapLessonStyle::saved("Felsefe");
    EXPECT_EQ(content::HapLessonStyle::storedColor(other.color), QStringLiteral("9e9e9e"));
    EXPECT_EQ(other.glyph, QStringLiteral("book"));
    EXPECT_EQ(content::HapLessonStyle::shown("Felsefe").color, QColor(0x64, 0x74, 0x8B));
    // The "all" group has no lesson list of its own, while "yks" lists ten lessons.
    EXPECT_TRUE(content::HapLessonStyle::lessonsOf("all").isEmpty());
    EXPECT_EQ(content::HapLessonStyle::lessonsOf("yks").size(), 10);
}

TEST(HapReportTest, MissingKeysAndShownType)
{
    // A report without reportType reads as "Diğer", and shownType upper-cases it.
    const content::HapReport plain = content::HapReport::fromFirestore(
        DocumentSnapshot(QStringLiteral("hap_bilgi_reports/r1"), true, {}));
    EXPECT_EQ(plain.reportType, QStringLiteral("Diğer"));
    EXPECT_EQ(plain.shownType(), QStringLiteral("DIĞER"));
    const content::HapReport typed = content::HapReport::fromFirestore(
        DocumentSnapshot(QStringLiteral("hap_bilgi_reports/r2"), true,
                         {{"reportType", "yanlis_cevap_var"}}));
    // shownType turns underscores into spaces and upper-cases the plain letters.
    EXPECT_EQ(typed.shownType(), QStringLiteral("YANLIS CEVAP VAR"));
}

} // namespace
