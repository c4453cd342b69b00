/*
 * Drives the staff account dialogs by clicks and key presses in a shown 1280×720 window, with a
 * yonetici signed in on the fixture's embedded store. The invitation dialog is checked for its
 * defaults, role switch, refusals and failures and for handing over to the credentials dialog; the
 * permission editor is checked for what it writes and for a failed write. Results are read back
 * from the store, the window's message bar, the clipboard and the fixture's mail sink. Dialogs are
 * parented to the window and found again with ModalSheet::topmost, or watched through QPointer
 * where they may close themselves.
 */
#include "app/services/account_guard.h"
#include "tests/peers/blocking_wait.h"
#include "tests/staff/screen_helpers.h"
#include "tests/staff/staff_fixture.h"
#include "tests/support/store_image.h"

#include "app/staff/accounts/credentials_dialog.h"
#include "app/staff/accounts/invitation_dialog.h"
#include "app/staff/accounts/permission_catalogue.h"
#include "app/staff/accounts/permission_checklist.h"
#include "app/staff/accounts/permission_editor_dialog.h"
#include "app/staff/accounts/staff_dialog.h"
#include "app/ui/admin_dropdown.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/theme.h"

#include "app/services/admin_auth_service.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>

using namespace veltora;
using namespace veltora::staff;
using veltora::test::barColor;
using veltora::test::barText;
using veltora::test::click;
using veltora::test::tick;

namespace {

class StaffDialogsTest : public test::StaffFixture
{
protected:
    void SetUp() override
    {
        StaffFixture::SetUp();
        // The head manager who invites and edits.
        addStaff("bas@veltora.test", "yonetici");
        signIn("bas@veltora.test");
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        window->show();
        // Waits for the window to be exposed so that visibility checks and mouse clicks on dialogs
        // inside it act on a shown window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        // The window goes first, taking its child dialogs with it, before the fixture's own
        // teardown runs.
        window.reset();
        StaffFixture::TearDown();
    }

    /// The titles whose boxes are ticked, in catalogue order.
    static QStringList ticked(PermissionChecklist *checklist)
    {
        QStringList titles;
        for (const QString &title : PermissionCatalogue::titles()) {
            QAbstractButton *box = checklist->box(title);
            // A catalogue title without a box fails the test instead of being silently skipped.
            EXPECT_NE(box, nullptr) << title.toStdString();
            if (box && box->isChecked())
                titles << title;
        }
        return titles;
    }

    static void type(ui::AdminTextField *field, const QString &text)
    {
        // keyClicks appends to what the line edit already holds, so the field is cleared first.
        field->lineEdit()->clear();
        QTest::keyClicks(field->lineEdit(), text);
    }

    std::unique_ptr<QWidget> window;
};

} // namespace

TEST_F(StaffDialogsTest, InvitationFormTicksRolesAndRefusals)
{
    auto dialog = new InvitationDialog(window.get());
    QPointer<InvitationDialog> alive(dialog);
    // A new dialog starts with only these four titles ticked.
    EXPECT_EQ(ticked(dialog->checklist()),
              (QStringList{"Genel Özet", "Yönetici Sohbeti", "Soru Bankası", "Duyuru Yönetimi"}));

    // The first press looks at the values held (all true) and clears every box; the
    // second ticks all twenty.
    click(dialog->toggleAllButton());
    EXPECT_TRUE(ticked(dialog->checklist()).isEmpty());
    click(dialog->toggleAllButton());
    EXPECT_EQ(ticked(dialog->checklist()), PermissionCatalogue::titles());
    // Every box is ticked at this point, so tick clears this one and its held value becomes false.
    tick(dialog->checklist()->box("Sıralama"));
    EXPECT_FALSE(dialog->checklist()->permissions().value("Sıralama"));

    // As a choice from the list does.
    emit dialog->roleField()->comboBox()->activated(1);
    EXPECT_EQ(dialog->role(), "yonetici");
    EXPECT_FALSE(dialog->permissionSection()->isVisible());
    emit dialog->roleField()->comboBox()->activated(0);
    EXPECT_TRUE(dialog->permissionSection()->isVisible());

    // A click beside the dialog and Escape leave it open.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(alive && dialog->isOpen());

    // A refused address is told on the window's red message bar; the dialog stays open.
    for (const QString &email : {QString(), QStringLiteral("  zeynep.veltora.test ")}) {
        type(dialog->emailField(), email);
        click(dialog->submitButton());
        EXPECT_EQ(test::barText(window.get()), StaffInvitation::kInvalidEmail);
        EXPECT_TRUE(
            test::near(test::barColor(window.get()),
                       ui::TransientMessageBar::color(ui::TransientMessageBar::Kind::Error)));
        // The refusal goes to the bar, not to the dialog's own error text, and no creation is left
        // running.
        EXPECT_TRUE(dialog->error().isEmpty());
        EXPECT_FALSE(dialog->isCreating());
        ASSERT_TRUE(alive && dialog->isOpen());
    }
    EXPECT_EQ(documents("users").size(), 1) << "the inviter's profile only";
}

// The head manager invites his own address in other letters: the invitation would take his
// account over as an admin (the panel left without a head manager). Refused, and neither a
// document nor a password changes.
TEST_F(StaffDialogsTest, InvitingOnesOwnAccountIsRefusedAndWritesNothing)
{
    const test::StoreImage before = test::StoreImage::of(store->storePath());
    QPointer<InvitationDialog> dialog = new InvitationDialog(window.get());
    type(dialog->nameField(), "Bas Yonetici");
    // The inviter's address in other capitals, so the self check must compare addresses without
    // regard to case.
    type(dialog->emailField(), "BAS@Veltora.Test");
    click(dialog->submitButton());
    // An invitation that went through would close the dialog.
    ASSERT_TRUE(waitFor([&] { return !dialog || !dialog->isCreating(); }));
    ASSERT_TRUE(dialog) << "the own account was invited";
    EXPECT_EQ(dialog->error(), services::AccountGuard::kSelfInvitation);
    EXPECT_TRUE(dialog->isOpen());
    EXPECT_FALSE(ui::ModalSheet::topmost<CredentialsDialog>(window.get()));
    // The store file's image is compared whole, so no document anywhere may have been written.
    EXPECT_EQ(test::StoreImage::of(store->storePath()), before);
    EXPECT_TRUE(signsIn("bas@veltora.test", kPassword));
}

TEST_F(StaffDialogsTest, InvitationCreatesTheAdminAndHandsOverTheCredentials)
{
    startMailSink();
    auto dialog = new InvitationDialog(window.get());
    type(dialog->nameField(), "Zeynep Ak");
    // The spaces around the address are trimmed in the credentials handed over.
    type(dialog->emailField(), "  zeynep@veltora.test ");
    // The first press clears every box, so only the two ticked next end up true.
    click(dialog->toggleAllButton());
    tick(dialog->checklist()->box("Görevlerim"));
    tick(dialog->checklist()->box("Soru Bankası"));
    click(dialog->submitButton());
    // While the invitation runs neither button responds.
    EXPECT_TRUE(dialog->isCreating());
    EXPECT_FALSE(dialog->submitButton()->isEnabled());
    EXPECT_FALSE(dialog->cancelButton()->isEnabled());
    EXPECT_EQ(dialog->submitButton()->text(), InvitationDialog::kCreating);

    ASSERT_TRUE(
        waitFor([&] { return ui::ModalSheet::topmost<CredentialsDialog>(window.get()); }, 15000));
    EXPECT_FALSE(ui::ModalSheet::topmost<InvitationDialog>(window.get()));
    CredentialsDialog *credentials = ui::ModalSheet::topmost<CredentialsDialog>(window.get());
    const StaffCredentials c = credentials->credentials();
    EXPECT_EQ(c.name, "Zeynep Ak");
    EXPECT_EQ(c.email, "zeynep@veltora.test");
    QStringList codes;
    for (QLabel *value : credentials->findChildren<QLabel *>("codeValue"))
        codes << value->text();
    // The two code labels show the password first and the download code second.
    EXPECT_EQ(codes, (QStringList{c.password, c.downloadCode}));
    EXPECT_EQ(test::textColor(credentials->findChild<QLabel *>("codeValue")),
              QColor(0xF5, 0x9E, 0x0B));

    const QString uid = signIn(c.email, c.password);
    // Every catalogue title is held after "Tümünü Seç / Kaldır"; two of them are true.
    firestore::Map granted;
    // The toggle wrote every catalogue title into the held map, so the stored map lists all of
    // them, false except for the two ticked.
    for (const QString &title : PermissionCatalogue::titles())
        granted.insert(title, title == "Görevlerim" || title == "Soru Bankası");
    EXPECT_EQ(get("users/" + uid).get("permissions"), firestore::Value(granted));
    EXPECT_TRUE(mailText(1).contains(c.password));

    click(credentials->copyButton());
    // The copied text is the invitation text built with the fixture's download page.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              c.invitationText(test::StaffFixture::kDownloadPage));
    EXPECT_EQ(barText(window.get()), CredentialsDialog::kCopied);
    EXPECT_TRUE(test::near(barColor(window.get()), ui::Theme::blue()));

    click(credentials->designedMailButton());
    ASSERT_TRUE(waitFor([&] { return barText(window.get()).startsWith("✨"); }, 15000));
    EXPECT_TRUE(test::near(barColor(window.get()), ui::Theme::green()));
    // The designed mail is a second mail, after the one the invitation itself sent.
    EXPECT_TRUE(mailText(2).contains(c.password));
    click(credentials->okButton());
    EXPECT_TRUE(waitFor([&] { return !ui::ModalSheet::topmost<CredentialsDialog>(window.get()); }));
}

TEST_F(StaffDialogsTest, AFailedInvitationKeepsTheDialogAndItsEntries)
{
    // Without an account admin the account step fails with the error text checked below.
    services::AdminAuthService::setAccountAdmin(nullptr);
    // The dialog closes itself after an invitation: a wrong success must fail here.
    QPointer<InvitationDialog> dialog = new InvitationDialog(window.get());
    type(dialog->nameField(), "Can Er");
    type(dialog->emailField(), "can@veltora.test");
    tick(dialog->checklist()->box("Sıralama"));
    click(dialog->submitButton());
    ASSERT_TRUE(waitFor([&] { return !dialog || !dialog->isCreating(); }));
    ASSERT_TRUE(dialog) << "the failed invitation closed the dialog";
    EXPECT_EQ(dialog->error(),
              "Hata oluştu: Exception: Hizmet hesabı yetkilendirme jetonu temin edilemedi.");
    EXPECT_TRUE(dialog->isOpen());
    EXPECT_TRUE(dialog->submitButton()->isEnabled());
    // After the failure the submit button is enabled again with its first label, and every entry
    // is kept.
    EXPECT_EQ(dialog->submitButton()->text(), InvitationDialog::kSubmit);
    EXPECT_EQ(dialog->nameField()->text(), "Can Er");
    EXPECT_EQ(dialog->emailField()->text(), "can@veltora.test");
    EXPECT_TRUE(dialog->checklist()->box("Sıralama")->isChecked());
    EXPECT_FALSE(ui::ModalSheet::topmost<CredentialsDialog>(window.get()));
    EXPECT_EQ(documents("users").size(), 1) << "the inviter's profile only";
}

TEST_F(StaffDialogsTest, PermissionEditorWritesTheWholeWorkingCopy)
{
    const QString uid = addStaff("ayse@veltora.test", "admin",
                                 {{"permissions",
                                   firestore::Map{{"Eski Modül", true}, {"Genel Özet", "true"}}}});
    const firestore::Value stored = get("users/" + uid).get("permissions");
    auto dialog = new PermissionEditorDialog(window.get(), uid, "Ayşe",
                                             PermissionCatalogue::workingCopy(stored));
    EXPECT_EQ(dialog->title(), "Ayşe Yetkileri");
    // The working copy ticks nothing: the string value does not count as granted.
    EXPECT_TRUE(ticked(dialog->checklist()).isEmpty());
    tick(dialog->checklist()->box("Görevlerim"));
    click(dialog->saveButton());
    ASSERT_TRUE(
        waitFor([&] { return !ui::ModalSheet::topmost<PermissionEditorDialog>(window.get()); }));
    // The save writes the whole working copy: the unknown title is kept, the string becomes false
    // and the ticked box true.
    EXPECT_EQ(get("users/" + uid).get("permissions"),
              firestore::Value(firestore::Map{{"Eski Modül", true},
                                              {"Genel Özet", false},
                                              {"Görevlerim", true}}));
    EXPECT_EQ(barText(window.get()), PermissionEditorDialog::kSaved);
    EXPECT_TRUE(test::near(barColor(window.get()), ui::Theme::green()));

    // Cancel writes nothing.
    dialog = new PermissionEditorDialog(window.get(), uid, "Ayşe", {});
    tick(dialog->checklist()->box("Sıralama"));
    click(dialog->cancelButton());
    EXPECT_FALSE(get("users/" + uid).get("permissions").toMap().contains("Sıralama"));
}

TEST_F(StaffDialogsTest, AFailedPermissionWriteKeepsTheEditorOpenInRed)
{
    QPointer<PermissionEditorDialog> dialog
        = new PermissionEditorDialog(window.get(), "gone-uid", "Eski", {});
    tick(dialog->checklist()->box("Sıralama"));
    click(dialog->saveButton());
    ASSERT_TRUE(waitFor([&] { return !dialog || !dialog->error().isEmpty(); }));
    ASSERT_TRUE(dialog) << "the failed write closed the editor";
    EXPECT_TRUE(dialog->error().startsWith("Yetkiler güncellenemedi: "));
    EXPECT_TRUE(dialog->isOpen());
    EXPECT_TRUE(dialog->saveButton()->isEnabled());
    EXPECT_TRUE(dialog->checklist()->box("Sıralama")->isChecked());
    EXPECT_EQ(test::textColor(dialog->findChild<QLabel *>("dialogError")), ui::Theme::red());
    // The failed save does not create the missing document.
    EXPECT_FALSE(get("users/gone-uid").exists());
}
