/*
 * Implements SignInFixture's helpers. openPanel builds the root view with a login screen whose
 * timers come from m_timers. The other helpers find that screen's widgets by object name, type
 * into them and wait on it, and read back the message bar, mailed codes, audit records and login
 * requests. Every lookup goes through screen(), so once the root view swaps in a new login screen
 * the helpers act on the new one. Mailed codes are read from the store's outbox directory, and
 * m_seenMails keeps each mail from being counted twice.
 */
#include "tests/signin/sign_in_fixture.h"

#include "tests/stubs/wait_for.h"
#include "tests/stubs/write_marker.h"

#include "app/ui/transient_message_bar.h"

#include "app/ui/admin_primary_button.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

namespace veltora::signin::test {

namespace {

/// The text part of a mail written to the outbox.
QString plainTextOf(const QByteArray &mail)
{
    // A mail without a text/plain part yields an empty string, which newMailedCodes treats as
    // carrying no code.
    const qsizetype type = mail.indexOf("Content-Type: text/plain");
    if (type < 0)
        return {};
    // The body begins after the first blank line that follows that header and ends before the next
    // MIME boundary line.
    const qsizetype body = mail.indexOf("\r\n\r\n", type);
    const qsizetype end = mail.indexOf("\r\n--", body);
    // With either marker missing the text is empty; otherwise, for a body at 100 and an end at
    // 150, bytes 104 to 149 are taken.
    if (body < 0 || end < 0)
        return {};
    // Written as 8-bit UTF-8: the text as it stands, with CRLF line ends.
    return QString::fromUtf8(mail.mid(body + 4, end - body - 4))
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

void SignInFixture::SetUp()
{
    AppTestFixture::SetUp();
}

void SignInFixture::TearDown()
{
    // The root view, which holds the screen and its timers, is destroyed before the base fixture's
    // teardown runs.
    m_root.reset();
    AppTestFixture::TearDown();
}

void SignInFixture::openPanel(int width)
{
    app::RootViews views;
    // The screen is built with m_timers' factory, so its one-second timers tick only when a test
    // fires them.
    views.loginScreen = [this](QWidget *parent) {
        return new veltora::signin::LoginScreen(m_timers.factory(), parent);
    };
    m_root = std::make_unique<app::MyApp>(views);
    m_root->resize(width, 720);
    m_root->QWidget::show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_root.get()));
    // Returns only once a login screen is current and already shows a QR session.
    ASSERT_TRUE(veltora::test::waitFor([this] { return screen() && screen()->qrSessionId(); }));
}

veltora::signin::LoginScreen *SignInFixture::screen() const
{
    // Null when no root view exists or the current view is not a login screen, such as while the
    // dashboard is shown.
    return m_root ? qobject_cast<veltora::signin::LoginScreen *>(m_root->currentView()) : nullptr;
}

QString SignInFixture::createStaff(const QString &email, const firestore::Map &profile)
{
    const QString uid = createAccount(email);
    firestore::Map data = profile;
    data.insert(QStringLiteral("email"), email);
    setProfile(uid, data);
    return uid;
}

void SignInFixture::submitPassword(const QString &email, const QString &password)
{
    part<QLineEdit>("emailField")->setText(email);
    part<QLineEdit>("passwordField")->setText(password);
    QTest::mouseClick(part<veltora::ui::AdminPrimaryButton>("loginButton"), Qt::LeftButton);
}

QString SignInFixture::reachSecondStep(const QString &email, const QString &secret)
{
    // Called first to mark every mail already in the outbox as seen, so the count below covers
    // only the mail this sign-in sends.
    newMailedCodes();
    submitPassword(email, secret.isEmpty() ? password() : secret);
    // Both the second step and an idle screen are required; if either wait times out, the current
    // message is reported and an empty code is returned.
    if (!veltora::test::waitFor([this] { return screen() && screen()->is2FaStep(); })
        || !settles()) {
        ADD_FAILURE() << "the second step was not reached; message: " << message().toStdString();
        return {};
    }
    const QStringList codes = newMailedCodes();
    // Zero mails and several mails both fail, since no single code can be chosen.
    if (codes.size() != 1) {
        ADD_FAILURE() << "expected one mail, found " << codes.size();
        return {};
    }
    return codes.first();
}

void SignInFixture::submitCode(const QString &entry)
{
    part<QLineEdit>("codeField")->setText(entry);
    QTest::mouseClick(part<veltora::ui::AdminPrimaryButton>("verifyButton"), Qt::LeftButton);
}

bool SignInFixture::settles()
{
    // Also true when no screen is shown, since then nothing can be loading.
    return veltora::test::waitFor([this] { return !screen() || !screen()->isLoading(); });
}

QString SignInFixture::message() const
{
    veltora::ui::TransientMessageBar *bar = veltora::ui::TransientMessageBar::current(m_root.get());
    // A bar that exists but is hidden counts as no message.
    return bar && bar->isVisible() ? bar->text() : QString();
}

bool SignInFixture::showsMessage(const QString &text, int timeoutMs) const
{
    return QTest::qWaitFor([this, &text] { return message() == text; }, timeoutMs);
}

QStringList SignInFixture::newMailedCodes()
{
    QDir outbox(m_store->path() + QStringLiteral("/outbox"));
    const QStringList files = outbox.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    // Captures the six digits that follow the code label in the mail's text part.
    static const QRegularExpression codePattern(QStringLiteral("kodunuz: (\\d{6})"));
    QStringList codes;
    for (const QString &name : files) {
        // Each file name is handled once across calls, so repeated calls report only new mails.
        if (m_seenMails.contains(name))
            continue;
        m_seenMails.insert(name);
        QFile file(outbox.filePath(name));
        // A file that cannot be opened is still marked as seen and is skipped.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QRegularExpressionMatch match = codePattern.match(plainTextOf(file.readAll()));
        if (match.hasMatch())
            codes.append(match.captured(1));
    }
    return codes;
}

QList<firestore::Map> SignInFixture::auditRecords(const QString &action)
{
    firestore::Query query = db()->collection(QStringLiteral("admin_audit_logs"));
    // An empty action leaves the query unfiltered, so every audit record is returned.
    if (!action.isEmpty())
        query = query.where(QStringLiteral("action"), QStringLiteral("=="), action);
    // Records are written without anyone waiting: a marker written after them arrives
    // after them.
    EXPECT_TRUE(veltora::test::markerDelivered(db()));
    const firestore::QuerySnapshot snapshot = QCoro::waitFor(query.get());
    QList<firestore::Map> records;
    for (const firestore::DocumentSnapshot &doc : snapshot.docs())
        records.append(doc.data());
    return records;
}

firestore::DocumentSnapshot SignInFixture::loginRequest(const QString &uid)
{
    // Documents in admin_login_requests are looked up by the user id.
    return QCoro::waitFor(db()->collection(QStringLiteral("admin_login_requests")).doc(uid).get());
}

app::test::ManualTimer *SignInFixture::timer(const QString &name) const
{
    // Searches newest first, so after a screen is replaced its successor's timer of the same name
    // is found; empty entries are skipped.
    for (auto it = m_timers.made.crbegin(); it != m_timers.made.crend(); ++it) {
        if (*it && (*it)->objectName() == name)
            return it->data();
    }
    return nullptr;
}

} // namespace veltora::signin::test
