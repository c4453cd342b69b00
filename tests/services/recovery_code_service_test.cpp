#include "recovery_code_service.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace veltora;
using services::RecoveryCode;
using services::RecoveryCodeService;

TEST(RecoveryCodes, FreshSetHoldsSixDifferentUnusedCodesOfTheAlphabet)
{
    const QRegularExpression shape(
        QStringLiteral("^[ABCDEFGHJKLMNPQRSTUVWXYZ2-9]{4}-[ABCDEFGHJKLMNPQRSTUVWXYZ2-9]{4}$"));
    for (int round = 0; round < 50; ++round) {
        const QList<RecoveryCode> set = RecoveryCodeService::generateCodeSet();
        ASSERT_EQ(set.size(), 6);
        QSet<QString> seen;
        for (const RecoveryCode &entry : set) {
            EXPECT_TRUE(shape.match(entry.code).hasMatch()) << entry.code.toStdString();
            EXPECT_EQ(entry.normalized, QString(entry.code).remove(QLatin1Char('-')));
            EXPECT_FALSE(entry.isUsed);
            EXPECT_FALSE(entry.usedAt.has_value());
            seen.insert(entry.code);
        }
        EXPECT_EQ(seen.size(), 6);
    }
}

TEST(RecoveryCodes, EverySymbolOfTheAlphabetTurnsUp)
{
    // 2,000 codes draw 16,000 symbols; a symbol left out would mean a biased draw.
    QSet<QChar> symbols;
    for (int i = 0; i < 2000; ++i) {
        for (const QChar c : RecoveryCodeService::generateSingleCode())
            symbols.insert(c);
    }
    symbols.remove(QLatin1Char('-'));
    EXPECT_EQ(symbols.size(), 32);
}

TEST(RecoveryCodes, NormalizeKeepsOnlyAsciiLettersAndDigitsInUpperCase)
{
    const QList<QPair<QString, QString>> cases{
        {QStringLiteral("abcd-2345"), QStringLiteral("ABCD2345")},
        {QStringLiteral("  AbCd 2345 \n"), QStringLiteral("ABCD2345")},
        {QStringLiteral("ab.cd_23/45!"), QStringLiteral("ABCD2345")},
        {QStringLiteral("çğıöşü-İ"), QString()},
        {QStringLiteral("--- ..."), QString()},
        {QStringLiteral("ｆｕｌｌ１"), QString()}, // full-width forms are not ASCII
        {QString(), QString()},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(RecoveryCodeService::normalize(input), expected) << input.toStdString();
}
