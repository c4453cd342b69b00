// The real veltora_admin at start-up: the cloud backends' plug-in is loaded only for a
// configured cloud project, and a cloud start whose plug-in is missing or broken says so on
// the start-up error view, naming the file. No peer is needed: nothing gets as far as the
// network.
#include "tests/cloud_program/running_program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using veltora::testing::RunningProgram;

namespace {

// The limit in milliseconds for each wait on the program: one minute per step.
constexpr int kStepMs = 60000;
const QString kPluginName = QStringLiteral("veltora_cloud_backends.so");

/// The libraries a running process has mapped, one path a line.
QString mappedFiles(qint64 pid)
{
    // The maps file lists each mapping of the process with its file path, so a loaded library's
    // name shows up in it.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    // A process that is gone, or a file that cannot be read, gives an empty string.
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(maps.readAll());
}

QProcessEnvironment baseEnvironment(const QTemporaryDir &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program show its windows without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELTORA_SETTINGS_FILE"),
               home.filePath(QStringLiteral("settings.ini")));
    env.insert(QStringLiteral("VELTORA_DATA_DIR"), home.filePath(QStringLiteral("data")));
    // Settings inherited from the shell are dropped, so a start is embedded unless
    // nameCloudProject adds them back.
    for (const QString &name : env.keys()) {
        if (name.startsWith(QLatin1String("VELTORA_FIREBASE_")))
            env.remove(name);
    }
    return env;
}

void nameCloudProject(QProcessEnvironment &env)
{
    env.insert(QStringLiteral("VELTORA_FIREBASE_APIKEY"), QStringLiteral("fake-api-key"));
    env.insert(QStringLiteral("VELTORA_FIREBASE_APPID"), QStringLiteral("1:1:web:1"));
    env.insert(QStringLiteral("VELTORA_FIREBASE_MESSAGINGSENDERID"), QStringLiteral("1"));
    env.insert(QStringLiteral("VELTORA_FIREBASE_PROJECTID"), QStringLiteral("demo-veltora"));
    // Never reached: the start stops before any request.
    env.insert(QStringLiteral("VELTORA_FIRESTORE_ENDPOINT"), QStringLiteral("127.0.0.1:9"));
}

TEST(ProgramStart, EmbeddedStartLoadsNoCloudLibrary)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    RunningProgram program;
    ASSERT_TRUE(program.start(QStringLiteral(VELTORA_PROGRAM), QStringLiteral(PROGRAM_HAND),
                              baseEnvironment(home)));
    ASSERT_TRUE(program.waitShown(QStringLiteral("LoginScreen"), kStepMs))
        << program.errorOutput().toStdString();
    const QString maps = mappedFiles(program.processId());
    // The application library must be found first: it proves the maps were read, so the names
    // checked below are not absent only because the text was empty.
    ASSERT_TRUE(maps.contains(QStringLiteral("/data/app.so"))) << maps.toStdString();
    // Matched as substrings, so a library file with any version suffix still counts.
    for (const QString &library : {kPluginName, QStringLiteral("libgrpc"),
                                   QStringLiteral("libprotobuf"), QStringLiteral("libabsl")})
        EXPECT_FALSE(maps.contains(library)) << library.toStdString();
}

/// A copy of the program in a folder of its own, its data folder pointing at the real
/// application library, and in place of the plug-in whatever a case puts there.
class ProgramCopy
{
public:
    // The steps are chained with &&, so make stops at the first one that fails and returns false.
    // The copy's data folder gets symbolic links to the real app.so and assets, which leaves only
    // the plug-in slot for a case to fill.
    bool make()
    {
        const QFileInfo program(QStringLiteral(VELTORA_PROGRAM));
        const QDir realData(program.absolutePath() + QStringLiteral("/data"));
        return m_dir.isValid() && QDir(m_dir.path()).mkpath(QStringLiteral("data"))
               && QFile::copy(program.absoluteFilePath(), programPath())
               && QFile::link(realData.filePath(QStringLiteral("app.so")),
                              dataPath(QStringLiteral("app.so")))
               && QFile::link(realData.filePath(QStringLiteral("assets")),
                              dataPath(QStringLiteral("assets")));
    }
    QString programPath() const { return m_dir.filePath(QStringLiteral("veltora_admin")); }
    QString dataPath(const QString &name) const
    {
        return m_dir.filePath(QStringLiteral("data/") + name);
    }

private:
    QTemporaryDir m_dir;
};

TEST(ProgramStart, CloudStartWithoutAUsablePluginShowsTheErrorView)
{
    struct Case
    {
        const char *name;
        // Puts what the case wants at the plug-in's path and returns whether that worked; the
        // "missing" case writes nothing.
        std::function<bool(const QString &pluginPath)> put;
        // A piece of the message that tells why loading failed.
        QString reason;
    };
    const QList<Case> cases = {
        {"missing", [](const QString &) { return true; }, QStringLiteral("Dosya bulunamadı.")},
        {"not a library",
         [](const QString &path) {
             QFile file(path);
             return file.open(QIODevice::WriteOnly) && file.write("not a library\n") > 0;
         },
         QStringLiteral("Dosya bir eklenti olarak açılamadı")},
        {"a library without the entries",
         [](const QString &path) { return QFile::copy(QStringLiteral(WITHOUT_ENTRIES), path); },
         QStringLiteral("Dosyada bulut arka uçlarının girişi yok.")},
        {"a library of another build",
         [](const QString &path) { return QFile::copy(QStringLiteral(OTHER_BUILD), path); },
         QStringLiteral("Eklenti programın başka bir sürümüne ait")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own copy and home folder, so a file one case put in the plug-in slot
        // never reaches the next.
        ProgramCopy copy;
        ASSERT_TRUE(copy.make());
        const QString pluginPath = copy.dataPath(kPluginName);
        ASSERT_TRUE(c.put(pluginPath));
        QTemporaryDir home;
        QProcessEnvironment env = baseEnvironment(home);
        nameCloudProject(env);

        RunningProgram program;
        ASSERT_TRUE(program.start(copy.programPath(), QStringLiteral(PROGRAM_HAND), env));
        // Asking for the title also waits, up to kStepMs, for a visible widget named "title" to
        // appear.
        const std::optional<QString> title = program.text(QStringLiteral("title"), kStepMs);
        ASSERT_TRUE(title) << program.errorOutput().toStdString();
        EXPECT_EQ(*title, QStringLiteral("Yönetici paneli başlatılamadı"));
        const std::optional<QString> message = program.text(QStringLiteral("message"), kStepMs);
        ASSERT_TRUE(message);
        // The message must name the copy's own plug-in path in native form, not the real program's
        // folder.
        EXPECT_TRUE(message->startsWith(QStringLiteral("Bulut arka uçları eklentisi yüklenemedi: ")
                                        + QDir::toNativeSeparators(pluginPath)))
            << message->toStdString();
        EXPECT_TRUE(message->contains(c.reason)) << message->toStdString();
        EXPECT_TRUE(program.waitShown(QStringLiteral("StartupErrorView"), kStepMs));
        // On the error view the gRPC library is still not mapped and the process has not ended.
        EXPECT_FALSE(mappedFiles(program.processId()).contains(QStringLiteral("libgrpc")));
        EXPECT_TRUE(program.isRunning());
    }
}

} // namespace
