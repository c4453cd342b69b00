#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

struct sqlite3;

namespace veltora::firestore {

/// Copies a store file's write-ahead log into the file (an SQLite checkpoint) on a thread
/// of its own, through a read-write connection of its own: a commit that fills the log
/// answers without waiting for the copy, and the worker's next job does not wait for it
/// either. The copy never holds up a writer: frames that a commit adds meanwhile wait for
/// the next checkpoint.
class WalCheckpointer
{
public:
    /// `mayWrite` is asked before each checkpoint, which writes into the file: once the
    /// file is known to be damaged, nothing is copied into it.
    WalCheckpointer(const QString &path, std::function<bool()> mayWrite);
    /// Ends a checkpoint under way early and waits for the thread.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer &) = delete;
    WalCheckpointer &operator=(const WalCheckpointer &) = delete;

    /// Asks for a checkpoint and answers at once; asked while one runs, another follows.
    void request();
    /// Holds checkpoints off (waiting for one under way to end) while the lock is held:
    /// for a writer that copies the log itself because the thread fell behind.
    std::unique_lock<std::mutex> holdOff();

    /// Checkpoints of this process that copied a whole log into its file: for tests.
    static qint64 completed();
    /// Waits until no checkpointer of this process has a checkpoint asked for or under
    /// way: for benchmarks that time other work on the same disk, and for tests.
    static void waitUntilIdle();
    /// For tests: runs on the thread before each checkpoint.
    static void setBeforeCheckpoint(std::function<void()> hook);

private:
    void run();
    void checkpoint();
    /// Counts this checkpointer among the busy ones or no more.
    static void setPending(bool &pending, bool now);

    const QString m_path;
    const std::function<bool()> m_mayWrite;
    std::mutex m_mutex; ///< guards the fields below
    std::condition_variable m_wake;
    bool m_requested = false;
    bool m_pending = false; ///< asked for or under way
    bool m_stopping = false;
    sqlite3 *m_db = nullptr; ///< opened on the thread at its first checkpoint
    std::mutex m_running;    ///< held while a checkpoint copies
    std::thread m_thread;
};

} // namespace veltora::firestore
