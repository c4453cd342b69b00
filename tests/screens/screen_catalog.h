#pragma once

#include "tests/stubs/wait_for.h"
#include "platform/firestore/document_snapshot.h"
#include "platform/firestore/firestore.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace veltora::dashboard {
class AdminDashboard;
} // namespace veltora::dashboard

namespace veltora::ui {
class ModalSheet;
} // namespace veltora::ui

namespace veltora::test {

/// What a screen is built with: a fresh embedded store with a signed-in head manager
/// ("İlker Şahin Güçlü") and helpers to put documents in it first.
class ScreenContext
{
public:
    virtual ~ScreenContext() = default;

    virtual QString staffUid() const = 0;
    virtual QString staffRole() const = 0;
    firestore::Firestore *db() const { return firestore::Firestore::instance(); }
    /// Writes a document; in the long-content variant its names, titles and texts become
    /// texts of 300 characters without a space and its figures seven-digit numbers.
    void set(const QString &path, const firestore::Map &data) const;
    /// Adds a document (lengthened as by set()) and answers its id.
    QString add(const QString &collection, const firestore::Map &data) const;

    /// The long-content variant: every name, title and text that comes from outside is
    /// 300 characters long without a space, every figure has seven digits.
    bool longContent() const { return m_longContent; }
    /// `usual`, or in the long-content variant a text of 300 characters without a space
    /// made of its letters (an e-mail address keeps its domain). For texts a screen or
    /// dialog is built with directly.
    QString text(const QString &usual) const;
    /// `usual`, or in the long-content variant a seven-digit figure.
    qint64 figure(qint64 usual) const;
    /// The typed-input variant: every line and text field shown gets long texts typed
    /// into it, and what a screen shows after a submit shows what was typed.
    bool typedInput() const { return m_typedInput; }
    /// `usual`, or in the typed-input variant what a person typed in its place: 300
    /// characters without a space (an e-mail address keeps its domain). For what a screen
    /// shows of a form submitted before it, e.g. the credentials after an invitation.
    QString typed(const QString &usual) const;
    /// `usual`, or in the typed-input variant a name of 80 characters with spaces.
    QString typedName(const QString &usual) const;
    /// The document as set() writes it.
    firestore::Map lengthened(const firestore::Map &data) const;
    /// Waits until the shown dashboard shows its frame, and closes what it opened by
    /// itself on its first show (the release notes), so that the screen under test is
    /// the one seen.
    bool dashboardShown(dashboard::AdminDashboard *dashboard) const;
    /// Runs events until `condition` holds; false after `timeoutMs`.
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = kWaitMs);

protected:
    explicit ScreenContext(bool longContent, bool typedInput = false)
        : m_longContent(longContent)
        , m_typedInput(typedInput)
    {}

private:
    bool m_longContent = false;
    bool m_typedInput = false;
};

/// One page or dialog of a module, as the rendered-screens check opens it.
struct ScreenEntry
{
    /// "<module>/<page or dialog>", e.g. "questions/test-list".
    QString name;
    /// Optional: documents the screen shows, written before it is built.
    std::function<void(ScreenContext &)> seed;
    /// Builds the page; the check puts it into a window of the size under test and
    /// shows the window for the first time.
    std::function<QWidget *(ScreenContext &)> page;
    /// Optional: brings the shown page to the state under test (a module chosen, a tab,
    /// its data loaded); false when it does not get there.
    std::function<bool(ScreenContext &, QWidget *page)> prepare;
    /// For a dialog: opens it over the shown page and answers its sheet.
    std::function<ui::ModalSheet *(ScreenContext &, QWidget *page)> dialog;
    /// Optional, for the typed-input variant: after the typing, brings the screen to what
    /// it shows next of the typed texts where a person would ask for it (a preview);
    /// false when it does not get there.
    std::function<bool(ScreenContext &, QWidget *page)> afterTyping;
    /// The page is the whole window, without the dashboard's frame around it.
    bool wholeWindow = false;
};

/// A module's pages and dialogs.
struct ScreenModule
{
    QString name;
    std::function<QList<ScreenEntry>()> screens;
};

} // namespace veltora::test
