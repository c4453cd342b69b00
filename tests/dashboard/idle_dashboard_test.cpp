#include "tests/dashboard/dashboard_fixture.h"

#include "app/dashboard/quick_stats_bar.h"
#include "app/dashboard/stat_chip.h"
#include "app/ui/progress_ring.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace veltora::test {

namespace {

/// The timers that fire on this thread while it lives, but for one (the sentinel's).
class FiredTimers : public QObject
{
public:
    explicit FiredTimers(const QObject *sentinel)
        : m_sentinel(sentinel)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~FiredTimers() override { QCoreApplication::instance()->removeEventFilter(this); }

    QStringList fired;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Timer && watched != m_sentinel)
            fired << QString::fromLatin1(watched->metaObject()->className()) + QLatin1Char(' ')
                         + watched->objectName();
        return false;
    }

private:
    const QObject *m_sentinel;
};

/// The timers that fired on this thread until a second's sentinel did.
QStringList timersWithinASecond()
{
    QTimer sentinel;
    sentinel.setSingleShot(true);
    FiredTimers timers(&sentinel);
    QEventLoop loop;
    QObject::connect(&sentinel, &QTimer::timeout, &loop, &QEventLoop::quit);
    sentinel.start(1000);
    loop.exec();
    return timers.fired;
}

} // namespace

// Signed in and idle, the dashboard's thread sleeps: its progress ring stands still behind
// the frame, the store waits for its file's log to change, and the number of accounts is
// a live count. Once what signing in wrote has settled, a whole second passes with no timer
// firing (a few tries: a loaded machine may still be delivering).
TEST_F(DashboardFixture, AnIdleDashboardFiresNoTimer)
{
    signIn(headManager());
    showDashboard();
    ASSERT_EQ(dashboard->view(), dashboard::AdminDashboard::View::Frame);
    ASSERT_TRUE(waitFor([this] {
        return dashboard->statsBar()->chip(QStringLiteral("Toplam Kullanıcı"))->value()
               == QLatin1String("1");
    }));
    auto *ring = dashboard->findChild<ui::ProgressRing *>();
    ASSERT_NE(ring, nullptr);
    EXPECT_FALSE(ring->isVisible());
    EXPECT_FALSE(ring->isSpinning());

    QStringList fired = timersWithinASecond();
    for (int attempt = 1; attempt < 5 && !fired.isEmpty(); ++attempt)
        fired = timersWithinASecond();
    EXPECT_TRUE(fired.isEmpty()) << fired.join(QStringLiteral(", ")).toStdString();

    // Still awake to news: another account shows at once.
    set(QStringLiteral("users/another"), {{QStringLiteral("role"), QStringLiteral("user")}});
    EXPECT_TRUE(waitFor([this] {
        return dashboard->statsBar()->chip(QStringLiteral("Toplam Kullanıcı"))->value()
               == QLatin1String("2");
    }));
}

} // namespace veltora::test
