// `veltora_seed` and `veltora_seed --demo` on a fresh embedded store, then the head manager's
// dashboard opens every module of the table in turn: each screen shows rows of its own.
#include "app/content/content_modules.h"
#include "app/dashboard/admin_dashboard.h"
#include "app/members/member_modules.h"
#include "app/questions/question_modules.h"
#include "app/session/session_state.h"
#include "app/staff/staff_modules.h"
#include "platform/auth/auth.h"
#include "platform/firestore/firestore.h"
#include "tests/seed/seed_test_support.h"
#include "tests/stubs/embedded_test_app.h"

#include <QCoroTask>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace veltora::seed::test {
namespace {

class DemoModules : public ::testing::Test
{
protected:
    // Screens are registered once for the whole suite, before any dashboard is built.
    static void SetUpTestSuite()
    {
        questions::QuestionModules::registerScreens();
        content::ContentModules::registerScreens();
        members::MemberModules::registerScreens();
        staff::StaffModules::registerScreens();
    }

    // Each test needs a usable embedded store.
    void SetUp() override { ASSERT_TRUE(m_store.isValid()); }

    void TearDown() override
    {
        // The window goes first, then its deferred deletions are flushed and the verified flag is
        // reset, so no dashboard or session outlives the test.
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        session::SessionState::isSession2faVerified().setValue(false);
    }

    veltora::test::EmbeddedTestApp m_store;
    std::unique_ptr<QWidget> m_window;
};

TEST_F(DemoModules, EveryModuleShowsTheSampleDocuments)
{
    // With no arguments, the program makes the default head manager and prints its password.
    const ProgramRun manager = runSeed({});
    ASSERT_EQ(manager.exitCode, 0) << manager.err.toStdString();
    const QString password
        = QRegularExpression(QStringLiteral("Şifre\\s*: (\\S+)")).match(manager.out).captured(1);
    ASSERT_FALSE(password.isEmpty()) << manager.out.toStdString();

    // Signs in as that manager in this process, then marks the second factor verified directly
    // instead of entering a mailed code.
    QCoro::waitFor(
        auth::Auth::instance()->signInWithEmailAndPassword(QStringLiteral("yonetici@veltora.local"),
                                                           password));
    session::SessionState::isSession2faVerified().setValue(true);
    m_window = std::make_unique<QWidget>();
    m_window->resize(1400, 900);
    auto dashboard = new dashboard::AdminDashboard(m_window.get());
    dashboard->resize(m_window->size());
    m_window->show();
    ASSERT_TRUE(veltora::test::waitFor(
        [&] { return dashboard->view() == dashboard::AdminDashboard::View::Frame; }));

    // Row counts on the store with only the manager are kept as the baseline for the later
    // comparison.
    const QMap<QString, Shown> fresh = visitModules(dashboard,
                                                    [](const QString &, const Shown &shown) {
                                                        return shown.settled;
                                                    });

    // A document of the store's own where the samples have one stays as it is.
    firestore::Firestore *db = firestore::Firestore::instance();
    // A poll of the store's own is written at a sample path before --demo, so the run must report
    // exactly one document already present.
    const firestore::Map own{{QStringLiteral("question"), QStringLiteral("Kendi anketimiz")}};
    QCoro::waitFor(db->doc(QStringLiteral("polls/anket1")).set(own));
    const ProgramRun demo = runSeed({QStringLiteral("--demo")});
    ASSERT_EQ(demo.exitCode, 0) << demo.err.toStdString();
    EXPECT_TRUE(demo.out.contains(QStringLiteral(" belge yazıldı, 1 belge zaten vardı")))
        << demo.out.toStdString();
    // The poll's data must still equal what was written before the run.
    EXPECT_EQ(QCoro::waitFor(db->doc(QStringLiteral("polls/anket1")).get()).data(), own);
    // Nothing is written over: a second run finds every document.
    const ProgramRun again = runSeed({QStringLiteral("--demo")});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains(QStringLiteral(": 0 belge yazıldı"))) << again.out.toStdString();

    // Each screen shows more than on the fresh store; the fixed ones show theirs.
    const QMap<QString, Shown> filled = visitModules(dashboard, [&](const QString &title,
                                                                    const Shown &shown) {
        // Fixed screens need any rows; every other screen needs more rows than its baseline,
        // looked up by title.
        return shown.fixed ? shown.rows > 0 : shown.rows > fresh.value(title).rows;
    });
    // The map must be as large as the table of every panel module.
    EXPECT_EQ(filled.size(), dashboard::PanelModule::all().size());
}

} // namespace
} // namespace veltora::seed::test
