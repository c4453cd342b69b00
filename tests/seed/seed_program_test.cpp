/*
 * Runs the seed program against an embedded store in a temporary folder and checks what it did by
 * opening that store directly: signing in with the printed password, querying head-manager
 * profiles and looking up accounts. The fixture strips every VELTORA_ variable from the child's
 * environment and points it at a settings file and data folder prefixed with m_caseName.
 * Table-driven cases therefore set m_caseName before each run to get separate stores. The last two
 * tests check file modes under an open umask, first for the program's output, then for the store,
 * preferences and outbox used in this process.
 */
#include "platform/auth/auth_types.h"
#include "platform/auth/embedded_account_admin.h"
#include "platform/auth/embedded_auth_backend.h"
#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/firestore.h"
#include "platform/mail/mail_outbox.h"
#include "platform/preferences/preferences.h"
#include "platform/settings/settings.h"
#include "tests/seed/seed_program_run.h"
#include "tests/stubs/qt_printers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include <sys/stat.h>

namespace veltora::seed::test {
namespace {

using auth::AuthException;
using auth::AuthUser;
using firestore::FirestoreException;
using firestore::Map;

/// The account id after a sign-in, or the error code.
QCoro::Task<QString> signIn(QString storePath, QString email, QString password)
{
    // Opens a fresh backend on the store file for each call, so each check reads what the program
    // left on disk.
    auth::EmbeddedAuthBackend backend(storePath);
    try {
        // The task is awaited inside the try, so an AuthException it raises is caught and returned
        // as "error: " plus its code, for example "error: wrong-password", instead of a uid.
        auto task = backend.signInWithEmailAndPassword(email, password);
        const AuthUser user = co_await task;
        co_return user.uid;
    } catch (const AuthException &e) {
        co_return QStringLiteral("error: ") + e.code();
    }
}

/// The profiles of head managers, by account id.
QCoro::Task<QMap<QString, Map>> headManagers(QString storePath)
{
    // A failed query is recorded as a test failure and leaves the map empty, so callers see no
    // managers rather than an exception.
    QMap<QString, Map> managers;
    try {
        firestore::Firestore db(std::make_unique<firestore::EmbeddedBackend>(storePath));
        auto task = db.collection(QStringLiteral("users"))
                        .where(QStringLiteral("role"), QStringLiteral("=="),
                               QStringLiteral("yonetici"))
                        .get();
        const firestore::QuerySnapshot snapshot = co_await task;
        for (const firestore::DocumentSnapshot &doc : snapshot.docs())
            managers.insert(doc.id(), doc.data());
    } catch (const FirestoreException &e) {
        ADD_FAILURE() << e.text().toStdString();
    }
    co_return managers;
}

/// The profile `users/{uid}`, empty when there is none.
QCoro::Task<Map> profileOf(QString storePath, QString uid)
{
    try {
        firestore::Firestore db(std::make_unique<firestore::EmbeddedBackend>(storePath));
        auto task = db.doc(QStringLiteral("users/") + uid).get();
        const firestore::DocumentSnapshot snapshot = co_await task;
        co_return snapshot.data();
    } catch (const FirestoreException &e) {
        ADD_FAILURE() << e.text().toStdString();
    }
    // Reached only after a caught failure, which is already recorded.
    co_return Map();
}

class SeedProgramTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // The case name prefixes the folder: "blank_name" gives blank_namedata, and an empty name
    // gives plain data.
    QString dataDir() const { return m_dir.filePath(m_caseName + QStringLiteral("data")); }
    // The store file the program writes and the helpers open directly.
    QString storePath() const { return dataDir() + QStringLiteral("/veltora_store.db"); }

    /// The seed program on this case's own settings file and data folder.
    ProgramRun runSeed(const QStringList &arguments = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Drops every inherited VELTORA_ variable, so only the two set below reach the child.
        for (const QString &key : env.keys()) {
            if (key.startsWith(QLatin1String("VELTORA_")))
                env.remove(key);
        }
        env.insert(QStringLiteral("VELTORA_SETTINGS_FILE"),
                   m_dir.filePath(m_caseName + QStringLiteral("settings.ini")));
        env.insert(QStringLiteral("VELTORA_DATA_DIR"), dataDir());
        // Qualified, because this member hides the free runSeed of the same name.
        return test::runSeed(arguments, env);
    }

    static QString printedPassword(const QString &out)
    {
        // Empty when the output has no password label; tests use that to check that no password
        // was shown.
        return QRegularExpression(QStringLiteral("Şifre\\s*: (\\S+)")).match(out).captured(1);
    }

    QTemporaryDir m_dir;
    QString m_caseName; ///< keeps the cases of a table apart
};

TEST_F(SeedProgramTest, FirstRunCreatesTheHeadManagerAndShowsThePasswordOnce)
{
    const ProgramRun run = runSeed();
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The output must name the outbox folder in native separators.
    EXPECT_TRUE(run.out.contains(QDir::toNativeSeparators(dataDir() + QStringLiteral("/outbox"))))
        << run.out.toStdString();

    const QString password = printedPassword(run.out);
    // At least 16 characters, with an upper-case letter, a lower-case letter, a digit and a
    // symbol.
    ASSERT_GE(password.size(), 16) << run.out.toStdString();
    for (const char *pattern : {"[A-Z]", "[a-z]", "[0-9]", "[^A-Za-z0-9]"}) {
        EXPECT_TRUE(password.contains(QRegularExpression(QString::fromLatin1(pattern)))) << pattern;
    }
    // Exactly one occurrence in stdout and none in stderr.
    EXPECT_EQ(run.out.count(password), 1);
    EXPECT_FALSE(run.err.contains(password));

    const QString uid = QCoro::waitFor(
        signIn(storePath(), QStringLiteral("yonetici@veltora.local"), password));
    // A failed sign-in returns the error string instead, so the 28-character length tells a uid
    // from a failure.
    ASSERT_EQ(uid.size(), 28) << uid.toStdString();
    const QMap<QString, Map> managers = QCoro::waitFor(headManagers(storePath()));
    // Exactly one head manager, and it is the account just signed in.
    ASSERT_EQ(managers.keys(), QStringList{uid});
    const Map profile = managers.value(uid);
    EXPECT_EQ(profile.value(QStringLiteral("role")), firestore::Value("yonetici"));
    EXPECT_EQ(profile.value(QStringLiteral("email")), firestore::Value("yonetici@veltora.local"));
    EXPECT_EQ(profile.value(QStringLiteral("displayName")), firestore::Value("Yönetici"));
    EXPECT_EQ(profile.value(QStringLiteral("needs2faVerification")), firestore::Value(true));
    EXPECT_EQ(profile.value(QStringLiteral("mustChangePassword")), firestore::Value(false));

    // The password is in no file of the data folder.
    for (const QFileInfo &file : QDir(dataDir()).entryInfoList(QDir::Files)) {
        QFile f(file.filePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains(password.toUtf8())) << file.fileName().toStdString();
    }
}

TEST_F(SeedProgramTest, SecondRunChangesNothing)
{
    const ProgramRun first = runSeed();
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const QString password = printedPassword(first.out);

    // A second run with another address must report the existing manager, print no password, still
    // name the outbox and create no account for the new address.
    const ProgramRun second = runSeed(
        {QStringLiteral("--email"), QStringLiteral("baska@veltora.local")});
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_TRUE(second.out.contains(QStringLiteral("zaten var"))) << second.out.toStdString();
    EXPECT_TRUE(printedPassword(second.out).isEmpty());
    EXPECT_TRUE(second.out.contains(QDir::toNativeSeparators(dataDir() + "/outbox")));

    const QString uid = QCoro::waitFor(
        signIn(storePath(), QStringLiteral("yonetici@veltora.local"), password));
    EXPECT_EQ(uid.size(), 28) << uid.toStdString();
    EXPECT_EQ(QCoro::waitFor(headManagers(storePath())).keys(), QStringList{uid});
    // Looks the second address up directly in the account store.
    auth::EmbeddedAccountAdmin admin(storePath());
    EXPECT_FALSE(
        QCoro::waitFor(admin.lookupByEmail(QStringLiteral("baska@veltora.local"))).has_value());
}

// A table of option sets, each run in its own folder through m_caseName.
TEST_F(SeedProgramTest, OptionsNameTheAccount)
{
    struct Case
    {
        const char *name;
        QStringList arguments;
        int exitCode;
        const char *email; ///< of the head manager made, if any
        const char *displayName;
    };
    // A whitespace-only name falls back to the default display name; an address without an at sign
    // makes the program exit with 1 and create nothing.
    const Case cases[] = {
        {"address and name",
         {"--email", "mudur@okul.test", "--name", "Deniz Kaya"},
         0,
         "mudur@okul.test",
         "Deniz Kaya"},
        {"blank name",
         {"--email", "mudur@okul.test", "--name", "  "},
         0,
         "mudur@okul.test",
         "Yönetici"},
        {"malformed address", {"--email", "mudur.okul.test"}, 1, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_caseName = QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_'));
        const ProgramRun run = runSeed(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        const QMap<QString, Map> managers = QCoro::waitFor(headManagers(storePath()));
        // Cases without an email expect no manager and no password; the rest must sign in with the
        // printed password as the only manager.
        if (!c.email) {
            EXPECT_TRUE(managers.isEmpty());
            EXPECT_TRUE(printedPassword(run.out).isEmpty());
            continue;
        }
        ASSERT_EQ(managers.size(), 1);
        const Map profile = managers.first();
        EXPECT_EQ(profile.value(QStringLiteral("email")), firestore::Value(c.email));
        EXPECT_EQ(profile.value(QStringLiteral("displayName")),
                  firestore::Value(QString::fromUtf8(c.displayName)));
        EXPECT_EQ(QCoro::waitFor(
                      signIn(storePath(), QString::fromUtf8(c.email), printedPassword(run.out))),
                  managers.firstKey());
    }
}

TEST_F(SeedProgramTest, AnAccountWithoutProfileBecomesTheHeadManager)
{
    // As an interrupted earlier run leaves it.
    auth::EmbeddedAccountAdmin admin(storePath());
    // Creates an account with no users profile, which the program must adopt: the same uid becomes
    // head manager and the newly printed password works.
    const AuthUser account = QCoro::waitFor(
        admin.createUser(QStringLiteral("yonetici@veltora.local"), QStringLiteral("Eski-Parola-1"),
                         QString()));

    const ProgramRun run = runSeed();
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QCoro::waitFor(headManagers(storePath())).keys(), QStringList{account.uid});
    EXPECT_EQ(QCoro::waitFor(signIn(storePath(), account.email, printedPassword(run.out))),
              account.uid);
    // The old password now fails, so the program replaced it.
    EXPECT_EQ(QCoro::waitFor(signIn(storePath(), account.email, QStringLiteral("Eski-Parola-1"))),
              QStringLiteral("error: wrong-password"));
}

TEST_F(SeedProgramTest, AdminOptionCreatesAStaffAccountWithItsModulesOnce)
{
    // Two modules granted to the staff account, each becoming a true entry in its permissions map.
    const QStringList arguments{"--admin", "--permission", "Soru Bankası", "--permission",
                                "Video Yönetimi"};
    const ProgramRun first = runSeed(arguments);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const QString password = printedPassword(first.out);
    ASSERT_GE(password.size(), 16) << first.out.toStdString();
    EXPECT_EQ(first.out.count(password), 1);
    EXPECT_FALSE(first.err.contains(password));

    const QString email = QStringLiteral("personel@veltora.local");
    const QString uid = QCoro::waitFor(signIn(storePath(), email, password));
    ASSERT_EQ(uid.size(), 28) << uid.toStdString();
    const Map expected{
        {QStringLiteral("role"), "admin"},
        {QStringLiteral("email"), email},
        {QStringLiteral("displayName"), "Personel"},
        {QStringLiteral("permissions"),
         Map{{QStringLiteral("Soru Bankası"), true}, {QStringLiteral("Video Yönetimi"), true}}},
        {QStringLiteral("needs2faVerification"), true},
        {QStringLiteral("mustChangePassword"), false},
        {QStringLiteral("isFirstLogin"), false},
    };
    // The whole profile must equal the map, so any extra or missing field fails the check.
    EXPECT_EQ(QCoro::waitFor(profileOf(storePath(), uid)), expected);
    // A staff account is no head manager: the head manager's first run still makes one.
    EXPECT_TRUE(QCoro::waitFor(headManagers(storePath())).isEmpty());

    // Again, even with other modules: nothing changes and no password is shown.
    const ProgramRun second = runSeed({"--admin", "--permission", "Genel Özet"});
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_TRUE(second.out.contains(QStringLiteral("Hiçbir şey değiştirilmedi")))
        << second.out.toStdString();
    EXPECT_TRUE(printedPassword(second.out).isEmpty());
    // The password and profile are compared with the first run's, so a reset or a new permission
    // fails.
    EXPECT_EQ(QCoro::waitFor(signIn(storePath(), email, password)), uid);
    EXPECT_EQ(QCoro::waitFor(profileOf(storePath(), uid)), expected);
}

TEST_F(SeedProgramTest, StaffModulesOutsideTheTableAreRefused)
{
    struct Case
    {
        const char *name;
        QStringList arguments;
    };
    // Each case must exit with 1, print no password and leave neither default account in its own
    // store.
    const Case cases[] = {
        {"unknown title", {"--admin", "--permission", "Soru Bank"}},
        {"head managers' own module", {"--admin", "--permission", "Admin Yönetimi"}},
        {"module without --admin", {"--permission", "Soru Bankası"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_caseName = QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_'));
        const ProgramRun run = runSeed(c.arguments);
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
        EXPECT_TRUE(printedPassword(run.out).isEmpty());
        auth::EmbeddedAccountAdmin admin(storePath());
        for (const char *email : {"personel@veltora.local", "yonetici@veltora.local"}) {
            EXPECT_FALSE(QCoro::waitFor(admin.lookupByEmail(QString::fromLatin1(email))).has_value())
                << email;
        }
    }
}


/// The paths in `folder` (itself included) that a group or others may read, write or enter,
/// with their modes.
QStringList sharedEntries(const QString &folder)
{
    // Collects the folder itself and, recursively, all entries below it, hidden and system ones
    // included.
    QStringList shared;
    QStringList paths{folder};
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System
                                     | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        paths << entries.next();
    for (const QString &path : paths) {
        struct stat status = {};
        // lstat reads a symbolic link's own mode, not its target's; any group or other bit (mask
        // 077) marks the path, which is listed with its mode in octal, e.g. "path 644" for 0644.
        if (::lstat(QFile::encodeName(path).constData(), &status) == 0
            && (status.st_mode & 077) != 0)
            shared << QStringLiteral("%1 %2").arg(path).arg(status.st_mode & 0777, 0, 8);
    }
    return shared;
}

/// A umask that lets a group and others read, as many systems have, for the test's length.
struct OpenUmask
{
    // Sets umask 022, so new entries default to group- and world-readable and the program must
    // tighten them itself; the destructor restores the previous mask.
    OpenUmask()
        : old(::umask(022))
    {}
    ~OpenUmask() { ::umask(old); }
    mode_t old;
};

// The data folder holds the store, sign-in codes and temporary passwords: the seed program
// makes it and every file in it the owner's alone, and tightens what an earlier run or a
// hand left open.
TEST_F(SeedProgramTest, TheDataFolderAndEveryFileInItAreTheOwnersAlone)
{
    const OpenUmask umask;
    ProgramRun run = runSeed();
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(storePath()));
    EXPECT_EQ(sharedEntries(dataDir()), QStringList());

    // Left open: the folder, the store and an old mail in the outbox.
    QDir().mkpath(dataDir() + QStringLiteral("/outbox"));
    QFile old(dataDir() + QStringLiteral("/outbox/old.eml"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("Kod: 123456");
    old.close();
    // Loosens four entries by hand (folder 0755, store 0644, outbox 0777, old mail 0664), all four
    // of which sharedEntries must report before the program runs again.
    for (const auto &[path, mode] : {std::pair{dataDir(), 0755}, {storePath(), 0644},
                                     {dataDir() + QStringLiteral("/outbox"), 0777},
                                     {old.fileName(), 0664}})
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    ASSERT_EQ(sharedEntries(dataDir()).size(), 4);
    run = runSeed();
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(sharedEntries(dataDir()), QStringList());
}

// The panel's own files, while the store is open: the store with its log and shared-memory
// files, the preferences and the outbox's mails.
TEST(DataFolder, ThePanelsFilesAreTheOwnersAlone)
{
    // The same open umask, now for files this process creates through the store, the account
    // admin, preferences and the mail outbox.
    const OpenUmask umask;
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString dataDir = home.filePath(QStringLiteral("data"));
    // Set before dataPath is called, so the store path falls under the temporary folder.
    qputenv("VELTORA_DATA_DIR", QFile::encodeName(dataDir));
    const QString store = settings::Settings::dataPath(QStringLiteral("veltora_store.db"));
    {
        // The check inside the block runs while the store is open and its -wal file exists; the
        // one after it runs once these objects are destroyed.
        firestore::Firestore db(std::make_unique<firestore::EmbeddedBackend>(store));
        QCoro::waitFor(db.doc(QStringLiteral("notes/a")).set({{"text", "not"}}));
        auth::EmbeddedAccountAdmin accounts(store);
        QCoro::waitFor(accounts.createUser(QStringLiteral("a@veltora.test"),
                                           QStringLiteral("Vt!1234#Ab"), QString()));
        preferences::Preferences::setString(QStringLiteral("email"), QStringLiteral("a@b.c"));
        EXPECT_FALSE(mail::MailOutbox::deliver("Kod: 123456").isEmpty());
        EXPECT_TRUE(QFileInfo::exists(store + QStringLiteral("-wal")));
        EXPECT_EQ(sharedEntries(dataDir), QStringList());
    }
    EXPECT_EQ(sharedEntries(dataDir), QStringList());
    // Cleared so later tests in the process do not inherit this data folder.
    qunsetenv("VELTORA_DATA_DIR");
}

} // namespace
} // namespace veltora::seed::test
