// Start-up benchmark: wall time from starting a program to its first frame on screen,
// for veltora_admin (the root view on the embedded store) and for a bare Qt window,
// several rounds each, taking turns. Prints both and whether the panel stays within
// twice the bare window's time, for the first start and for later ones.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 11;
constexpr int kTimeoutMs = 30000;

/// Milliseconds until the program writes the first-frame line to standard error, or
/// -1. The program is stopped afterwards.
double timeToFirstFrame(const QString &program, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    // Wake up as soon as the line arrives, not at the end of a poll interval.
    process.setReadChannel(QProcess::StandardError);
    QByteArray seen;
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    if (!process.waitForStarted(kTimeoutMs))
        return -1;
    double result = -1;
    while (clock.elapsed() < kTimeoutMs && process.state() == QProcess::Running) {
        process.waitForReadyRead(50);
        seen += process.readAllStandardError();
        if (seen.contains("first frame on screen")) {
            result = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
    }
    if (result < 0)
        std::fprintf(stderr, "%s gave no first frame; its output:\n%s\n", qPrintable(program),
                     seen.constData());
    process.kill();
    process.waitForFinished(5000);
    return result;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    if (!home.isValid())
        return 1;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const bool hasDisplay = env.contains(QStringLiteral("DISPLAY"))
                            || env.contains(QStringLiteral("WAYLAND_DISPLAY"))
                            || env.contains(QStringLiteral("QT_QPA_PLATFORM"));
    if (!hasDisplay)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("veltora.engine.debug=true"));
    // A fresh embedded store and no cloud project: what a first start sees.
    env.insert(QStringLiteral("VELTORA_SETTINGS_FILE"),
               home.filePath(QStringLiteral("settings.ini")));

    // Round 0 is the very first start: the store is created. Later rounds start on
    // the store that is there, as every start after the first does.
    env.insert(QStringLiteral("VELTORA_DATA_DIR"), home.filePath(QStringLiteral("data")));
    std::vector<double> panel;
    std::vector<double> bare;
    for (int round = 0; round < kRounds; ++round) {
        const double p = timeToFirstFrame(QStringLiteral(PANEL_PROGRAM), env);
        const double b = timeToFirstFrame(QStringLiteral(BARE_PROGRAM), env);
        if (p < 0 || b < 0)
            return 1;
        panel.push_back(p);
        bare.push_back(b);
    }

    const double bareMedian = median(bare);
    const double laterMedian = median(std::vector<double>(panel.begin() + 1, panel.end()));
    const QString platform = env.value(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("default"));
    std::printf("start-up to first frame on screen (%d rounds, platform %s)\n", kRounds,
                qPrintable(platform));
    std::printf("  bare Qt window:               median %6.1f ms\n", bareMedian);
    std::printf("  veltora_admin, first start:          %6.1f ms (ratio %.2f, new store)\n",
                panel.front(), panel.front() / bareMedian);
    std::printf("  veltora_admin, later starts:  median %6.1f ms (ratio %.2f)\n", laterMedian,
                laterMedian / bareMedian);
    const bool within = laterMedian <= 2.0 * bareMedian && panel.front() <= 2.0 * bareMedian;
    std::printf("  budget: at most 2.00 x the bare window: %s\n",
                within ? "within" : "OVER");
    return 0;
}
