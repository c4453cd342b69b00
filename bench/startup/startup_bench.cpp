// Start-up benchmark: from starting a program to its sign-in screen, for veltora_admin (the
// root view on the embedded store) and for a bare Qt window of the same size, taking turns.
// Under one Xvfb of its own it measures from the X server's side: the time of the first
// complete picture, the first one that then stays unchanged for 300 ms, read by polling the
// screen. Beside it the programs' own first-frame line, on X11 and on the offscreen
// platform, and the peak resident memory at the sign-in screen. Prints the figures, the
// median of the pairwise ratios and whether the budgets hold; bench/record-startup copies
// them into the README. `bench_startup [PROGRAM]` measures another build of the panel.

#include "bench/startup/screen_watch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using veltora::bench::ScreenWatch;

namespace {

constexpr int kRounds = 20;
constexpr int kTimeoutMs = 30000;
constexpr int kStableMs = 300;
const QByteArray kFirstFrameLine = "first frame on screen";

struct Run
{
    double firstFrameMs = -1;
    double pictureMs = -1; // X11 only
    double peakMb = -1;
};

/// The peak resident memory of a running process in MB, or -1.
double peakMb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

/// Starts `program` and waits for its first-frame line and, with a screen to watch, for its
/// first picture that stays unchanged for kStableMs; stops it then.
std::optional<Run> runOnce(const QString &program, const QProcessEnvironment &env,
                           ScreenWatch *screen, std::uint64_t blank)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setReadChannel(QProcess::StandardError);
    QByteArray seen;
    Run run;
    std::uint64_t shown = blank;
    double changedAt = 0;
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    if (!process.waitForStarted(kTimeoutMs))
        return std::nullopt;
    while (clock.elapsed() < kTimeoutMs && process.state() == QProcess::Running) {
        // Between two looks at the screen a short pause: the X server serves one client at a
        // time, and a look that never pauses would hold the program's drawing up.
        process.waitForReadyRead(screen ? 2 : 20);
        const double now = double(clock.nsecsElapsed()) / 1e6;
        seen += process.readAllStandardError();
        if (run.firstFrameMs < 0 && seen.contains(kFirstFrameLine))
            run.firstFrameMs = now;
        if (!screen) {
            if (run.firstFrameMs >= 0)
                break;
            continue;
        }
        const std::optional<std::uint64_t> picture = screen->fingerprint();
        if (!picture)
            continue;
        const double at = double(clock.nsecsElapsed()) / 1e6;
        if (*picture != shown) {
            shown = *picture;
            changedAt = at;
        } else if (shown != blank && at - changedAt >= kStableMs && run.firstFrameMs >= 0) {
            run.pictureMs = changedAt;
            break;
        }
    }
    run.peakMb = peakMb(process.processId());
    process.kill();
    process.waitForFinished(5000);
    const bool complete = run.firstFrameMs >= 0 && (!screen || run.pictureMs >= 0);
    if (!complete) {
        std::fprintf(stderr, "%s showed no complete first picture; its output:\n%s\n",
                     qPrintable(program), seen.constData());
        return std::nullopt;
    }
    return run;
}

struct Figures
{
    std::vector<double> values;

    double median() const
    {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
    QString text() const
    {
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        return QStringLiteral("%1 ms [%2–%3]")
            .arg(median(), 0, 'f', 1)
            .arg(*low, 0, 'f', 1)
            .arg(*high, 0, 'f', 1);
    }
};

Figures ratios(const Figures &panel, const Figures &bare)
{
    Figures result;
    for (size_t i = 0; i < panel.values.size(); ++i)
        result.values.push_back(panel.values[i] / bare.values[i]);
    return result;
}

struct Series
{
    Figures panelFrame, bareFrame, panelPicture, barePicture, panelPeak, barePeak;
};

/// kRounds pairs, bare window first, after one pair that is not counted (the panel's first
/// start creates its store).
QString panelProgram = QStringLiteral(PANEL_PROGRAM);

std::optional<Series> measure(const QProcessEnvironment &env, ScreenWatch *screen,
                              std::uint64_t blank)
{
    Series series;
    for (int round = -1; round < kRounds; ++round) {
        const std::optional<Run> bare = runOnce(QStringLiteral(BARE_PROGRAM), env, screen, blank);
        const std::optional<Run> panel = runOnce(panelProgram, env, screen, blank);
        if (!bare || !panel)
            return std::nullopt;
        if (round < 0)
            continue;
        series.bareFrame.values.push_back(bare->firstFrameMs);
        series.panelFrame.values.push_back(panel->firstFrameMs);
        series.barePicture.values.push_back(bare->pictureMs);
        series.panelPicture.values.push_back(panel->pictureMs);
        series.barePeak.values.push_back(bare->peakMb);
        series.panelPeak.values.push_back(panel->peakMb);
    }
    return series;
}

/// An X server of our own for the whole run; stopped by its process id at the end.
class VirtualScreen
{
public:
    ~VirtualScreen()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            m_server.waitForFinished(5000);
        }
    }
    std::optional<QString> start()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty())
            return std::nullopt;
        m_server.setStandardErrorFile(QProcess::nullDevice());
        // The window (1280x720 at 10,10) and a margin; the display number comes on stdout.
        m_server.start(program, {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                 QStringLiteral("-screen"), QStringLiteral("0"),
                                 QStringLiteral("1300x740x24"), QStringLiteral("-nolisten"),
                                 QStringLiteral("tcp"), QStringLiteral("-br")});
        QByteArray number;
        QElapsedTimer clock;
        clock.start();
        while (!number.contains('\n') && clock.elapsed() < 10000) {
            if (!m_server.waitForReadyRead(10000))
                break;
            number += m_server.readAllStandardOutput();
        }
        if (!number.contains('\n'))
            return std::nullopt;
        return QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    }

private:
    QProcess m_server;
};

QProcessEnvironment childEnvironment(const QTemporaryDir &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("veltora.engine.debug=true"));
    // No cloud project and a store of its own: the start every embedded setup sees.
    env.insert(QStringLiteral("VELTORA_SETTINGS_FILE"),
               home.filePath(QStringLiteral("settings.ini")));
    env.insert(QStringLiteral("VELTORA_DATA_DIR"), home.filePath(QStringLiteral("data")));
    return env;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    const QProcessEnvironment base = childEnvironment(home);
    if (argc > 1)
        panelProgram = QString::fromLocal8Bit(argv[1]);

    VirtualScreen server;
    const std::optional<QString> display = server.start();
    ScreenWatch screen;
    const bool watching = display && screen.open(*display);
    std::printf("start-up to the sign-in screen: medians [fastest–slowest] of %d runs each, "
                "alternating bare Qt window and panel (1280x720), after one pair not counted%s\n",
                kRounds,
                !watching              ? ""
                : screen.sharesMemory() ? "; the screen read through shared memory"
                                        : "; the screen read over the X connection");

    std::optional<Series> x11;
    if (watching) {
        QProcessEnvironment env = base;
        env.insert(QStringLiteral("DISPLAY"), *display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        const std::optional<std::uint64_t> blank = screen.fingerprint();
        if (blank)
            x11 = measure(env, &screen, *blank);
        if (!x11)
            return 1;
    } else {
        std::printf("X11: no Xvfb to start; only the offscreen figures\n");
    }

    QProcessEnvironment offscreenEnv = base;
    offscreenEnv.remove(QStringLiteral("DISPLAY"));
    offscreenEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const std::optional<Series> offscreen = measure(offscreenEnv, nullptr, 0);
    if (!offscreen)
        return 1;

    bool pictureWithin = true;
    bool memoryWithin = true;
    if (x11) {
        const Figures pictureRatio = ratios(x11->panelPicture, x11->barePicture);
        const Figures frameRatio = ratios(x11->panelFrame, x11->bareFrame);
        std::printf("X11 first complete picture: bare %s, panel %s, ratio %.2f\n",
                    qPrintable(x11->barePicture.text()), qPrintable(x11->panelPicture.text()),
                    pictureRatio.median());
        std::printf("X11 first-frame line: bare %s, panel %s, ratio %.2f\n",
                    qPrintable(x11->bareFrame.text()), qPrintable(x11->panelFrame.text()),
                    frameRatio.median());
        const double bareMb = x11->barePeak.median();
        const double panelMb = x11->panelPeak.median();
        const double memoryBudget = 1.5 * bareMb + 20;
        std::printf("X11 peak memory at the sign-in screen: bare %.1f MB, panel %.1f MB, "
                    "budget %.1f MB\n",
                    bareMb, panelMb, memoryBudget);
        pictureWithin = pictureRatio.median() <= 2.0;
        memoryWithin = panelMb <= memoryBudget;
    }
    const Figures offscreenRatio = ratios(offscreen->panelFrame, offscreen->bareFrame);
    std::printf("offscreen first-frame line: bare %s, panel %s, ratio %.2f\n",
                qPrintable(offscreen->bareFrame.text()), qPrintable(offscreen->panelFrame.text()),
                offscreenRatio.median());
    std::printf("offscreen peak memory at the first frame: bare %.1f MB, panel %.1f MB\n",
                offscreen->barePeak.median(), offscreen->panelPeak.median());
    if (x11) {
        std::printf("budget, first complete picture at most 2x the bare window's: %s\n",
                    pictureWithin ? "within" : "OVER");
        std::printf("budget, peak memory at most 1.5x the bare window's + 20 MB: %s\n",
                    memoryWithin ? "within" : "OVER");
    }
    return 0;
}
