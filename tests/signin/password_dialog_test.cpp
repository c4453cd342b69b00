/*
 * Tests the staff first-sign-in flow from the sign-in fixture: a temporary password leads through
 * the code step into a password dialog, whose live rule list, refusals and save lead to a recovery
 * codes window and then to the dashboard. Each test creates a staff profile, reaches the dialog
 * through openFirstSignIn or checkMustChangePassword, types into both fields and clicks, then
 * reads the stored profile and session state. Local helpers grab rendered pixels to check colours,
 * contrast and whether buttons lie inside the visible sheet. The account admin that one test
 * installs is cleared in TearDown, before the fixture tears down.
 */
#include "tests/signin/sign_in_fixture.h"

#include "app/session/session_state.h"
#include "app/signin/password_setup_dialog.h"
#include "app/signin/recovery_codes_dialog.h"
#include "app/ui/admin_primary_button.h"
#include "app/ui/modal_sheet.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"
#include "tests/stubs/drawn_colour.h"
#include "tests/stubs/shown_dialog.h"

#include "app/services/admin_auth_service.h"
#include "platform/auth/embedded_account_admin.h"
#include "platform/auth/embedded_auth_backend.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <cmath>

using namespace veltora;
using namespace veltora::signin;
using namespace veltora::signin::test;
using firestore::Map;
using veltora::test::shownDialog;
using veltora::test::waitForDialog;
using Rule = app::RootDecision::Rule;

namespace {

// Long enough and mixed enough that every save with it is expected to pass the dialog's rules.
const QString kNewPassword = QStringLiteral("Kalici-Sifre9");

class PasswordDialogTest : public SignInFixture
{
protected:
    void TearDown() override
    {
        // The test that saves through the service account installs a stack-local admin; clearing
        // it here keeps later tests from using a pointer to a destroyed object.
        services::AdminAuthService::setAccountAdmin(nullptr);
        SignInFixture::TearDown();
    }

    /// A staff account with a temporary password through the password road and the
    /// mailed code, up to the first-sign-in dialog.
    signin::PasswordSetupDialog *openFirstSignIn(const QString &email, QString *uid)
    {
        *uid = createStaff(email, {{"role", "admin"},
                                   {"mustChangePassword", true},
                                   {"isFirstLogin", true}});
        openPanel();
        const QString code = reachSecondStep(email);
        // An empty code means the second step was not reached; callers assert on nullptr and print
        // message() for the reason.
        if (code.isEmpty())
            return nullptr;
        submitCode(code);
        return waitForDialog<signin::PasswordSetupDialog>();
    }

    static void type(signin::PasswordSetupDialog *dialog, const QString &password,
                     const QString &repetition)
    {
        // The dialog's colours and frame are read right after these calls, so its checks must run
        // when the text is set and not on a later event.
        dialog->passwordField()->setText(password);
        dialog->repetitionField()->setText(repetition);
    }

    /// The colour a rule's line is written in.
    static QColor ruleColour(signin::PasswordSetupDialog *dialog, int rule)
    {
        auto *text = dialog->findChild<QLabel *>(QStringLiteral("rule%1").arg(rule));
        // Polishing applies the style first, so the palette read next holds the colour the dialog
        // set and not a default.
        text->ensurePolished();
        return text->palette().color(QPalette::WindowText);
    }

    /// Whether the rules box's frame is drawn green along its top edge.
    static bool frameIsGreen(signin::PasswordSetupDialog *dialog)
    {
        auto *box = dialog->findChild<QFrame *>(QStringLiteral("rulesBox"));
        // Only a strip 2 pixels high along the top, inset 16 pixels from each side, is checked;
        // for a 300-pixel-wide box that is x 16 to 283.
        return veltora::test::drawsColour(box, ui::Theme::green(),
                                          QRect(16, 0, box->width() - 32, 2));
    }

    bool signsInWith(const QString &email, const QString &secret)
    {
        // A separate backend on the same store proves the stored password, apart from the app's
        // own signed-in client.
        auth::EmbeddedAuthBackend backend(storePath());
        try {
            QCoro::waitFor(backend.signInWithEmailAndPassword(email, secret));
            return true;
        } catch (const auth::AuthException &) {
            // Only refused sign-ins count as false; any other exception still reaches the test.
            return false;
        }
    }
};

} // namespace

TEST_F(PasswordDialogTest, TemporaryPasswordGoesThroughRulesCodesAndIntoTheDashboard)
{
    const QString email = QStringLiteral("gecici@veltora.test");
    QString uid;
    signin::PasswordSetupDialog *dialog = openFirstSignIn(email, &uid);
    ASSERT_NE(dialog, nullptr) << message().toStdString();
    // The flow here is FirstSignIn, while the dashboard check further down opens the ForcedChange
    // kind.
    EXPECT_EQ(dialog->kind(), signin::PasswordSetupDialog::Kind::FirstSignIn);
    // The code is spent, but the sign-in is not complete yet.
    EXPECT_FALSE(loginRequest(uid).exists());
    // The code has been used, yet the session is not marked verified and the profile still asks
    // for verification until the codes window is finished.
    EXPECT_FALSE(session::SessionState::isSession2faVerified().value());
    EXPECT_EQ(profile(uid).get(QStringLiteral("needs2faVerification")), firestore::Value(true));

    // The live list: neutral while empty, then per rule.
    for (int rule = 0; rule < 6; ++rule)
        EXPECT_EQ(ruleColour(dialog, rule).name(QColor::HexArgb),
                  ui::Theme::textTertiary().name(QColor::HexArgb))
            << rule;
    // With "abc" and no repetition, rule 0 turns red and rule 2 green, while rule 5 stays neutral.
    type(dialog, QStringLiteral("abc"), QString());
    EXPECT_EQ(ruleColour(dialog, 0), ui::Theme::red());
    EXPECT_EQ(ruleColour(dialog, 2), ui::Theme::green());
    EXPECT_EQ(ruleColour(dialog, 5).name(QColor::HexArgb),
              ui::Theme::textTertiary().name(QColor::HexArgb));
    EXPECT_FALSE(frameIsGreen(dialog));

    // A short password padded with blanks is refused for what would be stored.
    type(dialog, QStringLiteral("Aa1!    "), QStringLiteral("Aa1!    "));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    // "Aa1!" plus four blanks is 8 characters, yet the length error appears, so the blanks do not
    // count toward the minimum.
    EXPECT_EQ(dialog->errorText(), QStringLiteral("Şifreniz en az 8 karakter olmalıdır!"));
    EXPECT_TRUE(dialog->findChild<QFrame *>(QStringLiteral("errorBox"))->isVisible());
    // A refusal before any write leaves the dialog out of its saving state, so the user can edit
    // and retry.
    EXPECT_FALSE(dialog->isSaving());

    type(dialog, kNewPassword, kNewPassword);
    EXPECT_TRUE(frameIsGreen(dialog));
    // Escape and a close request of the system do nothing.
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Neither Escape nor close() dismisses the dialog; leaving is possible only through its leave
    // button.
    dialog->close();
    EXPECT_TRUE(dialog->isVisible());
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);

    signin::RecoveryCodesDialog *codesWindow = waitForDialog<signin::RecoveryCodesDialog>();
    ASSERT_NE(codesWindow, nullptr) << dialog->errorText().toStdString();
    const firestore::DocumentSnapshot stored = profile(uid);
    EXPECT_EQ(stored.get(QStringLiteral("mustChangePassword")), firestore::Value(false));
    EXPECT_EQ(stored.get(QStringLiteral("isFirstLogin")), firestore::Value(false));
    EXPECT_EQ(stored.get(QStringLiteral("needs2faVerification")), firestore::Value(false));
    const firestore::Array codes = stored.get(QStringLiteral("recoveryCodes")).toArray();
    // The save stores six recovery codes and clears all three profile marks in the same pass.
    ASSERT_EQ(codes.size(), 6);
    EXPECT_TRUE(signsInWith(email, kNewPassword));
    // The password is already stored and usable here, but verification stays false while the codes
    // window is open.
    EXPECT_FALSE(session::SessionState::isSession2faVerified().value())
        << "only the codes window completes the sign-in";

    // The window shows the stored codes and copies them.
    QList<services::RecoveryCode> shown;
    for (QLabel *tile : codesWindow->findChildren<QLabel *>(QStringLiteral("codeText")))
        shown.append({tile->text(), {}, false, std::nullopt});
    ASSERT_EQ(shown.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(shown.at(i).code, codes.at(i).toMap().value(QStringLiteral("code")).toString());
    QTest::mouseClick(codesWindow->findChildren<QToolButton *>(QStringLiteral("copyCode")).at(1),
                      Qt::LeftButton);
    // Each tile's copy button copies just its own code; index 1 checks a tile other than the
    // first.
    EXPECT_EQ(QApplication::clipboard()->text(), shown.at(1).code);
    QTest::mouseClick(codesWindow->findChild<QPushButton *>(QStringLiteral("copyAll")),
                      Qt::LeftButton);
    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    // Copy-all writes 8 lines: a header, the six codes in order, and a footer line.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines.first(), QStringLiteral("--- VELTORA ACİL DURUM KURTARMA KODLARI ---"));
    EXPECT_EQ(lines.last(), QStringLiteral("(Her kod tek kullanımlıktır.)"));
    EXPECT_EQ(lines.mid(1, 6), QStringList({shown.at(0).code, shown.at(1).code, shown.at(2).code,
                                            shown.at(3).code, shown.at(4).code, shown.at(5).code}));
    EXPECT_EQ(ui::TransientMessageBar::current(codesWindow)->text(),
              QStringLiteral("Tüm kurtarma kodları panoya kopyalandı! ✅"));
    QTest::keyClick(codesWindow, Qt::Key_Escape);
    // Escape is ignored here as well, so only the finish button ends the flow.
    EXPECT_TRUE(codesWindow->isVisible());

    QTest::mouseClick(codesWindow->findChild<ui::AdminPrimaryButton *>(QStringLiteral("finish")),
                      Qt::LeftButton);
    EXPECT_TRUE(session::SessionState::isSession2faVerified().value());
    // The root switches to the dashboard asynchronously after finish, so the test polls for up to
    // 5 seconds.
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_root->currentRule() == Rule::Dashboard; }, 5000));
}

namespace {

/// The most saturated colour drawn by `widget`: the colour of its text, whatever the
/// anti-aliasing did to the edges.
QColor strongestColour(QWidget *widget)
{
    // Returns the pixel with the greatest saturation times value, starting from black (product 0);
    // grey, white and half-blended edge pixels score low, so the text colour wins.
    const QImage image = widget->grab().toImage();
    QColor strongest = Qt::black;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.hsvSaturation() * c.value() > strongest.hsvSaturation() * strongest.value())
                strongest = c;
        }
    }
    return strongest;
}

bool nearHue(const QColor &colour, const QColor &expected)
{
    const int apart = qAbs(colour.hsvHue() - expected.hsvHue());
    // Hue distance wraps around the circle: hues 350 and 5 are 345 apart directly but 15 the short
    // way, which is under 20. Saturation must exceed 100 of 255, so greys, whose hue is
    // meaningless, never match.
    return colour.hsvSaturation() > 100 && qMin(apart, 360 - apart) < 20;
}

/// Relative luminance after WCAG.
double luminance(const QColor &c)
{
    auto channel = [](double v) {
        // Converts an sRGB channel in 0..1 to linear light: values up to 0.03928 scale linearly,
        // higher ones follow the 2.4 power curve.
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

/// Whether `widget` lies wholly inside the visible surface of `sheet`.
bool insideSheet(ui::ModalSheet *sheet, QWidget *widget)
{
    QWidget *window = sheet->window();
    const QRect surface(sheet->surface()->mapTo(window, QPoint(0, 0)), sheet->surface()->size());
    const QRect rect(widget->mapTo(window, QPoint(0, 0)), widget->size());
    // The widget must be visible, the sheet's surface must fit inside the window, and the widget
    // must fit inside the surface; a button scrolled or pushed below the surface fails.
    return widget->isVisible() && window->rect().contains(surface) && surface.contains(rect);
}

} // namespace

// Both first-sign-in windows are drawn inside the panel's window at its smallest size; an
// error keeps the buttons in view, the rule list turns green and red, and the white label
// of the enabled save button stands out from its colour.
TEST_F(PasswordDialogTest, DialogsAreDrawnInsideTheWindowAndKeepTheirButtonsInView)
{
    const QString email = QStringLiteral("pencere@veltora.test");
    QString uid;
    signin::PasswordSetupDialog *dialog = openFirstSignIn(email, &uid);
    ASSERT_NE(dialog, nullptr) << message().toStdString();
    // The root window is resized after the dialog is open, so the sheet must lay itself out again,
    // which is why the next check polls.
    m_root->resize(1024, 640);
    EXPECT_FALSE(dialog->isWindow());
    // The dialog is a child inside the root window, not its own top-level window.
    EXPECT_EQ(dialog->window(), m_root.get());
    ASSERT_TRUE(
        QTest::qWaitFor([dialog] { return insideSheet(dialog, dialog->saveButton()); }, 3000));

    // "abd" differs from "abc", so the save below is refused and the error box appears.
    type(dialog, QStringLiteral("abc"), QStringLiteral("abd"));
    auto *length = dialog->findChild<QLabel *>(QStringLiteral("rule0"));
    auto *lower = dialog->findChild<QLabel *>(QStringLiteral("rule2"));
    EXPECT_TRUE(nearHue(strongestColour(length), ui::Theme::red()))
        << strongestColour(length).name().toStdString();
    EXPECT_TRUE(nearHue(strongestColour(lower), ui::Theme::green()))
        << strongestColour(lower).name().toStdString();

    // A refused save shows the error box above the fields; the buttons stay in view.
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    ASSERT_FALSE(dialog->errorText().isEmpty());
    // The error box enlarges the content above the fields; both buttons must still fit inside the
    // surface afterwards.
    EXPECT_TRUE(QTest::qWaitFor(
        [dialog] {
            return insideSheet(dialog, dialog->saveButton())
                   && insideSheet(dialog, dialog->leaveButton());
        },
        3000));

    type(dialog, kNewPassword, kNewPassword);
    const QImage button = dialog->saveButton()->grab().toImage();
    // The sample is taken 6 pixels from the left edge at half height, on the fill and away from
    // the label.
    const QColor fill = button.pixelColor(6, button.height() / 2);
    // Contrast of white (luminance 1) against the fill is 1.05 over L plus 0.05; requiring at
    // least 4 means the fill's luminance must be at most 0.2125.
    EXPECT_GE(1.05 / (luminance(fill) + 0.05), 4.0) << fill.name().toStdString();

    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    signin::RecoveryCodesDialog *codes = waitForDialog<signin::RecoveryCodesDialog>();
    ASSERT_NE(codes, nullptr) << dialog->errorText().toStdString();
    EXPECT_FALSE(codes->isWindow());
    EXPECT_EQ(codes->window(), m_root.get());
    auto *finish = codes->findChild<ui::AdminPrimaryButton *>(QStringLiteral("finish"));
    // The finish button of the codes window must also fit inside its sheet at this window size.
    EXPECT_TRUE(QTest::qWaitFor([codes, finish] { return insideSheet(codes, finish); }, 3000));
    QTest::mouseClick(finish, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_root->currentRule() == Rule::Dashboard; }, 5000));
}

TEST_F(PasswordDialogTest, LeavingTheFirstSignInDialogReturnsToTheFirstStep)
{
    QString uid;
    signin::PasswordSetupDialog *dialog = openFirstSignIn(QStringLiteral("vazgec@veltora.test"),
                                                          &uid);
    ASSERT_NE(dialog, nullptr);
    // A QPointer becomes null once the dialog is deleted, which the wait below relies on.
    QPointer<signin::PasswordSetupDialog> watched(dialog);
    QTest::mouseClick(dialog->leaveButton(), Qt::LeftButton);
    // Leaving signs the user out before the screen returns to its first step.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !auth()->currentUser(); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&watched] { return !watched; }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return screen() && !screen()->is2FaStep(); }, 3000));
    EXPECT_FALSE(screen()->isLoading());
    EXPECT_FALSE(session::SessionState::isSession2faVerified().value());
    // Leaving writes nothing: the profile still demands a password change.
    EXPECT_EQ(profile(uid).get(QStringLiteral("mustChangePassword")), firestore::Value(true));
}

TEST_F(PasswordDialogTest, NothingIsMarkedDoneUnlessARoadSetThePassword)
{
    const QString email = QStringLiteral("yol@veltora.test");
    QString uid;
    signin::PasswordSetupDialog *dialog = openFirstSignIn(email, &uid);
    ASSERT_NE(dialog, nullptr);
    // Neither the client (nobody signed in) nor the service account (none configured).
    QCoro::waitFor(auth()->signOut());
    services::AdminAuthService::setAccountAdmin(nullptr);
    type(dialog, kNewPassword, kNewPassword);
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    // The refusal arrives asynchronously from the save attempt, so the test polls for the error
    // text.
    ASSERT_TRUE(QTest::qWaitFor([dialog] { return !dialog->errorText().isEmpty(); }, 5000));
    EXPECT_EQ(dialog->errorText(),
              QStringLiteral("Hata oluştu: Exception: Şifre güncellenemedi, lütfen tekrar giriş "
                             "yapmayı deneyiniz."));
    EXPECT_FALSE(dialog->isSaving());
    EXPECT_TRUE(dialog->saveButton()->isEnabled());
    // After a failed save the button is enabled again and the typed password is kept, so clicking
    // again retries with the same text.
    EXPECT_EQ(dialog->passwordField()->text(), kNewPassword);
    const firestore::DocumentSnapshot unchanged = profile(uid);
    EXPECT_EQ(unchanged.get(QStringLiteral("mustChangePassword")), firestore::Value(true));
    EXPECT_EQ(unchanged.get(QStringLiteral("isFirstLogin")), firestore::Value(true));
    // No marks were cleared and no codes were written, since the password was never set.
    EXPECT_FALSE(unchanged.contains(QStringLiteral("recoveryCodes")));

    // With the service account the same save goes through.
    auth::EmbeddedAccountAdmin admin(storePath());
    // Only the account admin changes; the same fields are saved again by the second click.
    services::AdminAuthService::setAccountAdmin(&admin);
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    ASSERT_NE(waitForDialog<signin::RecoveryCodesDialog>(), nullptr)
        << dialog->errorText().toStdString();
    EXPECT_TRUE(signsInWith(email, kNewPassword));
    EXPECT_EQ(profile(uid).get(QStringLiteral("mustChangePassword")), firestore::Value(false));
}

TEST_F(PasswordDialogTest, DashboardForcesAChangeOnlyForTrueMarks)
{
    struct Case
    {
        const char *name;
        Map profile;
        // Whether checkMustChangePassword is expected to show the dialog for this profile.
        bool opens;
    };
    const Case cases[] = {
        {"must change", {{"role", "admin"}, {"mustChangePassword", true}}, true},
        {"first sign-in", {{"role", "admin"}, {"isFirstLogin", true}}, true},
        {"marks as text", {{"role", "admin"}, {"mustChangePassword", "true"}}, false},
        {"nothing to change", {{"role", "admin"}, {"mustChangePassword", false}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case signs out the previous case's user before creating a new signed-in staff
        // member.
        if (auth()->currentUser())
            QCoro::waitFor(auth()->signOut());
        const QString uid = signedInStaff(c.profile);
        // A plain widget stands in as the dashboard parent; it is destroyed at the end of each
        // loop pass.
        QWidget dashboard;
        dashboard.resize(900, 600);
        dashboard.show();
        int leaves = 0;
        QCoro::waitFor(signin::PasswordSetupDialog::checkMustChangePassword(&dashboard, [&leaves] {
            ++leaves;
        }));
        signin::PasswordSetupDialog *dialog = shownDialog<signin::PasswordSetupDialog>();
        // ASSERT inside the loop ends the whole test on the first case that opens wrongly;
        // SCOPED_TRACE names that case in the failure.
        ASSERT_EQ(dialog != nullptr, c.opens);
        if (!dialog)
            continue;
        EXPECT_EQ(dialog->kind(), signin::PasswordSetupDialog::Kind::ForcedChange);
        EXPECT_EQ(dialog->saveButton()->text(), QStringLiteral("KAYDET VE PANELE BAŞLA"));
        EXPECT_EQ(dialog->leaveButton()->text(), QStringLiteral("ÇIKIŞ YAP"));

        type(dialog, kNewPassword, kNewPassword);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        // On the dashboard path a successful save closes the dialog directly, and no codes window
        // is awaited.
        ASSERT_TRUE(QTest::qWaitFor([] { return !shownDialog<signin::PasswordSetupDialog>(); }, 5000))
            << dialog->errorText().toStdString();
        const firestore::DocumentSnapshot stored = profile(uid);
        EXPECT_EQ(stored.get(QStringLiteral("mustChangePassword")), firestore::Value(false));
        EXPECT_EQ(stored.get(QStringLiteral("isFirstLogin")), firestore::Value(false));
        // The save also stamps updatedAt with a timestamp.
        EXPECT_EQ(stored.get(QStringLiteral("updatedAt")).type(), firestore::Value::Type::Timestamp);
        EXPECT_EQ(ui::TransientMessageBar::current(&dashboard)->text(),
                  QStringLiteral("Kalıcı şifreniz başarıyla kaydedildi! 🎉"));
        // A successful save must not invoke the leave callback.
        EXPECT_EQ(leaves, 0);
    }

    // "ÇIKIŞ YAP" hands over to the dashboard's sign-out.
    QCoro::waitFor(auth()->signOut());
    signedInStaff({{"role", "admin"}, {"mustChangePassword", true}});
    QWidget dashboard;
    dashboard.show();
    int leaves = 0;
    QCoro::waitFor(
        signin::PasswordSetupDialog::checkMustChangePassword(&dashboard, [&leaves] { ++leaves; }));
    signin::PasswordSetupDialog *dialog = shownDialog<signin::PasswordSetupDialog>();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->leaveButton(), Qt::LeftButton);
    // The leave button calls the dashboard's callback exactly once, synchronously within the
    // click.
    EXPECT_EQ(leaves, 1);
    EXPECT_TRUE(QTest::qWaitFor([] { return !shownDialog<signin::PasswordSetupDialog>(); }, 3000));
}
