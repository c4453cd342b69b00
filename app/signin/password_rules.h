#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace veltora::signin {

/// The six rules of a permanent staff password. Rules 1 to 5 are tested on the password
/// as it will be stored, with surrounding white space removed, so that the live list and
/// the save agree with what is set. Characters count as UTF-16 code units.
class PasswordRules
{
public:
    enum class Look { Neutral, Met, NotMet };

    struct Rule
    {
        QString listText;
        Look look = Look::Neutral;
    };

    static constexpr int kMinimumLength = 8;

    static bool hasLength(const QString &password);
    /// A to Z or one of Ç Ğ İ Ö Ş Ü.
    static bool hasUpper(const QString &password);
    /// a to z or one of ç ğ ı ö ş ü.
    static bool hasLower(const QString &password);
    static bool hasDigit(const QString &password);
    /// One of the 30 signs !@#$%^&*(),.?:{}|<>_-+=\/[]~"` (no apostrophe, semicolon or
    /// blank, nothing outside ASCII).
    static bool hasSpecial(const QString &password);

    /// The live list in its order: rules 1 to 5 follow the new-password field and are
    /// neutral while it is empty; rule 6 follows the repetition field and is met when the
    /// new password is not empty and both hold the same text as typed.
    static QList<Rule> evaluate(const QString &password, const QString &repetition);
    static bool allMet(const QList<Rule> &rules);

    /// The save message of the first rule not met, or nothing when the password may be
    /// saved. At saving the two fields are compared with surrounding white space removed.
    static std::optional<QString> saveError(const QString &password, const QString &repetition);
};

} // namespace veltora::signin
