/*
 * Runs inside the tested program and lets a test drive its widgets through standard input and
 * output. A startup hook schedules a ProgramHand on the application's event loop. A notifier on
 * standard input gathers bytes into whole lines, and each line is split by tabs into a queued
 * command. Commands run strictly in order: the first blocks the rest until its widget condition
 * holds, retried every 50 ms by m_poll. Each finished command writes one answer line.
 */
#include "tests/cloud_program/program_hand.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace veltora::testing {

ProgramHand::ProgramHand(QObject *parent)
    : QObject(parent)
    , m_input(STDIN_FILENO, QSocketNotifier::Read)
{
    connect(&m_input, &QSocketNotifier::activated, this, &ProgramHand::readInput);
    m_poll.setInterval(50);
    connect(&m_poll, &QTimer::timeout, this, &ProgramHand::tryFirstCommand);
}

void ProgramHand::install()
{
    // Called while the application object is being made: its event loop does not run yet.
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [] { new ProgramHand(QCoreApplication::instance()); });
}

void ProgramHand::readInput()
{
    char buffer[4096];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // Zero means end of input and a negative count a read error; either way the notifier is turned
    // off so it stops firing on a descriptor that stays readable.
    if (got <= 0) {
        // The test closed its end.
        m_input.setEnabled(false);
        return;
    }
    // A partial line waits in m_pending for its newline: "click\tok" stays there until "\n"
    // arrives and completes ["click", "ok"].
    m_pending.append(buffer, got);
    qsizetype end = 0;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_pending.left(end));
        m_pending.remove(0, end + 1);
        if (!line.trimmed().isEmpty())
            m_commands.append(line.split(QLatin1Char('\t')));
    }
    tryFirstCommand();
}

void ProgramHand::tryFirstCommand()
{
    while (!m_commands.isEmpty()) {
        const QStringList command = m_commands.first();
        // Only the head is tried, so a later command never runs first even when its widget is
        // already shown.
        if (!carryOut(command)) {
            m_poll.start();
            return;
        }
        m_commands.removeFirst();
        answer(command);
    }
    m_poll.stop();
}

bool ProgramHand::carryOut(const QStringList &command)
{
    const QString verb = command.value(0);
    QWidget *target = visibleWidget(command.value(1));
    // For "gone" an absent widget is success, so it is decided before the rule that no widget
    // means keep waiting.
    if (verb == QLatin1String("gone"))
        return !target;
    if (!target)
        return false;
    if (verb == QLatin1String("type")) {
        target->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(target, command.value(2));
    } else if (verb == QLatin1String("click")) {
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
    }
    // "wait" and anything unknown: the widget is there.
    return true;
}

void ProgramHand::answer(const QStringList &command)
{
    QByteArray line = "hand\t" + command.value(0).toUtf8() + '\t' + command.value(1).toUtf8();
    if (command.value(0) == QLatin1String("text")) {
        // One line whatever the text holds.
        const QWidget *target = visibleWidget(command.value(1));
        const QString text = target ? target->property("text").toString() : QString();
        // Percent-encoding turns tabs and newlines in the text into %09 and %0A, so the answer
        // stays one tab-split line.
        line += '\t' + text.toUtf8().toPercentEncoding();
    }
    line += '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

QWidget *ProgramHand::visibleWidget(const QString &name)
{
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        if (widget->objectName() == name && widget->isVisible())
            return widget;
    }
    return nullptr;
}

} // namespace veltora::testing

namespace {

void installProgramHand()
{
    veltora::testing::ProgramHand::install();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProgramHand)
