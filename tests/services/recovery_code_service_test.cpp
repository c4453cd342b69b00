/*
 * Checks the recovery-code service on its own: the shape and spread of generated codes, how typed
 * input is normalized, and, against a fresh embedded database, how code sets are saved and how a
 * code is found, used once and reported. verify blocks on verifyAndConsumeCode for one fixed
 * account. saveCatching turns a raised error into an empty list, so a size assertion fails instead
 * of an exception escaping. entry builds stored entries in the form the checks read back, and can
 * leave out the normalized field. Each store test arranges the profile document first, then
 * verifies codes and reads the document back.
 */
#include "app/services/recovery_code_service.h"
#include "tests/services/test_database.h"
#include "tests/stubs/log_capture.h"
#include "tests/stubs/qt_printers.h"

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
    // Fifty sets give a duplicate or a stray symbol more chances to show up than one set would.
    for (int round = 0; round < 50; ++round) {
        const QList<RecoveryCode> set = RecoveryCodeService::generateCodeSet();
        ASSERT_EQ(set.size(), 6);
        QSet<QString> seen;
        for (const RecoveryCode &entry : set) {
            EXPECT_TRUE(shape.match(entry.code).hasMatch()) << entry.code.toStdString();
            // normalized is the code with its dash removed; for example "ABCD-2345" gives
            // "ABCD2345".
            EXPECT_EQ(entry.normalized, QString(entry.code).remove(QLatin1Char('-')));
            EXPECT_FALSE(entry.isUsed);
            EXPECT_FALSE(entry.usedAt.has_value());
            seen.insert(entry.code);
        }
        // Six distinct entries mean no code was drawn twice within one set.
        EXPECT_EQ(seen.size(), 6);
    }
}

TEST(RecoveryCodes, EverySymbolOfTheAlphabetTurnsUp)
{
    // 2,000 codes draw 16,000 symbols; a symbol left out would mean a biased draw.
    QSet<QChar> symbols;
    // Each code has 8 drawn symbols, so 2,000 codes give 16,000 draws over 32 symbols, about 500
    // per symbol.
    for (int i = 0; i < 2000; ++i) {
        for (const QChar c : RecoveryCodeService::generateSingleCode())
            symbols.insert(c);
    }
    // The dash is a separator, not a drawn symbol, so it is dropped before counting; 32 is the
    // size of the alphabet above.
    symbols.remove(QLatin1Char('-'));
    EXPECT_EQ(symbols.size(), 32);
}

TEST(RecoveryCodes, NormalizeKeepsOnlyAsciiLettersAndDigitsInUpperCase)
{
    // Each pair is an input and its expected output. Any character that is not an ASCII letter or
    // digit is dropped rather than mapped, including the Turkish letters and the dotted capital I,
    // so input made only of such characters gives an empty string.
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

namespace {

using firestore::Map;
using firestore::Value;
using services::RecoveryCheckResult;

const QString kUid = QStringLiteral("staff-1");
const QString kProfile = QStringLiteral("users/staff-1");

RecoveryCheckResult verify(const QString &input)
{
    return QCoro::waitFor(RecoveryCodeService::verifyAndConsumeCode(input, kUid));
}

QCoro::Task<QList<RecoveryCode>> saveCatching()
{
    try {
        QCoro::Task<QList<RecoveryCode>> saving = RecoveryCodeService::generateAndSaveNewCodes(kUid);
        const QList<RecoveryCode> set = co_await saving;
        co_return set;
    } catch (const std::exception &) {
        co_return {};
    }
}

// Builds one stored entry with usedAt null; passing withNormalized as false leaves out the
// normalized field.
Value entry(const QString &code, bool used, bool withNormalized = true)
{
    Map map{{QStringLiteral("code"), code},
            {QStringLiteral("isUsed"), used},
            {QStringLiteral("usedAt"), nullptr}};
    if (withNormalized)
        map.insert(QStringLiteral("normalized"), RecoveryCodeService::normalize(code));
    return map;
}

class RecoveryCodeStoreTest : public ::testing::Test
{
protected:
    test::TestDatabase database;
};

} // namespace

TEST_F(RecoveryCodeStoreTest, NewSetIsStoredWholeAndReplacesTheOldOne)
{
    // The profile already holds an unrelated field, so the checks below can show that saving codes
    // keeps the rest of the document.
    database.set(kProfile, {{QStringLiteral("role"), QStringLiteral("admin")}});
    const QList<RecoveryCode> first = QCoro::waitFor(saveCatching());
    ASSERT_EQ(first.size(), 6);
    const QList<RecoveryCode> second = QCoro::waitFor(saveCatching());
    ASSERT_EQ(second.size(), 6);

    const firestore::DocumentSnapshot profile = database.get(kProfile);
    EXPECT_EQ(profile.get(QStringLiteral("role")).toString(), QStringLiteral("admin"));
    EXPECT_EQ(profile.get(QStringLiteral("recoveryCodesCreatedAt")).type(), Value::Type::Timestamp);
    const firestore::Array stored = profile.get(QStringLiteral("recoveryCodes")).toArray();
    ASSERT_EQ(stored.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(stored[i], Value(second[i].toMap()));

    // Codes of the first set that did not come back in the second must now be unknown; the
    // contains check skips any code drawn into both sets by chance.
    for (const RecoveryCode &old : first) {
        if (!second.contains(old)) {
            EXPECT_EQ(verify(old.code).reason, QStringLiteral("not_found"));
        }
    }
}

TEST_F(RecoveryCodeStoreTest, CodesMatchBlindToCaseAndPunctuationAndPassOnce)
{
    // Four entries: the second has no normalized field, the third is already used, and the last is
    // never touched and must come back unchanged.
    database.set(kProfile, {{QStringLiteral("recoveryCodes"),
                             firestore::Array{entry(QStringLiteral("ABCD-EFGH"), false),
                                              entry(QStringLiteral("JKLM-NPQR"), false, false),
                                              entry(QStringLiteral("STUV-WXYZ"), true),
                                              entry(QStringLiteral("2345-6789"), false)}}});
    struct Case
    {
        QString input;
        QString reason;
        QString code;
        int remaining;
    };
    // The cases run in order on one stored list, so each case sees what the earlier ones used.
    // Remaining counts the unused entries after the use: once ABCD-EFGH is taken, JKLM-NPQR and
    // 2345-6789 are left, giving 2, and after JKLM-NPQR only 2345-6789 is left, giving 1. Input
    // that normalizes to seven symbols or to nothing is not_found and carries no code.
    const QList<Case> cases{
        {QStringLiteral("abcd efgh "), QStringLiteral("success"), QStringLiteral("ABCD-EFGH"), 2},
        {QStringLiteral("ABCD-EFGH"), QStringLiteral("already_used"), QStringLiteral("ABCD-EFGH"),
         0},
        {QStringLiteral("jklmnpqr"), QStringLiteral("success"), QStringLiteral("JKLM-NPQR"), 1},
        {QStringLiteral("STUV-WXYZ"), QStringLiteral("already_used"), QStringLiteral("STUV-WXYZ"),
         0},
        {QStringLiteral("2345-678"), QStringLiteral("not_found"), {}, 0},
        {QStringLiteral(" - . "), QStringLiteral("not_found"), {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        const RecoveryCheckResult result = verify(c.input);
        EXPECT_EQ(result.reason, c.reason);
        EXPECT_EQ(result.isValid, c.reason == QLatin1String("success"));
        EXPECT_EQ(result.code, c.code);
        // remainingCount is compared only for successful uses; the 0 given in the other cases is
        // never checked.
        if (result.isValid) {
            EXPECT_EQ(result.remainingCount, c.remaining);
        }
    }

    const firestore::DocumentSnapshot profile = database.get(kProfile);
    const firestore::Array stored = profile.get(QStringLiteral("recoveryCodes")).toArray();
    ASSERT_EQ(stored.size(), 4);
    EXPECT_TRUE(stored[0].toMap().value(QStringLiteral("isUsed")).toBool());
    EXPECT_EQ(stored[0].toMap().value(QStringLiteral("usedAt")).type(), Value::Type::Timestamp);
    // The entry without "normalized" is written back as it was read, now used.
    EXPECT_FALSE(stored[1].toMap().contains(QStringLiteral("normalized")));
    // The untouched entry must equal what was stored, field for field, so using one entry must not
    // rewrite the others.
    EXPECT_EQ(stored[3], entry(QStringLiteral("2345-6789"), false));
    EXPECT_EQ(profile.get(QStringLiteral("lastRecoveryCodeUsedAt")).type(), Value::Type::Timestamp);
}

TEST_F(RecoveryCodeStoreTest, AnEntryWithANullNormalizedFormIsFoundThroughItsCode)
{
    // normalized is present but null, and the entry must still match through its code field.
    database.set(kProfile,
                 {{QStringLiteral("recoveryCodes"),
                   firestore::Array{Map{{QStringLiteral("code"), QStringLiteral("ABCD-EFGH")},
                                        {QStringLiteral("normalized"), nullptr},
                                        {QStringLiteral("isUsed"), false},
                                        {QStringLiteral("usedAt"), nullptr}}}}});
    const RecoveryCheckResult result = verify(QStringLiteral("abcd-efgh"));
    EXPECT_EQ(result.reason, QStringLiteral("success"));
    EXPECT_EQ(result.code, QStringLiteral("ABCD-EFGH"));
    // The only entry is now used, so none remain.
    EXPECT_EQ(result.remainingCount, 0);
}

TEST_F(RecoveryCodeStoreTest, LegacyPinIsExactApartFromSurroundingBlanksAndSingleUse)
{
    // The legacy PIN is stored in securityPin as an integer, next to one ordinary recovery code.
    database.set(kProfile, {{QStringLiteral("securityPin"), qint64(482913)},
                            {QStringLiteral("recoveryCodes"),
                             firestore::Array{entry(QStringLiteral("ABCD-EFGH"), false)}}});
    // Unlike recovery codes, the PIN is not normalized: a dash inside it makes it unknown, while
    // blanks around it are trimmed, as the next call shows.
    EXPECT_EQ(verify(QStringLiteral("482-913")).reason, QStringLiteral("not_found"));
    const RecoveryCheckResult first = verify(QStringLiteral(" 482913 "));
    EXPECT_EQ(first.reason, QStringLiteral("success"));
    // code reports the PIN without the blanks that were typed. remainingCount is 0 even though the
    // recovery code is still unused.
    EXPECT_EQ(first.code, QStringLiteral("482913"));
    EXPECT_EQ(first.remainingCount, 0);
    EXPECT_TRUE(database.get(kProfile).get(QStringLiteral("securityPinUsed")).toBool());

    const RecoveryCheckResult again = verify(QStringLiteral("482913"));
    EXPECT_EQ(again.reason, QStringLiteral("already_used"));
    EXPECT_EQ(again.code, QStringLiteral("482913"));
    EXPECT_EQ(verify(QStringLiteral("999999")).reason, QStringLiteral("not_found"));
}

TEST_F(RecoveryCodeStoreTest, MissingProfileAndMalformedListsAreAnsweredNotRaised)
{
    // No profile document exists yet, and this gives a plain not_found rather than an error.
    EXPECT_EQ(verify(QStringLiteral("ABCD-EFGH")).reason, QStringLiteral("not_found"));

    // A string where a list is expected makes the check answer with reason error, a message and a
    // log line, instead of raising through waitFor.
    database.set(kProfile, {{QStringLiteral("recoveryCodes"), QStringLiteral("not a list")}});
    test::LogCapture log;
    const RecoveryCheckResult result = verify(QStringLiteral("ABCD-EFGH"));
    EXPECT_EQ(result.reason, QStringLiteral("error"));
    EXPECT_FALSE(result.isValid);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("verifyAndConsumeCode hatası: ")));
}

TEST_F(RecoveryCodeStoreTest, TwoConcurrentUsesOfOneCodeLetExactlyOnePass)
{
    database.set(kProfile, {{QStringLiteral("recoveryCodes"),
                             firestore::Array{entry(QStringLiteral("ABCD-EFGH"), false),
                                              entry(QStringLiteral("JKLM-NPQR"), false)}}});
    // Both start before either has finished.
    QCoro::Task<RecoveryCheckResult> one
        = RecoveryCodeService::verifyAndConsumeCode(QStringLiteral("ABCD-EFGH"), kUid);
    QCoro::Task<RecoveryCheckResult> two
        = RecoveryCodeService::verifyAndConsumeCode(QStringLiteral("abcd-efgh"), kUid);
    // The two are awaited one after the other. Which one wins is not fixed, so the reasons are
    // sorted before comparing: exactly one success and one already_used.
    const RecoveryCheckResult first = QCoro::waitFor(one);
    const RecoveryCheckResult second = QCoro::waitFor(two);
    QStringList reasons{first.reason, second.reason};
    reasons.sort();
    EXPECT_EQ(reasons, (QStringList{QStringLiteral("already_used"), QStringLiteral("success")}));
    const firestore::Array stored
        = database.get(kProfile).get(QStringLiteral("recoveryCodes")).toArray();
    // Only the contested entry is marked used; the other entry stays unused.
    EXPECT_TRUE(stored[0].toMap().value(QStringLiteral("isUsed")).toBool());
    EXPECT_FALSE(stored[1].toMap().value(QStringLiteral("isUsed")).toBool());
}
