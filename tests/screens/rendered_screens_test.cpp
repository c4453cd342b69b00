#include "tests/screens/known_screen_failures.h"
#include "tests/screens/screen_checks.h"
#include "tests/screens/screen_table.h"

#include "app/dashboard/admin_dashboard.h"
#include "app/session/bool_notifier.h"
#include "app/session/int_notifier.h"
#include "app/session/session_state.h"
#include "app/ui/modal_sheet.h"
#include "app/ui/theme.h"
#include "platform/auth/auth.h"
#include "platform/auth/embedded_account_admin.h"
#include "tests/stubs/embedded_test_app.h"
#include "tests/stubs/wait_for.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace veltora::test {

void ScreenContext::set(const QString &path, const firestore::Map &data) const
{
    QCoro::waitFor(db()->doc(path).set(data));
}

QString ScreenContext::add(const QString &collection, const firestore::Map &data) const
{
    const firestore::DocumentReference ref = db()->collection(collection).doc();
    QCoro::waitFor(ref.set(data));
    return ref.id();
}

bool ScreenContext::dashboardShown(dashboard::AdminDashboard *dashboard) const
{
    if (!waitFor(
            [dashboard] { return dashboard->view() == dashboard::AdminDashboard::View::Frame; }))
        return false;
    // The start checks run on the first frame after the show.
    QTest::qWait(50);
    for (ui::ModalSheet *sheet : ui::ModalSheet::openSheets(dashboard))
        sheet->dismiss();
    return waitFor([dashboard] { return ui::ModalSheet::openSheets(dashboard).isEmpty(); });
}

bool ScreenContext::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return veltora::test::waitFor(condition, timeoutMs);
}

namespace {

const QString kPassword = QStringLiteral("Ekran-Kontrol-2024!");

/// A fresh embedded store with a head manager signed in.
class StoreContext : public ScreenContext
{
public:
    StoreContext()
    {
        session::SessionState::isSession2faVerified().setValue(true);
        session::SessionState::sessionTimeNotifier().setValue(
            session::SessionState::kIdleLimitSeconds);
        const QString email = QStringLiteral("ilker@veltora.test");
        auth::EmbeddedAccountAdmin accounts(m_store.storePath());
        m_uid = QCoro::waitFor(
                    accounts.createUser(email, kPassword, QStringLiteral("İlker Şahin Güçlü")))
                    .uid;
        set(QStringLiteral("users/") + m_uid,
            {{QStringLiteral("role"), staffRole()},
             {QStringLiteral("displayName"), QStringLiteral("İlker Şahin Güçlü")},
             {QStringLiteral("email"), email}});
        QCoro::waitFor(auth::Auth::instance()->signInWithEmailAndPassword(email, kPassword));
    }

    ~StoreContext() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        session::SessionState::isSession2faVerified().setValue(false);
    }

    bool isValid() const { return m_store.isValid() && !m_uid.isEmpty(); }
    QString staffUid() const override { return m_uid; }
    QString staffRole() const override { return QStringLiteral("yonetici"); }

private:
    EmbeddedTestApp m_store;
    QString m_uid;
};

struct Case
{
    ScreenEntry entry;
    QSize size;
    QString key() const
    {
        return entry.name + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x')
               + QString::number(size.height());
    }
    /// The key with only letters, digits and underscores.
    QString fileName() const
    {
        QString name = key();
        for (QChar &ch : name) {
            if (!ch.isLetterOrNumber() || ch.unicode() > 127)
                ch = QLatin1Char('_');
        }
        return name;
    }
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.key().toStdString();
}

QList<Case> allCases()
{
    QList<Case> cases;
    for (const ScreenModule &module : screenModules()) {
        for (const ScreenEntry &entry : module.screens()) {
            for (const QSize &size : {QSize(1280, 720), QSize(1024, 640)})
                cases.append({entry, size});
        }
    }
    return cases;
}

class RenderedScreens : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        static bool themed = false;
        if (!themed) {
            ui::Theme::apply(*qApp);
            themed = true;
        }
    }
};

} // namespace

TEST_P(RenderedScreens, FitTheWindowAtItsFirstShow)
{
    const Case &c = GetParam();
    auto context = std::make_unique<StoreContext>();
    ASSERT_TRUE(context->isValid());
    if (c.entry.seed)
        c.entry.seed(*context);

    auto window = std::make_unique<QWidget>();
    window->resize(c.size);
    auto column = new QVBoxLayout(window.get());
    column->setContentsMargins(0, 0, 0, 0);
    QWidget *page = c.entry.page(*context);
    ASSERT_NE(page, nullptr);
    column->addWidget(page);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_EQ(window->size(), c.size);
    if (c.entry.prepare)
        ASSERT_TRUE(c.entry.prepare(*context, page)) << "the page never got ready";

    QWidget *area = window.get();
    if (c.entry.dialog) {
        ui::ModalSheet *sheet = c.entry.dialog(*context, page);
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(context->waitFor([&] { return sheet->isOpen() && sheet->isVisible(); }));
        area = sheet->surface();
    }
    // Tab and cross-fade animations end; layouts settle.
    QTest::qWait(400);

    QStringList problems;
    // A page whose minimum size is larger than the window makes the window grow.
    if (window->size() != c.size) {
        problems.append(QStringLiteral("the window grew to ") + QString::number(window->width())
                        + QLatin1Char('x') + QString::number(window->height()));
    }
    problems += ScreenChecks(window.get(), area).all();
    if (!problems.isEmpty()) {
        // A picture of the screen beside the test, for whoever fixes it.
        QDir().mkpath(QStringLiteral("screens_problems"));
        window->grab().save(QStringLiteral("screens_problems/") + c.fileName()
                            + QStringLiteral(".png"));
    }
    // VELTORA_SCREEN_PICTURES=FOLDER keeps a picture of every screen, e.g. for the
    // screenshots of the documentation.
    const QString pictures = qEnvironmentVariable("VELTORA_SCREEN_PICTURES");
    if (!pictures.isEmpty()) {
        QDir().mkpath(pictures);
        window->grab().save(pictures + QLatin1Char('/') + c.fileName() + QStringLiteral(".png"));
    }
    if (knownScreenFailures().contains(c.key())) {
        for (const QString &problem : problems)
            std::cout << "[known] " << c.key().toStdString() << ": " << problem.toStdString()
                      << std::endl;
    } else {
        EXPECT_TRUE(problems.isEmpty())
            << c.key().toStdString() << ":\n  " << problems.join("\n  ").toStdString();
    }
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

INSTANTIATE_TEST_SUITE_P(AllScreens, RenderedScreens, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             return info.param.fileName().toStdString();
                         });

} // namespace veltora::test
