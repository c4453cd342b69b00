#pragma once

#include <QMutex>
#include <QMutexLocker>

#include <functional>

namespace veltora::firestore {

/// A function that tests have run on one of the store's threads at a given step (before a
/// check of the whole file, before a copy of the log): set and run from any thread.
class TestHook
{
public:
    void set(std::function<void()> hook)
    {
        QMutexLocker lock(&m_mutex);
        m_hook = std::move(hook);
    }
    /// Runs the hook, if one is set, outside the lock: it may set another.
    void run()
    {
        std::function<void()> hook;
        {
            QMutexLocker lock(&m_mutex);
            hook = m_hook;
        }
        if (hook)
            hook();
    }

private:
    QMutex m_mutex;
    std::function<void()> m_hook;
};

} // namespace veltora::firestore
