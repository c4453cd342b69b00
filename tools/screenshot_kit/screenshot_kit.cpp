/*
 * Gives screenshot tools a throwaway home and a few event-loop helpers. ScreenshotHome points the
 * settings file and data folder into its temporary folder through environment variables, and makes
 * an embedded store there the global database, so it must be built before any setting is read.
 * signInHeadManager adds an account and profile to that same store and signs in through a global
 * Auth that the home owns. ScreenshotKit spins the Qt event loop until a condition holds or a time
 * passes, saves widget pictures and reads the output folder from the command line.
 */
#include "tools/screenshot_kit/screenshot_kit.h"

#include "app/dashboard/guncelleme_dialog.h"
#include "app/session/session_state.h"
#include "platform/auth/auth.h"
#include "platform/auth/embedded_account_admin.h"
#include "platform/auth/embedded_auth_backend.h"
#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/firestore.h"
#include "platform/preferences/preferences.h"
#include "platform/settings/app_identity.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QUuid>
#include <QWidget>

#include <cstdio>

namespace veltora::tools {

ScreenshotHome::ScreenshotHome()
{
    // Set before the store or any setting is touched; the paths lie in m_dir, which is the first
    // member and so already exists here.
    qputenv("VELTORA_SETTINGS_FILE", filePath(QStringLiteral("settings.ini")).toUtf8());
    qputenv("VELTORA_DATA_DIR", filePath(QStringLiteral("data")).toUtf8());
    m_db = std::make_unique<firestore::Firestore>(
        std::make_unique<firestore::EmbeddedBackend>(filePath(QStringLiteral("store.db"))));
    firestore::Firestore::setInstance(m_db.get());
    m_samples = std::make_unique<DemoWriter>(*m_db, DemoWriter::Mode::Replace);
}

ScreenshotHome::~ScreenshotHome()
{
    // Clears the global Auth only while it still points at this home's, then clears the global
    // database, so no global pointer outlives the objects about to be destroyed.
    if (m_auth && auth::Auth::instance() == m_auth.get())
        auth::Auth::setInstance(nullptr);
    m_auth.reset();
    firestore::Firestore::setInstance(nullptr);
}

QString ScreenshotHome::signInHeadManager(const firestore::Map &moreProfile)
{
    const QString store = filePath(QStringLiteral("store.db"));
    // Auth is made on the first call and reused after that, over the same store file the accounts
    // are written to.
    if (!m_auth) {
        m_auth = std::make_unique<auth::Auth>(std::make_unique<auth::EmbeddedAuthBackend>(store));
        auth::Auth::setInstance(m_auth.get());
    }
    const QString email = QStringLiteral("ilker@veltora.test");
    const QString name = QStringLiteral("İlker Demir");
    // The store is thrown away at the end of the run, and the password with it.
    const QString password = QUuid::createUuid().toString(QUuid::WithoutBraces);
    auth::EmbeddedAccountAdmin accounts(store);
    const QString uid = QCoro::waitFor(accounts.createUser(email, password, name)).uid;
    firestore::Map profile = moreProfile;
    profile.insert(QStringLiteral("role"), QStringLiteral("yonetici"));
    profile.insert(QStringLiteral("displayName"), name);
    QCoro::waitFor(m_db->doc(QStringLiteral("users/") + uid).set(profile));
    // Stores the current panel version under the update dialog's key, which is how the release
    // notes count as seen.
    preferences::Preferences::setString(dashboard::GuncellemeDialog::kPreferenceKey,
                                        QString::fromLatin1(settings::kPanelVersion));
    QCoro::waitFor(m_auth->signInWithEmailAndPassword(email, password));
    session::SessionState::isSession2faVerified().setValue(true);
    return uid;
}

bool ScreenshotKit::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is checked before the clock, so a condition that already holds answers true
    // even with a zero timeout; the wait can overrun timeoutMs by up to one 20 ms pass of events.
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
    // A zero or negative ms returns at once without running any events.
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
    // Only argv[1] is read; any further arguments are ignored.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", tool);
        return QString();
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    return folder;
}

} // namespace veltora::tools
