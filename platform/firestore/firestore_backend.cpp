#include "platform/firestore/firestore_backend.h"

namespace veltora::firestore {

void FirestoreBackend::setReachable(bool reachable)
{
    // A database that answers has the project it was asked for.
    const bool missing = reachable ? false : m_projectMissing;
    if (reachable == m_reachable && missing == m_projectMissing)
        return;
    m_reachable = reachable;
    m_projectMissing = missing;
    emit connectionChanged();
}

void FirestoreBackend::setProjectMissing(bool missing)
{
    // The database answered, so it is reachable either way.
    if (missing == m_projectMissing && m_reachable)
        return;
    m_projectMissing = missing;
    m_reachable = true;
    emit connectionChanged();
}

} // namespace veltora::firestore
