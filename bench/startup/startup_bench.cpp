// Start-up benchmark: wall time from starting a program to its first frame on screen,
// for veltora_admin (the root view) and for a bare Qt window, several rounds each.
// Prints both and whether the panel stays within twice the bare window's time.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 5;
constexpr int kTimeoutMs = 30000;

/// Milliseconds until the program writes the first-frame line to standard error, or
/// -1. The program is stopped afterwards.
double timeToFirstFrame(const QString &program, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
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

    std::vector<double> panel;
    std::vector<double> bare;
    for (int round = 0; round < kRounds; ++round) {
        QTemporaryDir data(home.filePath(QStringLiteral("data-XXXXXX")));
        QProcessEnvironment roundEnv = env;
        roundEnv.insert(QStringLiteral("VELTORA_DATA_DIR"), data.path());
        const double p = timeToFirstFrame(QStringLiteral(PANEL_PROGRAM), roundEnv);
        const double b = timeToFirstFrame(QStringLiteral(BARE_PROGRAM), roundEnv);
        if (p < 0 || b < 0)
            return 1;
        panel.push_back(p);
        bare.push_back(b);
    }

    const double panelMedian = median(panel);
    const double bareMedian = median(bare);
    const QString platform = env.value(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    std::printf("start-up to first frame (%d rounds, platform %s)\n", kRounds,
                qPrintable(platform));
    std::printf("  veltora_admin: first %.1f ms, median %.1f ms\n", panel.front(), panelMedian);
    std::printf("  bare Qt window: first %.1f ms, median %.1f ms\n", bare.front(), bareMedian);
    const double ratio = panelMedian / bareMedian;
    std::printf("  ratio %.2f (budget 2.00): %s\n", ratio, ratio <= 2.0 ? "within" : "OVER");
    return 0;
}
