/*
 * Writes audit entries to their collection. add() awaits the database write and raises its
 * failure. record() starts add() without awaiting it and only logs a failure.
 */
#include "app/signin/audit_log_store.h"

#include "app/services/backends.h"
#include "app/services/error_text.h"
#include "platform/firestore/firestore.h"

#include <QDebug>

namespace veltora::signin {

QCoro::Task<void> AuditLogStore::add(AuditLogEntry entry)
{
    const firestore::Map fields = entry.toMap();
    // A named task: GCC 12 destroys temporaries of a co_await expression twice.
    auto adding = services::Backends::database().collection(AuditLogEntry::kCollection).add(fields);
    co_await adding;
}

void AuditLogStore::record(const AuditLogEntry &entry)
{
    // The lambda captures nothing and takes the entry by value, so the coroutine frame keeps its
    // own copy after the lambda object and the caller's reference are gone.
    [](AuditLogEntry entry) -> QCoro::Task<void> {
        try {
            auto adding = add(entry);
            co_await adding;
        } catch (const std::exception &e) {
            qDebug().noquote() << "Audit log kaydı atılamadı: " + services::ErrorText::of(e);
        }
    }(entry);
}

} // namespace veltora::signin
