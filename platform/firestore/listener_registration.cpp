/*
 * ListenerRegistration owns one backend listener id and removes it once, on remove(), on
 * destruction or when overwritten by a move. A moved-from object keeps a null backend and id -1,
 * so it removes nothing. tiedTo also removes the listener when a context object is destroyed.
 */
#include "platform/firestore/listener_registration.h"

#include "platform/firestore/firestore_backend.h"

namespace veltora::firestore {

ListenerRegistration::ListenerRegistration(FirestoreBackend *backend, int id)
    : m_backend(backend)
    , m_id(id)
{}

ListenerRegistration::ListenerRegistration(ListenerRegistration &&other) noexcept
    : m_backend(std::move(other.m_backend))
    , m_id(other.m_id)
{
    other.m_backend = nullptr;
    other.m_id = -1;
}

ListenerRegistration &ListenerRegistration::operator=(ListenerRegistration &&other) noexcept
{
    if (this != &other) {
        // The listener this object already held is removed before taking the other's, so it is not
        // left running unowned.
        remove();
        m_backend = other.m_backend;
        m_id = other.m_id;
        other.m_backend = nullptr;
        other.m_id = -1;
    }
    return *this;
}

ListenerRegistration::~ListenerRegistration()
{
    remove();
}

void ListenerRegistration::remove()
{
    // m_backend is a QPointer, so a backend already destroyed is skipped.
    if (m_backend && m_id >= 0)
        m_backend->removeListener(m_id);
    m_backend = nullptr;
    m_id = -1;
}

bool ListenerRegistration::isActive() const
{
    return m_backend && m_id >= 0;
}

ListenerRegistration ListenerRegistration::tiedTo(FirestoreBackend *backend, int id,
                                                  QObject *context)
{
    if (context) {
        // The backend is the connection's receiver, so the connection goes away if the backend is
        // destroyed first.
        QObject::connect(context, &QObject::destroyed, backend,
                         [backend, id] { backend->removeListener(id); });
    }
    return ListenerRegistration(backend, id);
}

} // namespace veltora::firestore
