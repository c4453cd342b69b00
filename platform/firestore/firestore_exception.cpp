#include "platform/firestore/firestore_exception.h"

#include <QRegularExpression>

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

bool FirestoreException::isMissingProject() const
{
    // "The project p does not exist or it does not contain an active ... database",
    // "The database (default) does not exist for project p", "Permission denied on
    // resource project p." (an id no project has), "Cloud Firestore API has not been used
    // in project p before or it is disabled".
    static const QRegularExpression missing(
        QStringLiteral("^The (project \\S+|database \\S+) does not exist"));
    static const QRegularExpression refused(
        QStringLiteral("^Permission denied on resource project |API has not been used in "
                       "project \\S+ before or it is disabled"));
    if (m_code == QLatin1String("not-found"))
        return missing.match(m_message).hasMatch();
    if (m_code == QLatin1String("permission-denied"))
        return refused.match(m_message).hasMatch();
    return false;
}

} // namespace veltora::firestore
