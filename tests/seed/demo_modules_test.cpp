// `veltora_seed` and `veltora_seed --demo` on a fresh embedded store, then the head manager's
// dashboard opens every module of the table in turn: each screen shows rows of its own.
#include "app/content/content_modules.h"
#include "app/content/schedule_management_view.h"
#include "app/dashboard/admin_dashboard.h"
#include "app/dashboard/panel_module.h"
#include "app/members/member_modules.h"
#include "app/questions/question_modules.h"
#include "app/session/session_state.h"
#include "app/staff/admin_guide_view.h"
#include "app/staff/feature_management_view.h"
#include "app/staff/staff_modules.h"
#include "app/ui/live_list_model.h"
#include "platform/auth/auth.h"
#include "platform/firestore/firestore.h"
#include "tests/stubs/embedded_test_app.h"
#include "tests/stubs/wait_for.h"

#include <QCoroTask>
#include <QLabel>
#include <QMap>

#include <functional>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace veltora::seed::test {
namespace {

struct ProgramRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

/// The seed program with the test store's settings, waited for on the event loop.
ProgramRun runSeed(const QStringList &arguments)
{
    QProcess process;
    process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    process.start(QStringLiteral(VELTORA_SEED_PROGRAM), arguments);
    ProgramRun run;
    if (!veltora::test::waitFor([&] { return process.state() == QProcess::NotRunning; })) {
        ADD_FAILURE() << "the seed program did not finish";
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

template<typename Screen>
Screen *screenOf(QWidget *content)
{
    if (auto *screen = qobject_cast<Screen *>(content))
        return screen;
    return content->findChild<Screen *>();
}

/// What one module screen shows once its lists have answered.
struct Shown
{
    int rows = 0;
    bool settled = false;
    bool failed = false; ///< a list answered with an error
    bool fixed = false;  ///< the screen's rows are its own, not the store's
};

/// The study programme's days, the feature switches and the guide's cards, or else the
/// rows of every live list the screen holds.
Shown shownBy(QWidget *content)
{
    Shown shown;
    if (auto *schedule = screenOf<content::ScheduleManagementView>(content)) {
        shown.settled = !schedule->isLoading();
        shown.rows = int(schedule->dayCards().size());
        return shown;
    }
    if (auto *features = screenOf<staff::FeatureManagementView>(content)) {
        shown.settled = features->hasAnswer();
        shown.failed = features->errorLine() && features->errorLine()->isVisible();
        shown.rows = int(features->shownCards().size());
        shown.fixed = true;
        return shown;
    }
    if (auto *guide = screenOf<staff::AdminGuideView>(content)) {
        for (const staff::AdminGuideView::Section &section : guide->visibleSections())
            shown.rows += int(section.cards.size());
        shown.settled = true;
        shown.fixed = true;
        return shown;
    }
    // Lists of tabs not shown yet wait for their tab: one answer is enough.
    const QList<ui::LiveListModel *> models = content->findChildren<ui::LiveListModel *>();
    shown.settled = models.isEmpty();
    for (const ui::LiveListModel *model : models) {
        shown.settled = shown.settled || model->state() != ui::LiveListModel::State::Loading;
        shown.failed = shown.failed || model->state() == ui::LiveListModel::State::Error;
        shown.rows += model->rowCount();
    }
    return shown;
}

class DemoModules : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        questions::QuestionModules::registerScreens();
        content::ContentModules::registerScreens();
        members::MemberModules::registerScreens();
        staff::StaffModules::registerScreens();
    }

    void SetUp() override { ASSERT_TRUE(m_store.isValid()); }

    void TearDown() override
    {
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        session::SessionState::isSession2faVerified().setValue(false);
    }

    veltora::test::EmbeddedTestApp m_store;
    std::unique_ptr<QWidget> m_window;
};

TEST_F(DemoModules, EveryModuleShowsTheSampleDocuments)
{
    const ProgramRun manager = runSeed({});
    ASSERT_EQ(manager.exitCode, 0) << manager.err.toStdString();
    const QString password = QRegularExpression(QStringLiteral("Şifre\\s*: (\\S+)"))
                                 .match(manager.out)
                                 .captured(1);
    ASSERT_FALSE(password.isEmpty()) << manager.out.toStdString();

    QCoro::waitFor(auth::Auth::instance()->signInWithEmailAndPassword(
        QStringLiteral("yonetici@veltora.local"), password));
    session::SessionState::isSession2faVerified().setValue(true);
    m_window = std::make_unique<QWidget>();
    m_window->resize(1400, 900);
    auto dashboard = new dashboard::AdminDashboard(m_window.get());
    dashboard->resize(m_window->size());
    m_window->show();
    ASSERT_TRUE(veltora::test::waitFor(
        [&] { return dashboard->view() == dashboard::AdminDashboard::View::Frame; }));

    // Every module in turn, until `done` holds for what it shows.
    const auto visit = [&](const std::function<bool(const QString &, const Shown &)> &done) {
        QMap<QString, Shown> screens;
        for (const dashboard::PanelModule &module : dashboard::PanelModule::all()) {
            dashboard->selectModule(module.title);
            QWidget *screen = dashboard->contentScreen();
            EXPECT_NE(screen, nullptr) << module.title.toStdString();
            if (!screen)
                continue;
            Shown shown;
            EXPECT_TRUE(veltora::test::waitFor([&] {
                shown = shownBy(screen);
                return done(module.title, shown);
            })) << module.title.toStdString() << ": " << shown.rows << " rows";
            EXPECT_FALSE(shown.failed) << module.title.toStdString();
            screens.insert(module.title, shown);
        }
        return screens;
    };
    const QMap<QString, Shown> fresh = visit(
        [](const QString &, const Shown &shown) { return shown.settled; });

    // A document of the store's own where the samples have one stays as it is.
    firestore::Firestore *db = firestore::Firestore::instance();
    const firestore::Map own{{QStringLiteral("question"), QStringLiteral("Kendi anketimiz")}};
    QCoro::waitFor(db->doc(QStringLiteral("polls/anket1")).set(own));
    const ProgramRun demo = runSeed({QStringLiteral("--demo")});
    ASSERT_EQ(demo.exitCode, 0) << demo.err.toStdString();
    EXPECT_TRUE(demo.out.contains(QStringLiteral(" belge yazıldı, 1 belge zaten vardı")))
        << demo.out.toStdString();
    EXPECT_EQ(QCoro::waitFor(db->doc(QStringLiteral("polls/anket1")).get()).data(), own);
    // Nothing is written over: a second run finds every document.
    const ProgramRun again = runSeed({QStringLiteral("--demo")});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains(QStringLiteral(": 0 belge yazıldı"))) << again.out.toStdString();

    // Each screen shows more than on the fresh store; the fixed ones show theirs.
    const QMap<QString, Shown> filled = visit([&](const QString &title, const Shown &shown) {
        return shown.fixed ? shown.rows > 0 : shown.rows > fresh.value(title).rows;
    });
    EXPECT_EQ(filled.size(), dashboard::PanelModule::all().size());
}

} // namespace
} // namespace veltora::seed::test
