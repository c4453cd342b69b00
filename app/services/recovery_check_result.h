#pragma once

#include <QString>

namespace veltora::services {

/// The answer of RecoveryCodeService::verifyAndConsumeCode.
struct RecoveryCheckResult
{
    bool isValid = false;   ///< true only with reason "success"
    QString reason;         ///< "success", "already_used", "not_found" or "error"
    QString code;           ///< with "success" and "already_used": the stored code or PIN
    int remainingCount = 0; ///< with "success": unused codes left after this use
    QString error;          ///< with "error": the failure's text
};

} // namespace veltora::services
