#pragma once

#include "app/signin/audit_log_entry.h"

#include <QCoroTask>

namespace veltora::signin {

/// The sign-in audit records (`admin_audit_logs`): added once, never changed.
class AuditLogStore
{
public:
    /// Adds the record; raises what the database raised, unavailable without one.
    static QCoro::Task<void> add(AuditLogEntry entry);
    /// Adds the record without anybody waiting for it; a failure is logged.
    static void record(const AuditLogEntry &entry);
};

} // namespace veltora::signin
