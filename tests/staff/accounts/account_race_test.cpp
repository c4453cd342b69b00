// Two programs on one store change the same accounts at the same moment, 100 rounds per
// race, through the classes the screens call (tests/staff/accounts/racer). After every round
// each account's password is the one its owner knows (the one it had, or the one a road
// that succeeded handed out), a refused road changed no password, and a head manager whose
// password is known remains.
#include "app/services/account_guard.h"
#include "tests/staff/staff_fixture.h"

#include <QProcess>
#include <QTest>

#include <sodium.h>
#include <sqlite3.h>

using namespace veltora;

namespace {

class AccountRaceTest : public test::StaffFixture
{
protected:
    /// One program signed in as `email`, ready for its changes.
    std::unique_ptr<QProcess> startRacer(const QString &email)
    {
        auto racer = std::make_unique<QProcess>();
        racer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        racer->start(QStringLiteral(ACCOUNT_RACER_PROGRAM), {store->storePath(), email, kPassword});
        EXPECT_EQ(nextLine(*racer), "ready") << email.toStdString();
        return racer;
    }

    static QString nextLine(QProcess &racer)
    {
        if (!QTest::qWaitFor([&racer] { return racer.canReadLine(); }, 60000))
            return QStringLiteral("(no answer)");
        return QString::fromUtf8(racer.readLine()).trimmed();
    }

    QByteArray hashOf(const QString &uid) const
    {
        QByteArray hash;
        sqlite3 *file = nullptr;
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_open_v2(store->storePath().toUtf8().constData(), &file, SQLITE_OPEN_READONLY,
                            nullptr)
                == SQLITE_OK
            && sqlite3_prepare_v2(file, "SELECT password_hash FROM auth_accounts WHERE uid = ?1",
                                  -1, &statement, nullptr)
                   == SQLITE_OK) {
            const QByteArray id = uid.toUtf8();
            sqlite3_bind_text(statement, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW)
                hash = QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, 0)),
                                  sqlite3_column_bytes(statement, 0));
        }
        sqlite3_finalize(statement);
        sqlite3_close(file);
        return hash;
    }

    static bool opens(const QByteArray &hash, const QString &password)
    {
        const QByteArray utf8 = password.toUtf8();
        return sodium_init() >= 0
               && crypto_pwhash_str_verify(hash.constData(), utf8.constData(), quint64(utf8.size()))
                      == 0;
    }

    QString roleOf(const QString &uid) const { return get("users/" + uid).get("role").toString(); }

    /// One change a racer makes in every round; `target` is the account whose password
    /// it sets (empty: none), `blog` whether it hands the password to a blog admin.
    struct Road
    {
        int racer;
        QString command;
        QString target;
        bool blog = false;
    };

    /// Runs the roads of `racers` at once, `rounds` times, `reset` before each round, and
    /// checks every round as the file's comment says.
    void race(std::vector<std::unique_ptr<QProcess>> &racers, const QList<Road> &roads,
              const QStringList &accounts, const std::function<void()> &reset)
    {
        // The password each account's owner knows, and the hash seen to open with it.
        QHash<QString, QString> known;
        QHash<QString, QByteArray> knownHash;
        for (const QString &uid : accounts) {
            known.insert(uid, kPassword);
            knownHash.insert(uid, hashOf(uid));
        }
        int succeeded = 0;
        for (int round = 0; round < 100; ++round) {
            reset();
            QHash<QString, QByteArray> before;
            for (const QString &uid : accounts)
                before.insert(uid, hashOf(uid));
            for (const Road &road : roads)
                racers[road.racer]->write(road.command.toUtf8() + '\n');
            QStringList outcomes;
            for (const Road &road : roads)
                outcomes << nextLine(*racers[road.racer]);
            const std::string trace = "round " + std::to_string(round) + ": "
                                      + outcomes.join(" | ").toStdString();
            for (const QString &outcome : outcomes) {
                ASSERT_TRUE(outcome == "demoted" || outcome.startsWith("done ")
                            || outcome.startsWith("refused "))
                    << trace;
                succeeded += !outcome.startsWith("refused ");
            }
            for (const QString &uid : accounts) {
                const QByteArray hash = hashOf(uid);
                QStringList handedOut;
                bool toBlog = false;
                for (qsizetype i = 0; i < roads.size(); ++i) {
                    if (roads[i].target == uid && outcomes[i].startsWith("done ")) {
                        handedOut << outcomes[i].mid(5);
                        toBlog = toBlog || roads[i].blog;
                    }
                }
                if (handedOut.isEmpty()) {
                    ASSERT_EQ(hash, before.value(uid))
                        << trace << ": a refused road changed the password of "
                        << uid.toStdString();
                    continue;
                }
                const auto opening = std::find_if(handedOut.cbegin(), handedOut.cend(),
                                                  [&](const QString &p) { return opens(hash, p); });
                ASSERT_NE(opening, handedOut.cend())
                    << trace << ": " << uid.toStdString() << " opens with no password handed out";
                known[uid] = *opening;
                knownHash[uid] = hash;
                // A staff account never keeps a password a blog admin was shown.
                if (toBlog && isStaff(roleOf(uid))) {
                    for (qsizetype i = 0; i < roads.size(); ++i) {
                        if (roads[i].blog && roads[i].target == uid)
                            ASSERT_NE(outcomes[i].mid(5), *opening) << trace;
                    }
                }
            }
            // Every hash is either unchanged (checked above) or seen to open with the password
            // handed out: an account whose hash is the known one opens with the known password.
            const bool headManagerLeft
                = std::any_of(accounts.cbegin(), accounts.cend(), [&](const QString &uid) {
                      return roleOf(uid) == "yonetici" && hashOf(uid) == knownHash.value(uid);
                  });
            ASSERT_TRUE(headManagerLeft) << trace << ": no head manager with a known password";
            EXPECT_TRUE(documents("account_holds").isEmpty()) << trace;
        }
        for (auto &racer : racers) {
            racer->closeWriteChannel();
            EXPECT_TRUE(racer->waitForFinished(10000));
        }
        EXPECT_GT(succeeded, 0) << "every road was refused in every round";
    }

    static bool isStaff(const QString &role) { return role == "admin" || role == "yonetici"; }
};

} // namespace

// Head manager A invites head manager B's address while B demotes A.
TEST_F(AccountRaceTest, InvitationAgainstDemotion)
{
    const QString a = addStaff("a@veltora.test", "yonetici");
    const QString b = addStaff("b@veltora.test", "yonetici");
    std::vector<std::unique_ptr<QProcess>> racers;
    racers.push_back(startRacer("a@veltora.test"));
    racers.push_back(startRacer("b@veltora.test"));
    race(racers, {{0, "invite b@veltora.test yonetici", b}, {1, "demote " + a, {}}}, {a, b}, [&] {
        set("users/" + a, {{"role", "yonetici"}}, true);
        set("users/" + b, {{"role", "yonetici"}}, true);
    });
}

// Two head managers invite each other's address at the same moment: A invites B as a head
// manager, B invites A as an admin.
TEST_F(AccountRaceTest, MutualInvitations)
{
    const QString a = addStaff("a@veltora.test", "yonetici");
    const QString b = addStaff("b@veltora.test", "yonetici");
    std::vector<std::unique_ptr<QProcess>> racers;
    racers.push_back(startRacer("a@veltora.test"));
    racers.push_back(startRacer("b@veltora.test"));
    race(racers, {{0, "invite b@veltora.test yonetici", b}, {1, "invite a@veltora.test admin", a}},
         {a, b}, [&] {
             set("users/" + a, {{"role", "yonetici"}}, true);
             set("users/" + b, {{"role", "yonetici"}}, true);
         });
}

// A blog admin resets an author's temporary password while a head manager invites the
// author's address as an admin.
TEST_F(AccountRaceTest, BlogResetAgainstInvitation)
{
    const QString a = addStaff("a@veltora.test", "yonetici");
    addStaff("blog@veltora.test", "admin",
             {{"permissions", firestore::Map{{"Blog Yönetimi", true}}}});
    const QString author = addAccount("yazar@veltora.test", "yazar");
    std::vector<std::unique_ptr<QProcess>> racers;
    racers.push_back(startRacer("a@veltora.test"));
    racers.push_back(startRacer("blog@veltora.test"));
    race(racers,
         {{0, "invite yazar@veltora.test admin", author},
          {1, "blog-reset " + author + " VtBlog#2345", author, true}},
         {a, author}, [&] {
             set("users/" + author, {{"role", "yazar"}}, true);
             set("blog_authors/" + author,
                 {{"uid", author}, {"email", "yazar@veltora.test"}, {"role", "yazar"}}, true);
         });
}

// Head manager A resets head manager B's password while B demotes A.
TEST_F(AccountRaceTest, PasswordResetAgainstDemotion)
{
    const QString a = addStaff("a@veltora.test", "yonetici");
    const QString b = addStaff("b@veltora.test", "yonetici");
    std::vector<std::unique_ptr<QProcess>> racers;
    racers.push_back(startRacer("a@veltora.test"));
    racers.push_back(startRacer("b@veltora.test"));
    race(racers, {{0, "reset b@veltora.test yonetici", b}, {1, "demote " + a, {}}}, {a, b}, [&] {
        set("users/" + a, {{"role", "yonetici"}}, true);
        set("users/" + b, {{"role", "yonetici"}}, true);
    });
}
