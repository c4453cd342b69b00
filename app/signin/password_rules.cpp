/*
 * Checks a candidate password against five content rules and one match rule. It produces both the
 * live checklist shown while typing and the single blocking message used at save. Each content
 * check trims the text and scans its UTF-16 code units through the shared any helper. evaluate
 * maps each check to a three-state look, and saveError walks the same checks in list order and
 * returns the first failure.
 */
#include "app/signin/password_rules.h"

#include <algorithm>

namespace veltora::signin {

namespace {

template<typename Pred>
bool any(const QString &text, Pred pred)
{
    // The raw code unit is passed on, so a character outside the Basic Multilingual Plane is seen
    // as two surrogates and matches none of the ranges or sets below.
    return std::any_of(text.cbegin(), text.cend(), [&pred](QChar c) { return pred(c.unicode()); });
}

bool inRange(char16_t c, char16_t first, char16_t last)
{
    return c >= first && c <= last;
}

} // namespace

bool PasswordRules::hasLength(const QString &password)
{
    // Length is counted after trimming: "  abc1234  " has 11 units but trims to 7, so it fails the
    // minimum of 8.
    return password.trimmed().size() >= kMinimumLength;
}

bool PasswordRules::hasUpper(const QString &password)
{
    static const QString turkish = QStringLiteral("ÇĞİÖŞÜ");
    return any(password.trimmed(),
               [](char16_t c) { return inRange(c, u'A', u'Z') || turkish.contains(QChar(c)); });
}

bool PasswordRules::hasLower(const QString &password)
{
    static const QString turkish = QStringLiteral("çğıöşü");
    return any(password.trimmed(),
               [](char16_t c) { return inRange(c, u'a', u'z') || turkish.contains(QChar(c)); });
}

bool PasswordRules::hasDigit(const QString &password)
{
    return any(password.trimmed(), [](char16_t c) { return inRange(c, u'0', u'9'); });
}

bool PasswordRules::hasSpecial(const QString &password)
{
    static const QString signs = QStringLiteral("!@#$%^&*(),.?:{}|<>_-+=\\/[]~\"`");
    return any(password.trimmed(), [](char16_t c) { return signs.contains(QChar(c)); });
}

QList<PasswordRules::Rule> PasswordRules::evaluate(const QString &password,
                                                   const QString &repetition)
{
    // Neutral wins over met, so with an empty password every content rule shows Neutral whatever
    // its check returns.
    const auto look = [](bool neutral, bool met) {
        return neutral ? Look::Neutral : (met ? Look::Met : Look::NotMet);
    };
    // Rule 6 has its own neutral test. Password "Abc1!xyz" with an empty repetition is Neutral,
    // and with "Abc1!xy" it is NotMet. This comparison is untrimmed, while saveError trims both
    // fields.
    const bool noPassword = password.isEmpty();
    return {
        {QStringLiteral("En az 8 karakter"), look(noPassword, hasLength(password))},
        {QStringLiteral("En az 1 büyük harf (A-Z)"), look(noPassword, hasUpper(password))},
        {QStringLiteral("En az 1 küçük harf (a-z)"), look(noPassword, hasLower(password))},
        {QStringLiteral("En az 1 rakam (0-9)"), look(noPassword, hasDigit(password))},
        {QStringLiteral("En az 1 özel karakter (!@#$...)"), look(noPassword, hasSpecial(password))},
        {QStringLiteral("Şifreler eşleşiyor"),
         look(repetition.isEmpty(), !noPassword && password == repetition)},
    };
}

bool PasswordRules::allMet(const QList<Rule> &rules)
{
    return std::all_of(rules.cbegin(), rules.cend(),
                       [](const Rule &rule) { return rule.look == Look::Met; });
}

std::optional<QString> PasswordRules::saveError(const QString &password, const QString &repetition)
{
    // The checks run in the same order as the live list, so the message names the topmost rule
    // still failing.
    if (!hasLength(password))
        return QStringLiteral("Şifreniz en az 8 karakter olmalıdır!");
    if (!hasUpper(password))
        return QStringLiteral("Şifreniz en az bir büyük harf (A-Z) içermelidir!");
    if (!hasLower(password))
        return QStringLiteral("Şifreniz en az bir küçük harf (a-z) içermelidir!");
    if (!hasDigit(password))
        return QStringLiteral("Şifreniz en az bir rakam (0-9) içermelidir!");
    if (!hasSpecial(password))
        return QStringLiteral("Şifreniz en az bir özel karakter (!@#$%...) içermelidir!");
    if (password.trimmed() != repetition.trimmed())
        return QStringLiteral("Girdiğiniz şifreler birbiriyle eşleşmiyor!");
    return std::nullopt;
}

} // namespace veltora::signin
