/*
 * Tests TurkishText's case mapping, which works one character at a time. Dotted and dotless i both
 * uppercase to plain I, and both capitals lowercase to plain i, while ç, ğ, ö, ş and ü keep their
 * pairs. Characters without a one-unit pair, such as ß and emoji, stay as they are, and the length
 * never changes. Lowering both a title and a typed query lets a search match whatever case was
 * typed.
 */
#include "app/ui/turkish_text.h"

#include <gtest/gtest.h>

using veltora::ui::TurkishText;

namespace {

// One input with its expected upper and lower forms, all written in UTF-8.
struct CaseRow
{
    const char *input;
    const char *upper;
    const char *lower;
};

// Dotted and dotless i both go to the plain letters; the Turkish letters with
// diacritics keep their case pairs; nothing changes length.
const CaseRow kRows[] = {
    {"istanbul", "ISTANBUL", "istanbul"},
    {"İSTANBUL", "İSTANBUL", "istanbul"},
    {"ılık", "ILIK", "ılık"},
    {"IĞDIR", "IĞDIR", "iğdir"},
    {"Kullanıcı Yönetimi", "KULLANICI YÖNETIMI", "kullanıcı yönetimi"},
    {"yonetici", "YONETICI", "yonetici"},
    {"çğöşü ÇĞÖŞÜ", "ÇĞÖŞÜ ÇĞÖŞÜ", "çğöşü çğöşü"},
    {"Kart rengi", "KART RENGI", "kart rengi"},
    {"KART RENGİ", "KART RENGİ", "kart rengi"},
    {"motivasyon", "MOTIVASYON", "motivasyon"},
    {"kpss_lisans 2024", "KPSS_LISANS 2024", "kpss_lisans 2024"},
    {"straße", "STRAßE", "straße"},
    {"😀 emoji i", "😀 EMOJI I", "😀 emoji i"},
    {"", "", ""},
};

} // namespace

TEST(TurkishText, CasesCharacterByCharacterWithoutLanguageRules)
{
    for (const CaseRow &row : kRows) {
        const QString input = QString::fromUtf8(row.input);
        SCOPED_TRACE(row.input);
        EXPECT_EQ(veltora::ui::TurkishText::toUpper(input), QString::fromUtf8(row.upper));
        EXPECT_EQ(veltora::ui::TurkishText::toLower(input), QString::fromUtf8(row.lower));
        // QString sizes count UTF-16 units, so the emoji's surrogate pair and ß must stay
        // one-for-one; a full Unicode uppercase would turn ß into "SS".
        EXPECT_EQ(veltora::ui::TurkishText::toUpper(input).size(), input.size());
        EXPECT_EQ(veltora::ui::TurkishText::toLower(input).size(), input.size());
    }
}

TEST(TurkishText, CapitalDottedIBecomesPlainSmallI)
{
    // The full Unicode mapping would give "i" plus a combining dot above.
    EXPECT_EQ(veltora::ui::TurkishText::toLower(QString::fromUtf8("İ")), QStringLiteral("i"));
    // One unit, so the lowered text has the same length as the input.
    EXPECT_EQ(veltora::ui::TurkishText::toLower(QString::fromUtf8("İ")).size(), 1);
}

TEST(TurkishText, SearchTextMatchesWhateverCaseWasTyped)
{
    // The title begins with İ. Lowered it is "istatistik paneli", which contains the lowered forms
    // of both "ISTATISTIK" and "istatistik".
    const QString title = QString::fromUtf8("İstatistik Paneli");
    EXPECT_TRUE(veltora::ui::TurkishText::toLower(title).contains(
        veltora::ui::TurkishText::toLower(QString::fromUtf8("ISTATISTIK"))));
    EXPECT_TRUE(veltora::ui::TurkishText::toLower(title).contains(
        veltora::ui::TurkishText::toLower(QString::fromUtf8("istatistik"))));
}
