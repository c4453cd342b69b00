#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

typedef struct _XDisplay Display;

namespace veltora::bench {

/// Reads what an X server shows: a fingerprint of the whole screen. The start-up benchmark
/// polls it to see when a program's picture is complete. The X server serves one client at
/// a time, so a look must cost it little: with the shared-memory extension the server
/// copies the screen into memory both sides share (well under a millisecond for the
/// benchmark's screen) instead of sending its 3.8 MB over the socket (about 3.5 ms, during
/// which the measured program's requests wait).
class ScreenWatch
{
public:
    ScreenWatch();
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch &) = delete;
    ScreenWatch &operator=(const ScreenWatch &) = delete;

    /// Connects to `display` (e.g. ":7"); false when it cannot.
    bool open(const QString &display);
    /// A fingerprint of the screen's pixels; nothing when the picture could not be read.
    std::optional<std::uint64_t> fingerprint();
    /// Whether the screen is read through shared memory (else over the connection).
    bool sharesMemory() const;

private:
    struct Shared;

    Display *m_display = nullptr;
    unsigned long m_root = 0;
    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<Shared> m_shared;
};

} // namespace veltora::bench
