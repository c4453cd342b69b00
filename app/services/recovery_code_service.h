#pragma once

#include "app/services/recovery_check_result.h"
#include "app/services/recovery_code.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace veltora::services {

/// The single-use recovery codes of the second sign-in step, kept in `users/{uid}`
/// (`recoveryCodes`, `recoveryCodesCreatedAt`, `lastRecoveryCodeUsedAt`), and the
/// account's older single-use security PIN (`securityPin`, `securityPinUsed`).
class RecoveryCodeService
{
public:
    /// The 32 symbols of a code: A-Z without I and O, and 2-9.
    static constexpr const char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    static constexpr int kSetSize = 6;

    /// "XXXX-XXXX" from the operating system's secure random source.
    static QString generateSingleCode();
    /// Six different codes, unused, in creation order.
    static QList<RecoveryCode> generateCodeSet();
    /// Drops everything but ASCII letters and digits, then upper-cases.
    static QString normalize(const QString &text);

    /// Stores a new set in place of any earlier one and answers it. Raises when the
    /// write fails.
    static QCoro::Task<QList<RecoveryCode>> generateAndSaveNewCodes(QString uid);
    /// Accepts and consumes one code (or the legacy PIN) of the account. The read and
    /// the write run in one transaction, so a code passes at most once even when typed
    /// on two desktops at the same moment. Never raises.
    static QCoro::Task<RecoveryCheckResult> verifyAndConsumeCode(QString input, QString uid);
};

} // namespace veltora::services
