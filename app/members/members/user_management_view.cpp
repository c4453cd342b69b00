/*
 * Builds the member-management screen: a header, a search field and a live card list. The list's
 * query follows the trimmed search text, and its filter keeps only documents whose role is user,
 * leaving out the signed-in account. Activating a card loads that member behind a non-dismissible
 * progress sheet and then opens the member dialog. The action that dialog reports opens the
 * matching points, gamification, cosmetics, premium or role dialog with the loaded snapshot. While
 * m_progress is set, further card activations are ignored. The viewer role may change while the
 * screen is open and is read each time a dialog is built.
 */
#include "app/members/members/user_management_view.h"

#include "app/members/members/cosmetics_dialog.h"
#include "app/members/members/gamification_dialog.h"
#include "app/members/members/member_card.h"
#include "app/members/members/member_store.h"
#include "app/members/members/points_dialog.h"
#include "app/members/members/premium_dialog.h"
#include "app/members/members/role_dialog.h"
#include "app/services/error_text.h"
#include "app/session/user_role.h"
#include "app/ui/admin_header.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_list_model.h"
#include "app/ui/progress_ring.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"

#include <QVBoxLayout>

namespace veltora::members {

using firestore::DocumentSnapshot;
using firestore::Value;

UserManagementView::UserManagementView(const QString &viewerRole,
                                       const dashboard::StaffContext &staff, QWidget *parent)
    : QWidget(parent)
    , m_viewerRole(viewerRole)
    , m_staff(staff)
{
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    column->addWidget(
        new ui::AdminHeader({.title = QStringLiteral("Üye Yönetimi"),
                             .subtitle = QStringLiteral("Kullanıcıları arayın, yetkilendirin veya "
                                                        "kısıtlayın."),
                             .icon = QStringLiteral("manage_accounts")},
                            this));
    m_search = new ui::AdminTextField({.hint = QStringLiteral("İsim veya E-posta ile ara..."),
                                       .icon = QStringLiteral("search")},
                                      this);
    column->addWidget(m_search);

    m_model = new ui::LiveListModel(this);
    // Teachers, authors and staff are never listed, nor the signed-in account itself.
    const QString self = m_staff.uid;
    // A document without a string role counts as user. For example, a missing role passes when the
    // id differs from the signed-in uid, but the same document with that uid does not.
    m_model->setFilter([self](const DocumentSnapshot &doc) {
        const Value role = doc.get(QStringLiteral("role"));
        const QString text = role.type() == Value::Type::String ? role.toString()
                                                                : session::UserRole::user;
        return text == session::UserRole::user && doc.id() != self;
    });
    m_list = new ui::CardListView(m_model,
                                  {.create = [this](QWidget *parent) -> QWidget * {
                                       // The activation is connected once, when the card is
                                       // created; bind later only fills the card from a document.
                                       auto card = new MemberCard(parent);
                                       connect(card, &MemberCard::activated, this,
                                               [this](const QString &uid) {
                                                   showUserManageDialog(uid);
                                               });
                                       return card;
                                   },
                                   .bind =
                                       [](QWidget *card, const DocumentSnapshot &doc) {
                                           static_cast<MemberCard *>(card)->bind(doc);
                                       },
                                   .heightFor =
                                       [](const DocumentSnapshot &, int) {
                                           // Every card gets the same fixed height, whatever the
                                           // document or width.
                                           return MemberCard::kHeight;
                                       }},
                                  this);
    m_list->setSpacing(10);
    m_list->setEmptyText(QStringLiteral("Kullanıcı bulunamadı."));
    column->addWidget(m_list, 1);

    connect(m_search, &ui::AdminTextField::textChanged, this, &UserManagementView::onSearchChanged);
    // Initial query, using the empty search text, before anything is typed.
    m_model->setQuery(MemberStore::searchQuery(m_searchText));
}

UserManagementView::~UserManagementView()
{
    // Closes a progress sheet that is still open if the view is destroyed during a load.
    if (m_progress)
        m_progress->dismiss();
}

void UserManagementView::viewerChanged(const QString &role, const QMap<QString, bool> &)
{
    // Only the stored role changes; the permissions map is ignored, and dialogs already open keep
    // what they were built with.
    m_viewerRole = role;
    m_staff.role = role;
}

bool UserManagementView::isHeadManager() const
{
    return session::UserRole::isHeadManager(m_viewerRole);
}

void UserManagementView::onSearchChanged(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Edits that only change whitespace, e.g. "ali" to "ali ", trim to the same text and leave the
    // query untouched.
    if (trimmed == m_searchText)
        return;
    m_searchText = trimmed;
    m_model->setQuery(MemberStore::searchQuery(m_searchText));
}

QCoro::Task<void> UserManagementView::showUserManageDialog(QString uid)
{
    // A load is already running, so a second activation does nothing until it ends.
    if (m_progress)
        co_return;
    // The coroutine suspends during the load; the guarded pointer shows afterwards whether the
    // view was destroyed meanwhile, and then nothing of it is touched.
    QPointer<UserManagementView> self(this);
    auto progress = new ui::ModalSheet(this, ui::Theme::surface());
    progress->setDismissible(false);
    progress->setSurfaceWidth(120);
    auto ring = new ui::ProgressRing(ui::Theme::surface(), ui::Theme::blue(), progress->surface());
    ring->setFixedSize(64, 64);
    progress->body()->addWidget(ring, 0, Qt::AlignCenter);
    progress->open();
    m_progress = progress;

    std::optional<MemberSnapshot> member;
    QString error;
    try {
        // Only Firestore exceptions are caught; if the load yields no member without throwing, the
        // error message below shows empty error text.
        member = co_await MemberStore::load(uid);
    } catch (const firestore::FirestoreException &e) {
        error = services::ErrorText::of(e);
    }
    if (!self)
        co_return;
    // Dismissed sheets are deleted later; the next opening must not wait for that.
    if (m_progress)
        m_progress->dismiss();
    m_progress.clear();
    if (!member) {
        ui::TransientMessageBar::show(this, QStringLiteral("Üye bilgileri okunamadı: ") + error,
                                      ui::TransientMessageBar::Kind::Error);
        co_return;
    }
    auto dialog = new MemberDialog(this, *member, isHeadManager());
    // A copy is captured by the connection, so each later action uses the snapshot read now.
    const MemberSnapshot snapshot = *member;
    connect(dialog, &MemberDialog::actionChosen, this,
            [this, snapshot](MemberDialog::Action action) { showAction(action, snapshot); });
    dialog->open();
}

void UserManagementView::showAction(MemberDialog::Action action, const MemberSnapshot &member)
{
    ui::EditDialog *dialog = nullptr;
    switch (action) {
    case MemberDialog::Action::Points:
        dialog = new PointsDialog(this, member.uid, member.veltoraPoints);
        break;
    case MemberDialog::Action::Gamification:
        dialog = new GamificationDialog(this, member.uid, member.xp, member.level);
        break;
    case MemberDialog::Action::Cosmetics:
        dialog = new CosmeticsDialog(this, member.uid, member.currentTitle, member.currentFrame);
        break;
    case MemberDialog::Action::Premium:
        // Head managers only, whatever asked for it.
        if (!isHeadManager())
            return;
        dialog = new PremiumDialog(this, member.uid, member.premiumTier);
        break;
    case MemberDialog::Action::Role:
        // The head-manager check is made at the time of the action and decides whether the staff
        // roles are offered.
        dialog = new RoleDialog(this, isHeadManager(), member.uid, member.role);
        break;
    }
    dialog->open();
}

} // namespace veltora::members
