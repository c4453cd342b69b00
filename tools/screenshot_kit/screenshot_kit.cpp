#include "tools/screenshot_kit/screenshot_kit.h"

#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/firestore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

namespace veltora::tools {

ScreenshotHome::ScreenshotHome()
{
    qputenv("VELTORA_SETTINGS_FILE", filePath(QStringLiteral("settings.ini")).toUtf8());
    qputenv("VELTORA_DATA_DIR", filePath(QStringLiteral("data")).toUtf8());
    m_db = std::make_unique<firestore::Firestore>(
        std::make_unique<firestore::EmbeddedBackend>(filePath(QStringLiteral("store.db"))));
    firestore::Firestore::setInstance(m_db.get());
    m_samples = std::make_unique<DemoWriter>(*m_db, DemoWriter::Mode::Replace);
}

ScreenshotHome::~ScreenshotHome()
{
    firestore::Firestore::setInstance(nullptr);
}

bool ScreenshotKit::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void ScreenshotKit::settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool ScreenshotKit::grab(QWidget *widget, const QString &path)
{
    const bool saved = widget->grab().save(path);
    std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "wrote" : "could not write",
                 qPrintable(QDir::toNativeSeparators(path)));
    return saved;
}

QString ScreenshotKit::folderArgument(int argc, char **argv, const char *tool)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", tool);
        return QString();
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    return folder;
}

} // namespace veltora::tools
