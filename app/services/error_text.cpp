#include "app/services/error_text.h"

#include "app/services/service_exception.h"
#include "platform/auth/auth_types.h"
#include "platform/firestore/firestore_exception.h"

namespace veltora::services {

QString ErrorText::of(const std::exception &error)
{
    if (const auto *db = dynamic_cast<const firestore::FirestoreException *>(&error))
        return db->text();
    if (const auto *auth = dynamic_cast<const auth::AuthException *>(&error))
        return QStringLiteral("[%1] %2").arg(auth->code(), auth->message());
    if (const auto *service = dynamic_cast<const ServiceException *>(&error))
        return service->text();
    return QString::fromUtf8(error.what());
}

} // namespace veltora::services
