#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

class QWidget;

namespace veltora::testing {

/// A test's hand inside the running program, loaded into it with LD_PRELOAD. It reads
/// commands from standard input, one a line, fields split by tabs, and carries them out
/// in order; each waits until the widget it names is shown (or gone) and then answers one
/// line on standard output, "hand\t<command>\t<name>":
///   wait <name>          a visible widget with that object name exists
///   gone <name>          no visible widget with that object name exists
///   type <name> <text>   types the text into the widget with the keyboard
///   click <name>         clicks the middle of the widget with the left button
///   text <name>          answers the widget's text as a fourth field, percent-encoded
/// The hand has no time limits of its own: the test decides how long it waits.
class ProgramHand : public QObject
{
    Q_OBJECT
public:
    explicit ProgramHand(QObject *parent = nullptr);

    /// Puts a hand into the application once its event loop runs.
    static void install();

private:
    void readInput();
    void tryFirstCommand();
    bool carryOut(const QStringList &command);
    void answer(const QStringList &command);
    static QWidget *visibleWidget(const QString &name);

    QSocketNotifier m_input;
    QByteArray m_pending;
    QList<QStringList> m_commands;
    QTimer m_poll;
};

} // namespace veltora::testing
