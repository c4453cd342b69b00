#include "platform/firestore/firestore_exception.h"

namespace veltora::firestore {

FirestoreException::FirestoreException(const QString &code, const QString &message)
    : std::runtime_error((QStringLiteral("[") + code + QStringLiteral("] ") + message).toStdString())
    , m_code(code)
    , m_message(message)
{}

QString FirestoreException::text() const
{
    return QStringLiteral("[") + m_code + QStringLiteral("] ") + m_message;
}

} // namespace veltora::firestore
