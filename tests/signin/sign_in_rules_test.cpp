/*
 * Table-driven tests for the sign-in's pure rules, with no screen shown: password rules and their
 * live checklist, version comparison for the update offer, the messages shown for auth error
 * codes, which second-step entries are worth checking, whether a mailed code matches its stored
 * request, the shape of drawn codes and session ids, and masking of codes in audit text. Each test
 * builds a table of cases, feeds each case to one static function and tags any failure with the
 * case's name or input.
 */
#include "app/signin/audit_log_entry.h"
#include "app/signin/login_screen.h"
#include "app/signin/password_rules.h"
#include "app/signin/update_check.h"

#include "app/services/email_otp_service.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace veltora;
using namespace veltora::signin;
using Look = signin::PasswordRules::Look;

namespace {

// Expected texts are compared exactly, so a change of wording in the rules must be made here as
// well.
const QString kLength = QStringLiteral("Şifreniz en az 8 karakter olmalıdır!");
const QString kUpper = QStringLiteral("Şifreniz en az bir büyük harf (A-Z) içermelidir!");
const QString kLower = QStringLiteral("Şifreniz en az bir küçük harf (a-z) içermelidir!");
const QString kDigit = QStringLiteral("Şifreniz en az bir rakam (0-9) içermelidir!");
const QString kSpecial = QStringLiteral("Şifreniz en az bir özel karakter (!@#$%...) "
                                        "içermelidir!");
const QString kMatch = QStringLiteral("Girdiğiniz şifreler birbiriyle eşleşmiyor!");

} // namespace

// saveError gives the first unmet rule in the order length, capital, small letter, digit, special,
// match, and nothing when all are met: "both empty" fails every rule but answers kLength, and
// "sifrem12!" lacks only a capital and answers kUpper.
TEST(PasswordRulesTest, SaveAnswersTheFirstRuleNotMet)
{
    struct Case
    {
        const char *name;
        QString password;
        QString repetition;
        QString error; ///< empty: may be saved
    };
    // The table shows which characters count: Ş and İ count as capitals and ı as a small letter, Ä
    // and Â as neither; backslash, backtick and double quote are special, while semicolon,
    // apostrophe, blank and € are not; "Aa1!    " is refused on length because blanks are trimmed
    // first, and "Ab1!😀😀" passes as 4 + 2×2 = 8 UTF-16 units although it has only 6 code points.
    const Case cases[] = {
        {"nine characters of every kind", "Sifrem12!", "Sifrem12!", {}},
        {"all lower case", "sifrem12!", "sifrem12!", kUpper},
        {"only capital is Ş", "şifrem12!Ş", "şifrem12!Ş", {}},
        {"only capital is İ", "İstanbul1!", "İstanbul1!", {}},
        {"only small letter is ı", "KAPI1234ı!", "KAPI1234ı!", {}},
        {"other letters count as neither", "ÄÂÄÂÄÂ1!", "ÄÂÄÂÄÂ1!", kUpper},
        {"no small letter", "SIFREM12!", "SIFREM12!", kLower},
        {"no digit", "Sifremiz!", "Sifremiz!", kDigit},
        {"semicolon is no special", "Sifrem12;", "Sifrem12;", kSpecial},
        {"apostrophe is no special", "Sifrem12'", "Sifrem12'", kSpecial},
        {"blank is no special", "Sifrem 12", "Sifrem 12", kSpecial},
        {"non-ASCII sign is no special", "Sifrem12€", "Sifrem12€", kSpecial},
        {"backslash is special", "Sifrem12\\", "Sifrem12\\", {}},
        {"backtick is special", "Sifrem12`", "Sifrem12`", {}},
        {"double quote is special", "Sifrem12\"", "Sifrem12\"", {}},
        {"both empty", "", "", kLength},
        {"seven characters", "Sifr12!", "Sifr12!", kLength},
        // The rules test what will be stored: surrounding blanks do not count.
        {"short password padded with blanks", "Aa1!    ", "Aa1!    ", kLength},
        {"padding hides no rule", "  Sifrem12!  ", "Sifrem12!", {}},
        {"repetition differs", "Sifrem12!", "Sifrem12?", kMatch},
        {"repetition differs only in blanks", "Sifrem12!", " Sifrem12! ", {}},
        {"length counts UTF-16 code units", QStringLiteral("Ab1!😀😀"), QStringLiteral("Ab1!😀😀"), {}},
    };
    for (const Case &c : cases) {
        const std::optional<QString> error = signin::PasswordRules::saveError(c.password,
                                                                              c.repetition);
        // value_or maps "may be saved" to an empty string, so it compares equal to a case's empty
        // error.
        EXPECT_EQ(error.value_or(QString()), c.error) << c.name;
    }
}

// evaluate always gives six rules in a fixed order; a rule about an empty field stays Neutral, so
// "abc" with no repetition gives X,X,M,X,X,N. Unlike saveError, the match item compares untrimmed
// text: "Sifrem12! " is NotMet here though saving accepts it.
TEST(PasswordRulesTest, LiveListFollowsEachFieldAsTyped)
{
    struct Case
    {
        const char *name;
        QString password;
        QString repetition;
        QList<Look> looks;
    };
    const Look N = Look::Neutral, M = Look::Met, X = Look::NotMet;
    const Case cases[] = {
        {"both empty", "", "", {N, N, N, N, N, N}},
        {"password only", "abc", "", {X, X, M, X, X, N}},
        {"repetition only", "", "abc", {N, N, N, N, N, X}},
        {"everything met", "Sifrem12!", "Sifrem12!", {M, M, M, M, M, M}},
        {"blanks differ: no match in the list", "Sifrem12!", "Sifrem12! ", {M, M, M, M, M, X}},
        {"only blanks typed", "   ", "   ", {X, X, X, X, X, M}},
    };
    for (const Case &c : cases) {
        const QList<signin::PasswordRules::Rule> rules
            = signin::PasswordRules::evaluate(c.password, c.repetition);
        // ASSERT rather than EXPECT, since the look list below is compared against exactly six
        // entries.
        ASSERT_EQ(rules.size(), 6);
        QList<Look> looks;
        for (const signin::PasswordRules::Rule &rule : rules)
            looks.append(rule.look);
        EXPECT_EQ(looks, c.looks) << c.name;
        // allMet is expected true exactly when all six looks are Met.
        EXPECT_EQ(signin::PasswordRules::allMet(rules), c.looks == QList<Look>(6, M)) << c.name;
    }
    // The list texts do not depend on input, so empty input is enough to check them in order.
    const QList<signin::PasswordRules::Rule> rules = signin::PasswordRules::evaluate({}, {});
    const QStringList texts{QStringLiteral("En az 8 karakter"),
                            QStringLiteral("En az 1 büyük harf (A-Z)"),
                            QStringLiteral("En az 1 küçük harf (a-z)"),
                            QStringLiteral("En az 1 rakam (0-9)"),
                            QStringLiteral("En az 1 özel karakter (!@#$...)"),
                            QStringLiteral("Şifreler eşleşiyor")};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(rules.at(i).listText, texts.at(i));
}

TEST(UpdateCheckTest, VersionComparison)
{
    struct Case
    {
        const char *offered;
        bool higher;
    };
    const Case cases[] = {
        {"1.0.6", true},    {"v1.0.6", true},      {"1.1", true},
        {"2", true},        {"1.0.5+6", true},     {"1.0.10", true},
        {"1.0.5", false},   {"1.0.5-beta", false}, {"1.0.5.9", false},
        {"1.0.4", false},   {"0.9.9", false},      {"yeni sürüm", false},
        {"", false},        {"1..6", true},        {"1.0.99999999999999999999", false},
        {"01.00.06", true}, {"1.0.6.0.0", true},   {"...", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(signin::UpdateCheck::isVersionHigher(QString::fromUtf8(c.offered)), c.higher)
            << c.offered;
    }
    // Every case above depends on this built-in version.
    EXPECT_EQ(signin::UpdateCheck::builtInVersion(), QStringLiteral("1.0.5"));
}

// Four credential and internal codes show the same message; an unknown code shows it only for the
// exact text "An internal error has occurred." ("An INTERNAL ERROR" gets the generic prefix), and
// an empty message falls back to the code itself.
TEST(LoginScreenRulesTest, AuthenticationErrorMessages)
{
    const QString wrong = QStringLiteral(
        "E-posta adresi veya şifre hatalı. Lütfen girdiğiniz bilgileri kontrol ediniz.");
    struct Case
    {
        const char *code;
        const char *message;
        QString shown;
    };
    const Case cases[] = {
        {"user-not-found", "no account", wrong},
        {"wrong-password", "bad", wrong},
        {"invalid-credential", "", wrong},
        {"internal-error", "boom", wrong},
        {"invalid-email", "x", QStringLiteral("Geçersiz e-posta adresi biçimi.")},
        {"user-disabled", "x", QStringLiteral("Yönetici hesabı devre dışı bırakılmış.")},
        {"too-many-requests", "x",
         QStringLiteral("Çok fazla hatalı deneme. Lütfen biraz bekleyin.")},
        {"unknown", "An internal error has occurred.", wrong},
        {"unknown", "An INTERNAL ERROR", QStringLiteral("Giriş hatası: An INTERNAL ERROR")},
        {"network-request-failed", "no network", QStringLiteral("Giriş hatası: no network")},
        {"network-request-failed", "", QStringLiteral("Giriş hatası: network-request-failed")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(signin::LoginScreen::authErrorMessage(QString::fromUtf8(c.code),
                                                        QString::fromUtf8(c.message)),
                  c.shown)
            << c.code << " / " << c.message;
    }
}

// Six-character entries pass, including six Turkish capitals; eight letters or digits pass with
// blanks, dots, dashes and underscores ignored ("AB.CD-23_45"), while seven, nine, "ÇĞIÖŞÜ12" and
// empty input do not.
TEST(LoginScreenRulesTest, SecondStepEntriesWorthChecking)
{
    struct Case
    {
        const char *entry;
        bool checked;
    };
    const Case cases[] = {
        {"123456", true},      {"12345", false},    {"1234567", false},    {"ABCD-2345", true},
        {"abcd2345", true},    {"ABCD 2345", true}, {"AB.CD-23_45", true}, {"ABCD-234", false},
        {"ABCD-23456", false}, {"ÇĞIÖŞÜ", true},    {"ÇĞIÖŞÜ12", false},   {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(signin::LoginScreen::isCheckableEntry(QString::fromUtf8(c.entry)), c.checked)
            << c.entry;
}

// mailedCodeMatches needs the typed code's hash to equal codeHash and createdAt, as ISO text, to
// be at most 300 s before now: 300 s passes, 300.5 s fails; a missing, unreadable or numeric time,
// or a missing hash, never matches.
TEST(LoginScreenRulesTest, MailedCodeMatchesOnlyTheStoredCodeWithinFiveMinutes)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString hash = services::EmailOtpService::hashLoginCode(QStringLiteral("482913"));
    // The hash is computed once, so this check keeps every case built from that same code.
    const auto request = [&hash](const QString &code, const firestore::Value &createdAt) {
        EXPECT_EQ(code, QStringLiteral("482913"));
        return firestore::Map{
            {QStringLiteral("codeHash"), hash},
            {QStringLiteral("createdAt"), createdAt},
        };
    };
    // Times are taken back from the same `now` handed to mailedCodeMatches, so the limit cases do
    // not move with the clock while the test runs.
    const auto at = [&now](int secondsAgo) {
        return firestore::Value(now.addSecs(-secondsAgo).toString(Qt::ISODateWithMs));
    };
    struct Case
    {
        const char *name;
        firestore::Map request;
        QString typed;
        bool matches;
    };
    const Case cases[] = {
        {"fresh", request("482913", at(10)), "482913", true},
        {"five minutes to the second", request("482913", at(300)), "482913", true},
        {"a second too late", request("482913", at(301)), "482913", false},
        {"half a second too late",
         request("482913", firestore::Value(now.addMSecs(-300500).toString(Qt::ISODateWithMs))),
         "482913", false},
        {"other code", request("482913", at(10)), "482914", false},
        {"no creation time", request("482913", firestore::Value()), "482913", false},
        {"unreadable creation time", request("482913", firestore::Value("dün")), "482913", false},
        {"creation time as number", request("482913", firestore::Value(qint64(5))), "482913", false},
        {"no hash", firestore::Map{{QStringLiteral("createdAt"), at(10)}}, "482913", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(signin::LoginScreen::mailedCodeMatches(c.request, c.typed, now), c.matches)
            << c.name;
}

TEST(LoginScreenRulesTest, DrawnCodesAndSessionIdsHaveTheirShape)
{
    // Six digits with no leading zero.
    const QRegularExpression code(QStringLiteral("^[1-9][0-9]{5}$"));
    // A lowercase version-4 UUID whose variant digit is 8, 9, a or b.
    const QRegularExpression uuid(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    QSet<QString> ids;
    for (int i = 0; i < 500; ++i) {
        const QString drawn = signin::LoginScreen::drawSignInCode();
        EXPECT_TRUE(code.match(drawn).hasMatch()) << drawn.toStdString();
        const QString id = signin::LoginScreen::drawQrSessionId();
        EXPECT_TRUE(uuid.match(id).hasMatch()) << id.toStdString();
        ids.insert(id);
    }
    // The set holds only distinct ids, so 500 entries means no draw repeated.
    EXPECT_EQ(ids.size(), 500);
}

// maskCode keeps the last two characters and the dash and stars the rest ("482913" becomes
// "****13"), while a four-character code is starred completely and an empty one stays empty.
TEST(LoginScreenRulesTest, AuditDescriptionsHoldCodesMasked)
{
    const QList<QPair<QString, QString>> cases{
        {QStringLiteral("ABCD-2345"), QStringLiteral("****-**45")},
        {QStringLiteral("482913"), QStringLiteral("****13")},
        {QStringLiteral("1234"), QStringLiteral("****")},
        {QString(), QString()},
    };
    for (const auto &[code, masked] : cases)
        EXPECT_EQ(signin::AuditLogEntry::maskCode(code), masked) << code.toStdString();
}
