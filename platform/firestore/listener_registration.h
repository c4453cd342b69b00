#pragma once

#include <QPointer>

#include <functional>

namespace veltora::firestore {

class FirestoreBackend;

/// Owns one live listener; removing it (or destroying this object) stops deliveries.
class ListenerRegistration
{
public:
    ListenerRegistration() = default;
    ListenerRegistration(FirestoreBackend *backend, int id);
    ListenerRegistration(ListenerRegistration &&other) noexcept;
    ListenerRegistration &operator=(ListenerRegistration &&other) noexcept;
    ListenerRegistration(const ListenerRegistration &) = delete;
    ListenerRegistration &operator=(const ListenerRegistration &) = delete;
    ~ListenerRegistration();

    void remove();
    bool isActive() const;

private:
    QPointer<FirestoreBackend> m_backend;
    int m_id = -1;
};

} // namespace veltora::firestore
