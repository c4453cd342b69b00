/*
 * Builds the staff management screen, which opens only for viewers whose role is the head-manager
 * role; anyone else gets a red notice and nothing more. For head managers it lays out one
 * scrolling page: a header, a live staff count and a group count, the deck-studio tile, the list
 * heading with audit-log and invite buttons, and a paged list of staff cards bound from live
 * documents. The set m_expanded of expanded uids is shared by the list's height function, bindCard
 * and toggleCard, so a card's open state survives rebinding. Card signals lead to the permission,
 * demotion and password-reset flows, whose coroutines check after each wait that the view still
 * exists.
 */
#include "app/staff/accounts/admin_management_view.h"

#include "app/staff/accounts/audit_log_dialog.h"
#include "app/staff/accounts/credentials_dialog.h"
#include "app/staff/accounts/invitation_dialog.h"
#include "app/staff/accounts/permission_catalogue.h"
#include "app/staff/accounts/permission_editor_dialog.h"
#include "app/staff/accounts/staff_card.h"
#include "app/staff/accounts/staff_invitation.h"
#include "app/staff/accounts/staff_store.h"
#include "app/ui/admin_header.h"
#include "app/ui/admin_stat_card.h"
#include "app/ui/card_list_view.h"
#include "app/ui/confirm_sheet.h"
#include "app/ui/live_count.h"
#include "app/ui/live_list_model.h"
#include "app/ui/material_icon.h"
#include "app/ui/question_form_style.h"
#include "app/ui/scrolling_page.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltora::staff {

namespace {

/// Staff accounts read at a time, as the list scrolls.
constexpr int kStaffPage = 30;

// Exact, case-sensitive comparison: only the role text "yonetici" opens the screen.
bool isHeadManagerRole(const QString &role)
{
    return role == QLatin1String("yonetici");
}

/// The deck-studio tile: icon, title and subtitle on a tinted card; the whole tile clicks.
class DeckStudioTile : public QWidget
{
public:
    // WA_StyledBackground lets this plain QWidget subclass paint the style sheet's background and
    // border. The object-name selector limits those rules to the tile itself.
    explicit DeckStudioTile(std::function<void()> onClick, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_onClick(std::move(onClick))
    {
        setObjectName(QStringLiteral("deckStudioTile"));
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_StyledBackground);
        const QColor amber = ui::Theme::amber();
        // The fill uses the amber colour at 8% opacity and the border at 30%.
        setStyleSheet(QStringLiteral("#deckStudioTile { background: %1; border: 1px solid %2;"
                                     " border-radius: 20px; }")
                          .arg(ui::Theme::css(ui::Theme::withOpacity(amber, 0.08)),
                               ui::Theme::css(ui::Theme::withOpacity(amber, 0.3))));
        auto row = new QHBoxLayout(this);
        row->setContentsMargins(20, 16, 20, 16);
        row->setSpacing(14);
        auto icon = new QLabel(ui::MaterialIcon::glyph(QStringLiteral("lightbulb_outline")), this);
        icon->setFont(ui::MaterialIcon::font(26));
        QPalette palette = icon->palette();
        palette.setColor(QPalette::WindowText, amber);
        icon->setPalette(palette);
        row->addWidget(icon);
        auto texts = new QVBoxLayout;
        texts->setSpacing(3);
        texts->addWidget(ui::QuestionFormStyle::label(QStringLiteral("Hap Bilgiler Yönetimi"),
                                                      ui::Theme::text(), 15, QFont::Bold, this));
        auto subtitle = ui::QuestionFormStyle::label(
            QStringLiteral("Uygulamadaki bilgi kartı destelerini ve içeriklerini yönet."),
            ui::Theme::textTertiary(), 12, QFont::Normal, this);
        subtitle->setWordWrap(true);
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        auto arrow = new QLabel(ui::MaterialIcon::glyph(QStringLiteral("arrow_forward_ios")), this);
        arrow->setFont(ui::MaterialIcon::font(18));
        // The arrow reuses the icon's palette, so both draw in amber.
        arrow->setPalette(palette);
        row->addWidget(arrow);
    }

protected:
    // The callback fires when the left button is pressed, not when it is released. Other buttons
    // do nothing.
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && m_onClick)
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

// A filled button has its background and border in color, with text and icon in the theme text
// colour. An outlined one has text and icon in color, a background at 10% and a border at 40% of
// it. The invite button is filled and the audit button outlined.
QPushButton *headingButton(const QString &text, const QString &icon, const QColor &color,
                           bool filled, QWidget *parent)
{
    auto button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(ui::MaterialIcon::icon(icon, filled ? ui::Theme::text() : color, 18));
    button->setFont(ui::Theme::bodyFont(12, QFont::ExtraBold));
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3;"
                       " border-radius: 12px; padding: 10px 14px; }")
            .arg(filled ? ui::Theme::css(ui::Theme::text()) : ui::Theme::css(color),
                 ui::Theme::css(filled ? color : ui::Theme::withOpacity(color, 0.1)),
                 ui::Theme::css(filled ? color : ui::Theme::withOpacity(color, 0.4))));
    return button;
}

} // namespace

// A viewer without the head-manager role returns before buildContent, so m_model, m_list, m_page
// and both heading buttons stay null. cardOf and toggleCard check m_model for this case.
AdminManagementView::AdminManagementView(const QString &viewerRole,
                                         const dashboard::StaffContext &viewer, QWidget *parent)
    : QWidget(parent)
    , m_role(viewerRole)
    , m_viewer(viewer)
{
    setObjectName(QStringLiteral("AdminManagementView"));
    if (!isHeadManagerRole(m_role)) {
        auto outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        auto notice = ui::QuestionFormStyle::label(kOnlyHeadManagers, ui::Theme::red(), 15,
                                                   QFont::Bold, this);
        notice->setObjectName(QStringLiteral("onlyHeadManagers"));
        notice->setAlignment(Qt::AlignCenter);
        notice->setWordWrap(true);
        outer->addWidget(notice);
        return;
    }
    buildContent();
}

AdminManagementView::~AdminManagementView() = default;

void AdminManagementView::buildContent()
{
    // One page that scrolls as a whole: header, figures, the deck tile, the list.
    m_page = ui::ScrollingPage::fill(
        this,
        new ui::AdminHeader({QStringLiteral("Yönetim Kadrosu"),
                             QStringLiteral("Sistem yöneticilerini belirle, yetkilerini sınırla ve "
                                            "performansı izle."),
                             nullptr, QStringLiteral("admin_panel_settings"), QColor()},
                            this));
    QWidget *page = m_page->content();
    m_page->addBlock(buildStatsRow());
    // The tile only emits deckStudioRequested; what opens is left to whoever listens.
    m_page->addBlock(new DeckStudioTile([this] { emit deckStudioRequested(); }, page));
    m_page->addBlock(buildListHeading());

    // Documents are read kStaffPage (30) at a time from the same staff query that buildStatsRow
    // counts.
    m_model = new ui::LiveListModel(this);
    m_model->setPageSize(kStaffPage);
    m_model->setQuery(StaffStore::staffQuery());
    ui::CardListView::CardBinder binder;
    // create wires each new card's signals to this view once. The member data and the expanded
    // state arrive later through bind.
    binder.create = [this](QWidget *parent) -> QWidget * {
        auto card = new StaffCard(parent);
        connect(card, &StaffCard::toggleRequested, this, &AdminManagementView::toggleCard);
        // Task assignment is only passed on as a signal with the member's uid and display name;
        // nothing is written here.
        connect(card, &StaffCard::assignTaskRequested, this,
                [this](const StaffMember &m) { emit assignTaskRequested(m.uid, m.displayName); });
        connect(card, &StaffCard::resetPasswordRequested, this,
                [this](const StaffMember &m) { resetAdminPassword(m); });
        connect(card, &StaffCard::editPermissionsRequested, this,
                &AdminManagementView::editPermissions);
        connect(card, &StaffCard::demoteRequested, this,
                [this](const StaffMember &m) { demoteAdmin(m); });
        return card;
    };
    binder.bind = [this](QWidget *card, const firestore::DocumentSnapshot &doc) {
        bindCard(card, doc);
    };
    // Height depends only on whether the document id is in m_expanded. bindCard passes the same
    // test to the card, so a row's height and the card's look agree.
    binder.heightFor = [this](const firestore::DocumentSnapshot &doc, int) {
        return m_expanded.contains(doc.id()) ? StaffCard::kExpandedHeight
                                             : StaffCard::kCollapsedHeight;
    };
    m_list = new ui::CardListView(m_model, binder, page);
    m_list->setObjectName(QStringLiteral("staffList"));
    m_list->setSpacing(4);
    m_list->setEmptyText(QStringLiteral("Henüz hiç admin tanımlanmamış."));
    m_list->setErrorPrefix(QStringLiteral("Hata: "));
    m_list->setErrorView(ui::CardListView::ErrorView::InPlace);
    m_list->setScrollsWithPage(m_page);
    m_list->setLoadsOnScroll(true);
    m_page->addBlock(m_list);
}

QWidget *AdminManagementView::buildStatsRow()
{
    auto row = new QWidget(this);
    auto layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    // Starts at "0" until the live count first reports.
    m_staffCount = new ui::AdminStatCard({QStringLiteral("YÖNETİM KADROSU"), QStringLiteral("0"),
                                          QStringLiteral("groups"), ui::Theme::blue()},
                                         row);
    // Fixed when the screen is built: the number of permission groups, e.g. 6 groups show "6
    // KATEGORİ".
    m_groupCount = new ui::AdminStatCard({QStringLiteral("YETKİ GRUBU"),
                                          QString::number(PermissionCatalogue::groups().size())
                                              + QStringLiteral(" KATEGORİ"),
                                          QStringLiteral("category"), ui::Theme::green()},
                                         row);
    layout->addWidget(m_staffCount, 1);
    layout->addWidget(m_groupCount, 1);

    // The LiveCount is parented to the stat card, so it is deleted with it. A failed count shows
    // "0" rather than an error.
    auto count = new ui::LiveCount(StaffStore::staffQuery(), m_staffCount);
    ui::AdminStatCard *card = m_staffCount;
    connect(count, &ui::LiveCount::changed, card,
            [card](qint64 n) { card->setValue(QString::number(n)); });
    connect(count, &ui::LiveCount::failed, card,
            [card] { card->setValue(QStringLiteral("0")); });
    return row;
}

QWidget *AdminManagementView::buildListHeading()
{
    auto row = new QWidget(this);
    auto layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(ui::QuestionFormStyle::label(QStringLiteral("AKTİF YÖNETİCİ LİSTESİ"),
                                                   ui::Theme::textTertiary(), 12, QFont::ExtraBold,
                                                   row));
    layout->addStretch(1);
    m_auditButton = headingButton(QStringLiteral("GÜVENLİK VE GİRİŞ LOGLARI"),
                                  QStringLiteral("history"), ui::Theme::cyan(), false, row);
    m_inviteButton = headingButton(QStringLiteral("YENİ YÖNETİCİ TANIMLA"),
                                   QStringLiteral("person_add"), ui::Theme::blue(), true, row);
    m_auditButton->setObjectName(QStringLiteral("auditLogButton"));
    m_inviteButton->setObjectName(QStringLiteral("inviteButton"));
    layout->addWidget(m_auditButton);
    layout->addWidget(m_inviteButton);
    connect(m_auditButton, &QPushButton::clicked, this, &AdminManagementView::showAuditLogsDialog);
    connect(m_inviteButton, &QPushButton::clicked, this, &AdminManagementView::showAddAdminDialog);
    return row;
}

// The cast relies on binder.create producing every card as a StaffCard. The expanded flag comes
// from m_expanded, keyed by document id.
void AdminManagementView::bindCard(QWidget *card, const firestore::DocumentSnapshot &doc)
{
    static_cast<StaffCard *>(card)->bind(StaffMember::fromSnapshot(doc),
                                         m_expanded.contains(doc.id()));
}

// Returns null when the screen has no list (a non-head viewer) or when the uid has no row among
// the documents loaded so far.
StaffCard *AdminManagementView::cardOf(const QString &uid) const
{
    if (!m_model)
        return nullptr;
    const int row = m_model->rowOf(uid);
    return row < 0 ? nullptr : static_cast<StaffCard *>(m_list->cardAt(row));
}

void AdminManagementView::toggleCard(const QString &uid)
{
    if (!m_model)
        return;
    // Toggles membership: a failed remove means the uid was collapsed, so it is inserted. The set
    // keeps the state even when the uid has no loaded row, so that card appears expanded once its
    // page loads.
    if (!m_expanded.remove(uid))
        m_expanded.insert(uid);
    const int row = m_model->rowOf(uid);
    if (row < 0)
        return;
    // The card's look and height changed, not its document: the list binds and lays the
    // row out again.
    const QModelIndex index = m_model->index(row);
    emit m_model->dataChanged(index, index);
}

// The dialog is parented to the view and no pointer to it is kept. The audit-log, permission and
// credentials dialogs are created the same way.
void AdminManagementView::showAddAdminDialog()
{
    new InvitationDialog(this);
}

void AdminManagementView::showAuditLogsDialog()
{
    new AuditLogDialog(this);
}

// The editor receives the member's uid, the display name, and a working copy that
// PermissionCatalogue builds from the stored permissions.
void AdminManagementView::editPermissions(const StaffMember &member)
{
    new PermissionEditorDialog(this, member.uid, member.displayName,
                               PermissionCatalogue::workingCopy(member.permissions));
}

// The order is: ask StaffStore for a refusal, confirm with the user, then demote, which may still
// answer with a refusal text. member is taken by value, so its copy lives in the coroutine frame
// across the waits. self turns null if the view is destroyed in the meantime, and after that
// nothing touches this.
QCoro::Task<void> AdminManagementView::demoteAdmin(StaffMember member)
{
    QPointer<AdminManagementView> self(this);
    std::optional<QString> refusal;
    try {
        QCoro::Task<std::optional<QString>> checking = StaffStore::demotionRefusal(member.uid);
        // No answer means the demotion is allowed; a text is the reason shown to the user.
        refusal = co_await checking;
    } catch (const std::exception &e) {
        // A failed check is shown, but unlike a failed demotion it is not written to the debug
        // log.
        if (self)
            ui::TransientMessageBar::show(this,
                                          QStringLiteral("Yetki geri alınamadı: ")
                                              + StaffInvitation::errorText(e),
                                          ui::TransientMessageBar::Kind::Error);
        co_return;
    }
    if (!self)
        co_return;
    if (refusal) {
        ui::TransientMessageBar::show(this, *refusal, ui::TransientMessageBar::Kind::Error);
        co_return;
    }
    QCoro::Task<bool> asking = ui::ConfirmSheet::ask(
        this, QStringLiteral("EMİN MİSİNİZ?"),
        member.displayName
            + QStringLiteral(" adlı kullanıcının tüm yönetim yetkileri geri alınacak ve normal "
                             "kullanıcıya dönüştürülecek."),
        QStringLiteral("İPTAL"), QStringLiteral("YETKİYİ AL"), ui::Theme::red());
    const bool confirmed = co_await asking;
    // Cancelling, or a view destroyed while the question is open, ends the flow with nothing
    // written.
    if (!self || !confirmed)
        co_return;
    try {
        QCoro::Task<std::optional<QString>> demoting = StaffStore::demote(member.uid);
        refusal = co_await demoting;
    } catch (const std::exception &e) {
        const QString text = StaffInvitation::errorText(e);
        qDebug().noquote() << "❌ Yetki geri alma hatası: " + text;
        if (self)
            ui::TransientMessageBar::show(this, QStringLiteral("Yetki geri alınamadı: ") + text,
                                          ui::TransientMessageBar::Kind::Error);
        co_return;
    }
    if (!self)
        co_return;
    // The demotion call itself can refuse, and its text is then shown as an error. Success shows
    // kDemoted, with 4000 passed as the duration.
    if (refusal)
        ui::TransientMessageBar::show(this, *refusal, ui::TransientMessageBar::Kind::Error);
    else
        ui::TransientMessageBar::show(this, kDemoted, ui::TransientMessageBar::Kind::Success, 4000);
}

// Confirms first, then creates a fresh temporary password for the member's name, email and role,
// and shows it in a CredentialsDialog. The Refusal handler comes before the general one, so a
// refusal shows its own text without the error prefix or a debug log line.
QCoro::Task<void> AdminManagementView::resetAdminPassword(StaffMember member)
{
    QPointer<AdminManagementView> self(this);
    QCoro::Task<bool> asking = ui::ConfirmSheet::ask(
        this, QStringLiteral("Geçici Şifre Yenile"),
        member.displayName + QStringLiteral(" (") + member.email
            + QStringLiteral(") için yeni bir tek kullanımlık geçici şifre üretilecek ve "
                             "Firebase Auth şifresi güncellenecektir. Onaylıyor musunuz?"),
        QStringLiteral("İPTAL"), QStringLiteral("YENİLE VE OLUŞTUR"), ui::Theme::blue());
    const bool confirmed = co_await asking;
    if (!self || !confirmed)
        co_return;
    StaffCredentials credentials;
    try {
        QCoro::Task<StaffCredentials> resetting = StaffInvitation::resetPassword(member.displayName,
                                                                                 member.email,
                                                                                 member.role);
        credentials = co_await resetting;
    } catch (const services::AccountGuard::Refusal &refusal) {
        if (self)
            ui::TransientMessageBar::show(this, refusal.text(),
                                          ui::TransientMessageBar::Kind::Error);
        co_return;
    } catch (const std::exception &e) {
        const QString text = StaffInvitation::errorText(e);
        qDebug().noquote() << "❌ Şifre yenileme hatası: " + text;
        if (self)
            ui::TransientMessageBar::show(this, QStringLiteral("Şifre yenileme hatası: ") + text,
                                          ui::TransientMessageBar::Kind::Error);
        co_return;
    }
    // The credentials are shown only if the view still exists; otherwise they are dropped.
    if (self)
        new CredentialsDialog(this, credentials);
}

} // namespace veltora::staff
