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

    /// `callback` wrapped to deliver only while `context` lives; without a context it always
    /// delivers.
    template<typename Arg>
    static std::function<void(const Arg &)> guarded(QObject *context,
                                                    std::function<void(const Arg &)> callback)
    {
        const bool hasContext = context != nullptr;
        QPointer<QObject> guard(context);
        return [hasContext, guard, callback](const Arg &arg) {
            if ((!hasContext || guard) && callback)
                callback(arg);
        };
    }

    /// The registration of `backend`'s listener `id`, also removed when `context` is
    /// destroyed. Without a context the listener lives as long as its registration.
    static ListenerRegistration tiedTo(FirestoreBackend *backend, int id, QObject *context);

private:
    QPointer<FirestoreBackend> m_backend;
    int m_id = -1;
};

} // namespace veltora::firestore
