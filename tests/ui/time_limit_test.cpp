#include "app/ui/time_limit.h"
#include "tests/stubs/wait_for.h"

#include <QCoroSignal>
#include <QElapsedTimer>
#include <QObject>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

using veltora::ui::TimeLimit;
using veltora::ui::TimeLimitExceeded;

namespace {

/// Stands for the answer of a step. (A public signal: awaiting one of Qt's private
/// signals through QCoro trips the undefined-behaviour sanitizer inside Qt's headers.)
class Trigger : public QObject
{
    Q_OBJECT

public:
    void fire() { emit fired(); }

signals:
    void fired();
};

/// A step that finishes when `trigger` fires; never, when nobody fires it.
QCoro::Task<void> stepUntilFired(Trigger *trigger, bool raise)
{
    auto fired = qCoro(trigger, &Trigger::fired);
    co_await fired;
    if (raise)
        throw std::runtime_error("step failed");
}

struct Outcome
{
    bool done = false;
    QString error;
};

QCoro::Task<void> run(QCoro::Task<void> step, int ms, Outcome *outcome)
{
    try {
        QCoro::Task<void> limited = veltora::ui::TimeLimit::await(std::move(step), ms);
        co_await limited;
    } catch (const veltora::ui::TimeLimitExceeded &) {
        outcome->error = QStringLiteral("time limit");
    } catch (const std::exception &e) {
        outcome->error = QString::fromUtf8(e.what());
    }
    outcome->done = true;
}

// Like an accounts client that never answers: the limit raises, and only then.
TEST(TimeLimit, AStepThatNeverAnswersRaisesAtTheLimit)
{
    Trigger silent;
    Outcome outcome;
    QElapsedTimer clock;
    clock.start();
    run(stepUntilFired(&silent, false), 200, &outcome);
    ASSERT_TRUE(QTest::qWaitFor([&outcome] { return outcome.done; }, veltora::test::kWaitMs));
    EXPECT_EQ(outcome.error, QStringLiteral("time limit"));
    EXPECT_GE(clock.elapsed(), 190);
}

TEST(TimeLimit, AStepWithinTheLimitGivesItsOwnOutcome)
{
    for (const bool raise : {false, true}) {
        Trigger trigger;
        Outcome outcome;
        run(stepUntilFired(&trigger, raise), 5000, &outcome);
        EXPECT_FALSE(outcome.done);
        QTimer::singleShot(10, &trigger, [&trigger] { trigger.fire(); });
        ASSERT_TRUE(QTest::qWaitFor([&outcome] { return outcome.done; }, veltora::test::kWaitMs));
        EXPECT_EQ(outcome.error, raise ? QStringLiteral("step failed") : QString());
    }
}

} // namespace

#include "time_limit_test.moc"
