// The default app configured for a cloud project ("demo-veltora"): sign-in on the
// authentication emulator, then reads, writes and a live listener through the database's emulator,
// all through the clients every screen uses.
#include "platform/auth/cloud/cloud_account_admin.h"
#include "platform/cloud/cloud_plugin.h"
#include "platform/core/default_app.h"
#include "tests/peers/blocking_wait.h"
#include "tests/peers/test_peers.h"
#include "tests/stubs/test_settings.h"

#include "platform/auth/auth.h"
#include "platform/firestore/firestore.h"

#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

using namespace veltora;
using veltora::testing::blockingWait;
using veltora::testing::TestPeers;

namespace {

// Needs both emulators from TestPeers: the authentication port is asserted here and the database
// peer is checked by the macro.
TEST(CloudDefaultApp, SignsInReadsWritesAndListens)
{
    ASSERT_GT(TestPeers::authEmulatorPort(), 0);
    VELTORA_REQUIRE_FIRESTORE_PEER();
    test::TestSettings settings;
    // Both account endpoints go through the one emulator port, with the service host names as path
    // prefixes.
    const QString authBase = QStringLiteral("http://127.0.0.1:%1").arg(TestPeers::authEmulatorPort());
    settings.set(QStringLiteral("firebase/apiKey"), QStringLiteral("fake-api-key"));
    settings.set(QStringLiteral("firebase/appId"), QStringLiteral("1:1:web:1"));
    settings.set(QStringLiteral("firebase/messagingSenderId"), QStringLiteral("1"));
    settings.set(QStringLiteral("firebase/projectId"), QStringLiteral("demo-veltora"));
    settings.set(QStringLiteral("firebase/identityToolkitUrl"),
                 authBase + QStringLiteral("/identitytoolkit.googleapis.com"));
    settings.set(QStringLiteral("firebase/secureTokenUrl"),
                 authBase + QStringLiteral("/securetoken.googleapis.com"));
    settings.set(QStringLiteral("firestore/endpoint"),
                 QStringLiteral("127.0.0.1:%1").arg(TestPeers::firestorePeerPort()));

    // A staff account, made the way the staff screens make one.
    const QString email = QUuid::createUuid().toString(QUuid::Id128).left(10)
                          + QStringLiteral("@veltora.test");
    auth::CloudAuthConfig adminConfig = auth::CloudAuthConfig::fromSettings();
    adminConfig.apiKey = QStringLiteral("fake-api-key");
    adminConfig.projectId = QStringLiteral("demo-veltora");
    // The token source answers every request with the fixed "owner", whatever scopes are asked
    // for.
    auth::CloudAccountAdmin accounts(adminConfig,
                                     [](QStringList) -> QCoro::Task<std::optional<QString>> {
                                         co_return QStringLiteral("owner");
                                     });
    const QString uid = blockingWait(accounts.createUser(email, QStringLiteral("secret-1"),
                                                         QStringLiteral("Ayşe")))
                            .uid;

    // Backends are registered before initialize so that the default app can build the cloud
    // clients the settings name; isEmbedded() being false confirms that it did.
    cloud::CloudPlugin::registerBackends();
    QObject owner;
    core::DefaultApp *app = core::DefaultApp::initialize(core::ProjectOptions::fromSettings(),
                                                         &owner);
    ASSERT_FALSE(app->isEmbedded());
    auth::Auth *clientAuth = auth::Auth::instance();
    firestore::Firestore *db = firestore::Firestore::instance();
    // The global Auth instance must be the app's own, so code using instance() sees this sign-in.
    ASSERT_EQ(clientAuth, app->auth());

    // The spy is connected before signing in so the state change cannot be missed.
    QSignalSpy states(clientAuth, &auth::Auth::authStateChanged);
    const auth::AuthUser user = blockingWait(
        clientAuth->signInWithEmailAndPassword(email, QStringLiteral("secret-1")));
    EXPECT_EQ(user.uid, uid);
    EXPECT_EQ(clientAuth->currentUser()->uid, uid);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !states.isEmpty(); }));

    const firestore::DocumentReference profile = db->doc(QStringLiteral("users/") + uid);
    QList<firestore::DocumentSnapshot> seen;
    // Registered before the writes so that it can follow the document to its final state.
    firestore::ListenerRegistration listener
        = profile.addSnapshotListener(&owner, [&](const firestore::DocumentSnapshot &s) {
              seen.append(s);
          });

    // set writes both fields. update then changes only needs2faVerification, and role must
    // survive, as the read below checks.
    blockingWait(profile.set({{QStringLiteral("role"), firestore::Value(QStringLiteral("admin"))},
                              {QStringLiteral("needs2faVerification"), firestore::Value(true)}}));
    blockingWait(
        profile.update({{QStringLiteral("needs2faVerification"), firestore::Value(false)}}));
    const firestore::DocumentSnapshot stored = blockingWait(profile.get());
    EXPECT_EQ(stored.get(QStringLiteral("role")), firestore::Value(QStringLiteral("admin")));
    EXPECT_EQ(stored.get(QStringLiteral("needs2faVerification")), firestore::Value(false));

    // Snapshots arrive asynchronously and may first show the document missing or in an earlier
    // state, so this waits until the last one shows false.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return !seen.isEmpty() && seen.last().exists()
               && seen.last().get(QStringLiteral("needs2faVerification"))
                      == firestore::Value(false);
    }));

    blockingWait(clientAuth->signOut());
    EXPECT_FALSE(clientAuth->currentUser());
}

} // namespace
