/*
 * Runs SQLite passive checkpoints for one store file on a thread that each checkpointer owns.
 * request() sets a flag and wakes run(), which clears the flag, calls checkpoint() and clears the
 * pending mark only if no new request came in meanwhile. A busy count with its condition variable,
 * a completed counter and a test hook are process-wide and shared by every instance. The worker
 * opens its connection at its first checkpoint and closes it on that thread once the destructor
 * sets m_stopping.
 */
#include "platform/firestore/wal_checkpointer.h"

#include "platform/firestore/test_hook.h"

#include <sqlite3.h>

namespace veltora::firestore {

namespace {

std::atomic<qint64> s_completed{0};
TestHook s_beforeCheckpoint;
std::mutex s_idleMutex;
std::condition_variable s_idle;
// Number of checkpointers whose m_pending is true; guarded by s_idleMutex, not by any instance's
// m_mutex.
int s_busy = 0;

} // namespace

WalCheckpointer::WalCheckpointer(const QString &path, std::function<bool()> mayWrite)
    : m_path(path)
    , m_mayWrite(std::move(mayWrite))
    , m_thread([this] { run(); })
{
}

WalCheckpointer::~WalCheckpointer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        // Dropping the pending mark here keeps waitUntilIdle from waiting on a checkpointer that
        // is going away with a request still queued; the interrupt runs under m_mutex, so m_db
        // cannot be swapped out and closed meanwhile.
        setPending(m_pending, false);
        if (m_db)
            sqlite3_interrupt(m_db);
    }
    m_wake.notify_all();
    m_thread.join();
}

void WalCheckpointer::request()
{
    {
        std::lock_guard lock(m_mutex);
        m_requested = true;
        // A request made while a checkpoint runs sets m_requested again, so run() loops once more
        // after it.
        setPending(m_pending, true);
    }
    m_wake.notify_all();
}

std::unique_lock<std::mutex> WalCheckpointer::holdOff()
{
    return std::unique_lock(m_running);
}

void WalCheckpointer::setPending(bool &pending, bool now)
{
    // Only a change moves the shared count, so a second request before the first is served counts
    // once.
    if (pending == now)
        return;
    pending = now;
    std::lock_guard lock(s_idleMutex);
    s_busy += now ? 1 : -1;
    if (s_busy == 0)
        s_idle.notify_all();
}

void WalCheckpointer::waitUntilIdle()
{
    std::unique_lock lock(s_idleMutex);
    s_idle.wait(lock, [] { return s_busy == 0; });
}

qint64 WalCheckpointer::completed()
{
    return s_completed.load();
}

void WalCheckpointer::setBeforeCheckpoint(std::function<void()> hook)
{
    s_beforeCheckpoint.set(std::move(hook));
}

void WalCheckpointer::run()
{
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_requested || m_stopping; });
            if (m_stopping)
                break;
            m_requested = false;
        }
        checkpoint();
        std::lock_guard lock(m_mutex);
        // If request() came during checkpoint(), m_requested is still true: the mark stays set and
        // the next wait returns at once.
        if (!m_requested)
            setPending(m_pending, false);
    }
    sqlite3 *db = nullptr;
    {
        std::lock_guard lock(m_mutex);
        // Swapped under the lock so the destructor's interrupt sees either the open handle or
        // null, never a closed one.
        std::swap(db, m_db);
    }
    sqlite3_close(db);
}

void WalCheckpointer::checkpoint()
{
    s_beforeCheckpoint.run();
    // Asked before m_running is taken, so a refusal never holds up holdOff().
    if (!m_mayWrite())
        return;
    // While this is held, holdOff() waits for the copy to end.
    const std::lock_guard running(m_running);
    if (!m_db) {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(m_path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
            != SQLITE_OK) {
            sqlite3_close(db);
            return; // the store's own connection copies the log when it closes
        }
        // Closing this connection never copies: that is the store's own connection's part.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
        std::lock_guard lock(m_mutex);
        m_db = db;
    }
    {
        std::lock_guard lock(m_mutex);
        // The destructor interrupts only a connection already stored in m_db, so a stop that came
        // while the open ran is caught here instead.
        if (m_stopping)
            return;
    }
    int frames = 0;
    int copied = 0;
    // Passive: writers go on meanwhile; readers keep the frames they still read.
    const int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames,
                                             &copied);
    // Counted only when the whole log was copied: with frames 10 and copied 7, because a reader
    // still needs three frames, nothing is counted.
    if (rc == SQLITE_OK && frames > 0 && copied == frames)
        ++s_completed;
}

} // namespace veltora::firestore
