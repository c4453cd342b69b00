#pragma once

#include "tests/app/app_test_fixture.h"
#include "tests/app/manual_timer.h"
#include "tests/stubs/qt_printers.h"
#include "tests/stubs/wait_for.h"

#include "app/my_app.h"
#include "app/signin/login_screen.h"

#include "platform/firestore/document_snapshot.h"

#include <QDir>
#include <QSet>

#include <memory>
#include <ostream>

namespace veltora::signin::test {

/// The root view with the real sign-in screen on a temporary embedded store. The
/// screen's one-second timers tick only when told to.
class SignInFixture : public app::test::AppTestFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Shows the root view at `width` x 720 and waits for the sign-in screen.
    void openPanel(int width = 1280);
    veltora::signin::LoginScreen *screen() const;
    /// The shown text field, check box or button of the screen by object name.
    template<typename T>
    T *part(const char *name) const
    {
        veltora::signin::LoginScreen *shown = screen();
        return shown ? shown->findChild<T *>(QLatin1String(name)) : nullptr;
    }

    /// A staff account with a profile; answers its id.
    QString createStaff(const QString &email, const firestore::Map &profile);

    /// Types the address and password and presses "GİRİŞ YAP".
    void submitPassword(const QString &email, const QString &password);
    /// The password step up to the second step; answers the code of the mail. Without a
    /// password the accounts' common one is typed.
    QString reachSecondStep(const QString &email, const QString &secret = {});
    /// Types an entry into the code field and presses "DOĞRULA VE GİRİŞ YAP".
    void submitCode(const QString &entry);
    /// Waits until no operation of the screen runs.
    bool settles();

    /// The text of the message bar on the panel's window, if one is shown.
    QString message() const;
    bool showsMessage(const QString &text, int timeoutMs = veltora::test::kWaitMs) const;

    /// The sign-in codes of the mails that arrived since the last call, oldest first.
    QStringList newMailedCodes();

    QList<firestore::Map> auditRecords(const QString &action = {});
    firestore::DocumentSnapshot loginRequest(const QString &uid);

    /// The last tick source the screen made with this object name.
    app::test::ManualTimer *timer(const QString &name) const;

    app::test::ManualTimers m_timers;
    std::unique_ptr<app::MyApp> m_root;
    QSet<QString> m_seenMails;
};

} // namespace veltora::signin::test
