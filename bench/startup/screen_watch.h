#pragma once

#include <QString>

#include <cstdint>
#include <optional>

typedef struct _XDisplay Display;

namespace veltora::bench {

/// Reads what an X server shows: a fingerprint of the whole screen, taken with XGetImage.
/// The start-up benchmark polls it to see when a program's picture is complete.
class ScreenWatch
{
public:
    ScreenWatch() = default;
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch &) = delete;
    ScreenWatch &operator=(const ScreenWatch &) = delete;

    /// Connects to `display` (e.g. ":7"); false when it cannot.
    bool open(const QString &display);
    /// A fingerprint of the screen's pixels; nothing when the picture could not be read.
    std::optional<std::uint64_t> fingerprint();

private:
    Display *m_display = nullptr;
    unsigned long m_root = 0;
    int m_width = 0;
    int m_height = 0;
};

} // namespace veltora::bench
