/*
 * Builds and drives the broadcast screen: a page that scrolls vertically, holding a header row of
 * tiles, a compose form and a section with two live card lists. The constructor gives three
 * LiveListModels their queries once. The staff model's deliveries feed the notice tile, and the
 * other two feed CardListViews whose cards send extend and delete requests back here. The form's
 * state is split between members set by the dropdown callbacks and the text fields. form() gathers
 * both, and broadcast() validates, writes the document, then starts a push. On resize the body
 * switches between stacked and side-by-side, and the header tiles flow into rows.
 */
#include "app/content/broadcasts/announcement_view.h"

#include "app/content/broadcasts/broadcast_entry_card.h"
#include "app/content/broadcasts/broadcast_notice_tile.h"
#include "app/content/broadcasts/broadcast_store.h"
#include "app/content/broadcasts/broadcast_template.h"
#include "app/services/error_text.h"
#include "app/services/fcm_service.h"
#include "app/ui/admin_dropdown.h"
#include "app/ui/admin_header.h"
#include "app/ui/admin_palette.h"
#include "app/ui/admin_primary_button.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_list_model.h"
#include "app/ui/material_icon.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"
#include "app/ui/turkish_text.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

namespace veltora::content {

namespace {

// Page margin on every side. relayout subtracts it twice to get the width the content can use.
constexpr int kMargin = 24;
constexpr int kSendHeight = 60;

/// A tile of the header row: a caption over a fixed text, with an accent stripe.
QWidget *infoTile(const QString &caption, const QString &text, const QColor &accent, QWidget *parent)
{
    // The object name scopes the style sheet selector so the children do not inherit the tile's
    // background and border. WA_StyledBackground is needed for a plain QWidget to paint a
    // style-sheet background.
    auto tile = new QWidget(parent);
    tile->setObjectName(QStringLiteral("broadcastInfoTile"));
    tile->setAttribute(Qt::WA_StyledBackground);
    tile->setStyleSheet(QStringLiteral("#broadcastInfoTile { background: %1; border: 1px solid %2;"
                                       " border-radius: 18px; }")
                            .arg(ui::Theme::css(ui::Theme::withOpacity(accent, 0.08)),
                                 ui::Theme::css(ui::Theme::withOpacity(accent, 0.4))));
    auto column = new QVBoxLayout(tile);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(6);
    column->addWidget(ui::QuestionFormStyle::label(caption, accent, 12, QFont::ExtraBold, tile));
    column->addWidget(ui::QuestionFormStyle::label(text, ui::Theme::text(), 18, QFont::Bold, tile));
    return tile;
}

// Gives each widget stretch 1, so the visible ones share the holder's width equally. A widget
// hidden later, such as a dropdown, gives its share to the others.
QWidget *row(QWidget *parent, const QList<QWidget *> &widgets)
{
    auto holder = new QWidget(parent);
    auto layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (QWidget *widget : widgets)
        layout->addWidget(widget, 1);
    return holder;
}

} // namespace

// Order matters here. The models must exist before buildLiveSection hands them to the lists, and
// buildHeaderRow must create m_notice before the connect below uses it. updateKindRow runs last
// because it touches the form widgets and the send button.
AnnouncementView::AnnouncementView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AnnouncementView"));
    m_staffModel = new ui::LiveListModel(this);
    m_urgentModel = new ui::LiveListModel(this);
    m_announcementModel = new ui::LiveListModel(this);

    auto outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(m_scroll);

    // Widgets are made inside their final parents, the page in the scrolling area from the
    // start: each move to a new parent styles the moved widgets again. The form card and
    // the live section are moved into the page: the drop-down labels in them take their
    // colours from that styling.
    auto page = new QWidget(m_scroll->viewport());
    auto column = new QVBoxLayout(page);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(20);
    column->addWidget(new ui::AdminHeader({.title = QStringLiteral("Yayın Merkezi"),
                                           .subtitle = QStringLiteral(
                                               "Duyuru, sohbet mesajı veya acil uyarı gönderin.")},
                                          page));
    column->addWidget(buildHeaderRow(page));
    // The body starts top-to-bottom, and relayout flips it to left-to-right on wide views.
    m_body = new QBoxLayout(QBoxLayout::TopToBottom);
    m_body->setSpacing(20);
    m_formCard = buildForm();
    m_liveSection = buildLiveSection();
    m_body->addWidget(m_formCard);
    // The live section takes the extra space in either direction, while the form card keeps its
    // own size.
    m_body->addWidget(m_liveSection, 1);
    column->addLayout(m_body);
    column->addStretch(1);
    // With widgetResizable set earlier, the page follows the viewport's size, so its width tracks
    // the view's width.
    m_scroll->setWidget(page);

    // The queries are built once; the announcements' bound is the moment of opening.
    m_staffModel->setQuery(BroadcastStore::latestStaffAnnouncement());
    m_urgentModel->setQuery(BroadcastStore::activeUrgentAlerts());
    m_announcementModel->setQuery(BroadcastStore::liveAnnouncements(QDateTime::currentDateTime()));
    // The tile shows the first document only when the model is Ready and has documents. Any other
    // state, or an empty result, clears the tile with nullopt.
    connect(m_staffModel, &ui::LiveListModel::delivered, this, [this] {
        if (m_staffModel->state() == ui::LiveListModel::State::Ready
            && !m_staffModel->documents().isEmpty())
            m_notice->showAnnouncement(m_staffModel->documents().first());
        else
            m_notice->showAnnouncement(std::nullopt);
    });
    // Expanding or collapsing changes the notice tile's width, so the header tiles must be placed
    // again.
    connect(m_notice, &BroadcastNoticeTile::expandedChanged, this, [this] { relayout(); });
    // Applies the starting kind's field visibility and button colour before the view is first
    // shown.
    updateKindRow();
}

AnnouncementView::~AnnouncementView() = default;

// The tiles are only created here; placeHeaderTiles puts them in the grid. m_headerTiles keeps the
// order info tile, notice, info tile, and placement walks that order. The two info tiles show
// fixed text, not live data.
QWidget *AnnouncementView::buildHeaderRow(QWidget *parent)
{
    auto holder = new QWidget(parent);
    m_headerGrid = new QGridLayout(holder);
    m_headerGrid->setContentsMargins(0, 0, 0, 0);
    m_headerGrid->setSpacing(16);
    m_notice = new BroadcastNoticeTile(holder);
    m_headerTiles = {infoTile(QStringLiteral("KULLANICI YÖNETİMİ"),
                              QStringLiteral("1,240 Aktif Üye"), ui::Theme::blue(), holder),
                     m_notice,
                     infoTile(QStringLiteral("ADMİN YÖNETİMİ"),
                              QStringLiteral("4 Yetkili Çevrimiçi"), ui::Theme::purple(), holder)};
    return holder;
}

QWidget *AnnouncementView::buildForm()
{
    auto card = new QWidget(this);
    card->setObjectName(QStringLiteral("broadcastFormCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(
        QStringLiteral("#broadcastFormCard { background: %1; border-radius: 24px; }")
            .arg(ui::Theme::css(ui::Theme::surface())));
    auto column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addWidget(ui::QuestionFormStyle::label(QStringLiteral("YENİ YAYIN OLUŞTUR"),
                                                   ui::Theme::text(), 16, QFont::ExtraBold, card));

    auto templates = new QWidget(card);
    auto templateColumn = new QVBoxLayout(templates);
    templateColumn->setContentsMargins(0, 0, 0, 0);
    templateColumn->setSpacing(8);
    templateColumn->addWidget(
        ui::QuestionFormStyle::label(QStringLiteral("HIZLI BİLDİRİM ŞABLONLARI"),
                                     ui::Theme::textTertiary(), 11, QFont::ExtraBold, templates));
    auto chips = new QGridLayout;
    chips->setSpacing(8);
    const QList<BroadcastTemplate> all = BroadcastTemplate::all();
    // Chips fill a two-column grid: row i / 2, column i % 2. For example, template 3 goes to row
    // 1, column 1.
    for (int i = 0; i < all.size(); ++i) {
        auto chip = new QPushButton(all[i].label, templates);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: %2;"
                           " border: 1px solid %3; border-radius: 12px; padding: 7px 10px;"
                           " font-weight: 700; text-align: left; }"
                           " QPushButton:hover { background: %4; }")
                .arg(ui::Theme::css(ui::Theme::text()),
                     ui::Theme::css(ui::Theme::withAlpha(ui::Theme::text(), 12)),
                     ui::Theme::css(ui::Theme::withAlpha(ui::Theme::text(), 30)),
                     ui::Theme::css(ui::Theme::withAlpha(ui::Theme::blue(), 60))));
        // An Ignored horizontal policy keeps a long template label from widening the form card.
        chip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // The template is copied into the lambda, so each chip keeps its own template after the
        // local list goes away.
        const BroadcastTemplate quick = all[i];
        connect(chip, &QPushButton::clicked, this, [this, quick] { applyQuickTemplate(quick); });
        chips->addWidget(chip, i / 2, i % 2);
        m_templateChips.append(chip);
    }
    templateColumn->addLayout(chips);
    column->addWidget(templates);

    // Unlike the other dropdowns, this callback does not call setValue itself. updateKindRow does
    // that and also updates which fields are shown for the new kind.
    m_kindMenu = new ui::AdminDropdown(
        {.label = QStringLiteral("Yayın Türü"),
         .value = m_kind,
         .items = {{BroadcastForm::kHome, QStringLiteral("🏠 Ana Sayfa Duyurusu")},
                   {BroadcastForm::kChat, QStringLiteral("💬 Sohbet Odası Duyurusu")},
                   {BroadcastForm::kUrgent, QStringLiteral("🚨 Acil Durum (Flash Alert)")},
                   {BroadcastForm::kAdmin, QStringLiteral("🛡️ Admin Paneli Duyurusu")}},
         .onChanged =
             [this](const QString &kind) {
                 m_kind = kind;
                 updateKindRow();
             },
         .upperCaseLabel = false},
        card);
    column->addWidget(m_kindMenu);
    m_title = new ui::AdminTextField({.label = QStringLiteral("Başlık (Opsiyonel)"),
                                      .upperCaseLabel = false},
                                     card);
    column->addWidget(m_title);

    m_colorMenu
        = new ui::AdminDropdown({.label = QStringLiteral("Renk"),
                                 .value = m_color,
                                 .items = {{QStringLiteral("red"), QStringLiteral("🔴 Kritik")},
                                           {QStringLiteral("amber"), QStringLiteral("🟡 Uyarı")},
                                           {QStringLiteral("blue"), QStringLiteral("🔵 Bilgi")}},
                                 .onChanged =
                                     [this](const QString &color) {
                                         m_color = color;
                                         m_colorMenu->setValue(color);
                                     },
                                 .upperCaseLabel = false},
                                card);
    // The item values are hour counts as text, and the callback turns them into m_expiryHours with
    // toInt. The starting value "24" must match m_expiryHours' default of 24.
    m_expiryMenu = new ui::AdminDropdown({.label = QStringLiteral("Süre"),
                                          .value = QStringLiteral("24"),
                                          .items = {{QStringLiteral("24"), QStringLiteral("1 Gün")},
                                                    {QStringLiteral("72"), QStringLiteral("3 Gün")},
                                                    {QStringLiteral("168"),
                                                     QStringLiteral("1 Hafta")}},
                                          .onChanged =
                                              [this](const QString &hours) {
                                                  m_expiryHours = hours.toInt();
                                                  m_expiryMenu->setValue(hours);
                                              },
                                          .upperCaseLabel = false},
                                         card);
    m_targetMenu
        = new ui::AdminDropdown({.label = QStringLiteral("Hedef"),
                                 .value = m_target,
                                 .items = {{QStringLiteral("all"), QStringLiteral("Herkes")},
                                           {QStringLiteral("kpss_lisans"), QStringLiteral("KPSS")}},
                                 .onChanged =
                                     [this](const QString &target) {
                                         m_target = target;
                                         m_targetMenu->setValue(target);
                                     },
                                 .upperCaseLabel = false},
                                card);
    column->addWidget(row(card, {m_colorMenu, m_expiryMenu, m_targetMenu}));

    // A push message's text: the notification shows a few lines of it.
    m_message = new ui::AdminTextField({.label = QStringLiteral("Mesaj İçeriği..."),
                                        .maxLines = 4,
                                        .maxLength = 1000,
                                        .upperCaseLabel = false},
                                       card);
    column->addWidget(m_message);
    m_linkText = new ui::AdminTextField({.label = QStringLiteral("Buton Metni"),
                                         .upperCaseLabel = false},
                                        card);
    m_linkUrl = new ui::AdminTextField({.label = QStringLiteral("Link (https://...)"),
                                        .upperCaseLabel = false},
                                       card);
    // One holder for both link fields, so updateKindRow can hide them together.
    m_linkRow = row(card, {m_linkText, m_linkUrl});
    column->addWidget(m_linkRow);

    m_send = new ui::AdminPrimaryButton({.label = QStringLiteral("YAYINI BAŞLAT"),
                                         .icon = QStringLiteral("send"),
                                         .onPressed =
                                             [this] {
                                                 broadcast();
                                             }},
                                        card);
    m_send->setFixedHeight(kSendHeight);
    column->addWidget(m_send);
    return card;
}

// Each list makes its own cards. The captured collection sends a card's delete to the collection
// its list shows. Extend always goes to extendTime, but only cards built with extendable show that
// button. bind can cast safely because create only ever makes BroadcastEntryCard.
ui::CardListView *AnnouncementView::buildLiveList(ui::LiveListModel *model,
                                                  const QString &collection, const QString &icon,
                                                  const QColor &accent, bool extendable)
{
    auto list = new ui::CardListView(model,
                                     {.create = [this, collection, icon, accent,
                                                 extendable](QWidget *parent) -> QWidget * {
                                          auto card = new BroadcastEntryCard(icon, accent,
                                                                             extendable, parent);
                                          connect(card, &BroadcastEntryCard::extendRequested, this,
                                                  [this](const QString &id) { extendTime(id); });
                                          connect(card, &BroadcastEntryCard::deleteRequested, this,
                                                  [this, collection](const QString &id) {
                                                      deleteBroadcast(collection, id);
                                                  });
                                          return card;
                                      },
                                      .bind =
                                          [](QWidget *card, const firestore::DocumentSnapshot &doc) {
                                              static_cast<BroadcastEntryCard *>(card)->show(doc);
                                          }},
                                     m_liveSection);
    list->setEmptyText(QStringLiteral("Bu kanalda aktif yayın yok."));
    list->setSpacing(10);
    list->setMinimumHeight(250);
    return list;
}

QWidget *AnnouncementView::buildLiveSection()
{
    // Assigned to the member here, not only returned, because buildLiveList uses m_liveSection as
    // the lists' parent before this function returns.
    m_liveSection = new QWidget(this);
    m_liveSection->setObjectName(QStringLiteral("broadcastLiveSection"));
    m_liveSection->setAttribute(Qt::WA_StyledBackground);
    m_liveSection->setStyleSheet(
        QStringLiteral("#broadcastLiveSection { background: %1; border-radius: 24px; }")
            .arg(ui::Theme::css(ui::Theme::surface())));
    m_liveSection->setMinimumHeight(600);
    auto column = new QVBoxLayout(m_liveSection);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addWidget(ui::QuestionFormStyle::label(QStringLiteral("YAYINDAKİ CANLI İÇERİKLER"),
                                                   ui::Theme::text(), 16, QFont::ExtraBold,
                                                   m_liveSection));
    // Flash alerts get no extend button. Announcements do, so extend requests only come from the
    // announcement list.
    m_urgentList = buildLiveList(m_urgentModel, BroadcastStore::kUrgentAlerts,
                                 QStringLiteral("bolt"), ui::Theme::red(), false);
    m_announcementList = buildLiveList(m_announcementModel, BroadcastStore::kAnnouncements,
                                       QStringLiteral("campaign"), ui::Theme::blue(), true);
    const QList<QPair<QString, ui::CardListView *>> lists{{QStringLiteral("Flaş Uyarılar"),
                                                           m_urgentList},
                                                          {QStringLiteral("Ana Sayfa Duyuruları"),
                                                           m_announcementList}};
    // Each list sits under its upper-cased caption, and both get stretch 1 so they share the
    // section's height.
    for (const auto &[name, list] : lists) {
        column->addWidget(ui::QuestionFormStyle::label(ui::TurkishText::toUpper(name),
                                                       ui::Theme::textTertiary(), 11,
                                                       QFont::ExtraBold, m_liveSection));
        column->addWidget(list, 1);
    }
    return m_liveSection;
}

// QList::value gives nullptr for an index out of range instead of failing.
QWidget *AnnouncementView::templateChip(int index) const
{
    return m_templateChips.value(index);
}

// Values of hidden controls are copied too. For a chat broadcast the colour and expiry still
// appear in the form, and form() does not filter by kind.
BroadcastForm AnnouncementView::form() const
{
    BroadcastForm form;
    form.kind = m_kind;
    form.title = m_title->text();
    form.text = m_message->text();
    form.linkText = m_linkText->text();
    form.linkUrl = m_linkUrl->text();
    form.color = m_color;
    form.target = m_target;
    form.expiryHours = m_expiryHours;
    return form;
}

// Visibility by kind: colour only for urgent, expiry only for home, link fields for every kind
// except chat. For example, chat hides all three, and home shows expiry and links. The send button
// is red for urgent and blue otherwise.
void AnnouncementView::updateKindRow()
{
    m_kindMenu->setValue(m_kind);
    m_colorMenu->setVisible(m_kind == BroadcastForm::kUrgent);
    m_expiryMenu->setVisible(m_kind == BroadcastForm::kHome);
    m_linkRow->setVisible(m_kind != BroadcastForm::kChat);
    m_send->setColor(m_kind == BroadcastForm::kUrgent ? ui::Theme::red() : ui::Theme::blue());
}

// Also records the flag that isSending reports. It is set before the write starts and cleared when
// the write fails or finishes.
void AnnouncementView::setSending(bool sending)
{
    m_sending = sending;
    m_send->setLoading(sending);
    m_send->setText(sending ? QStringLiteral("GÖNDERİLİYOR...") : QStringLiteral("YAYINI BAŞLAT"));
}

// An empty message returns with no feedback. A link problem shows a warning and sends nothing.
void AnnouncementView::broadcast()
{
    const BroadcastForm sent = form();
    if (sent.text.isEmpty())
        return;
    const QString linkProblem = BroadcastComposer::linkProblem(sent);
    if (!linkProblem.isEmpty()) {
        ui::TransientMessageBar::show(this, linkProblem, ui::TransientMessageBar::Kind::Warning);
        return;
    }
    setSending(true);
    // The coroutine outlives this call, so it takes the form by value and the view as a QPointer.
    // The pointer becomes null if the view is destroyed while the write is awaited.
    [](QPointer<AnnouncementView> self, BroadcastForm form) -> QCoro::Task<void> {
        try {
            QCoro::Task<void> write
                = BroadcastStore::add(BroadcastComposer::collectionOf(form.kind),
                                      BroadcastComposer::document(form,
                                                                  QDateTime::currentDateTime()));
            co_await write;
        } catch (const std::exception &e) {
            qWarning().noquote() << "Yayın kaydedilemedi: " + services::ErrorText::forLog(e);
            if (self) {
                self->setSending(false);
                ui::TransientMessageBar::showWriteFailed(self, e);
            }
            co_return;
        }
        // Started after the write and not awaited: the push service logs its failures.
        if (const std::optional<BroadcastPush> push = BroadcastComposer::push(form)) {
            // qApp is the context object, so the callback is tied to the application and not to
            // this view, which may already be gone. The bool result is ignored.
            QCoro::connect(services::FcmService::sendNotificationToTopic(BroadcastPush::kTopic,
                                                                         push->title, push->body,
                                                                         push->data,
                                                                         push->channelId),
                           qApp, [](bool) {});
        }
        // Once the view is gone, the field reset and the success message are skipped.
        if (!self)
            co_return;
        // Only the four text fields are cleared. The kind, colour, expiry and target stay for the
        // next broadcast.
        for (ui::AdminTextField *field :
             {self->m_title, self->m_message, self->m_linkText, self->m_linkUrl})
            field->setText(QString());
        ui::TransientMessageBar::show(self, QStringLiteral("Yayın başarıyla gönderildi! 🚀"),
                                      ui::TransientMessageBar::Kind::Success, 4000);
        self->setSending(false);
    }(this, sent);
}

// An empty template kind falls back to home and an empty target to "all". The colour changes only
// when the template has one, and the expiry choice is never touched. updateKindRow then syncs the
// kind menu and field visibility.
void AnnouncementView::applyQuickTemplate(const BroadcastTemplate &quickTemplate)
{
    m_title->setText(quickTemplate.title);
    m_message->setText(quickTemplate.text);
    m_kind = quickTemplate.kind.isEmpty() ? BroadcastForm::kHome : quickTemplate.kind;
    m_target = quickTemplate.target.isEmpty() ? QStringLiteral("all") : quickTemplate.target;
    m_targetMenu->setValue(m_target);
    m_linkText->setText(quickTemplate.linkText);
    m_linkUrl->setText(quickTemplate.linkUrl);
    if (quickTemplate.color) {
        m_color = *quickTemplate.color;
        m_colorMenu->setValue(m_color);
    }
    updateKindRow();
    ui::TransientMessageBar::show(this,
                                  quickTemplate.label
                                      + QStringLiteral(" şablonu başarıyla yüklendi! ⚡"),
                                  ui::TransientMessageBar::Kind::Info, 2000);
}

// A failure is only logged. Nothing is shown to the user, and the view is not captured because the
// coroutine never touches it.
void AnnouncementView::extendTime(const QString &announcementId)
{
    [](QString id) -> QCoro::Task<void> {
        try {
            QCoro::Task<void> extending = BroadcastStore::extendByDay(id);
            co_await extending;
        } catch (const std::exception &e) {
            qDebug().noquote() << "Süre uzatma hatası: " + services::ErrorText::of(e);
        }
    }(announcementId);
}

void AnnouncementView::deleteBroadcast(const QString &collection, const QString &documentId)
{
    // A removal that fails is logged and skips the message. The success bar needs the view to
    // still exist.
    [](QPointer<AnnouncementView> self, QString collection, QString id) -> QCoro::Task<void> {
        try {
            QCoro::Task<void> removal = BroadcastStore::remove(collection, id);
            co_await removal;
        } catch (const std::exception &e) {
            qDebug().noquote() << "Silme hatası: " + services::ErrorText::of(e);
            co_return;
        }
        if (self)
            ui::TransientMessageBar::show(self,
                                          QStringLiteral("Duyuru kalıcı olarak silindi. 🗑️"),
                                          ui::TransientMessageBar::Kind::Success, 4000);
    }(this, collection, documentId);
}

void AnnouncementView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// For example, a width of 1200 leaves 1152, at least 1100, so form and list sit side by side with
// the form fixed at 500. A width of 1000 leaves 952 and stacks them, resetting the minimum and
// maximum that setFixedWidth had set.
void AnnouncementView::relayout()
{
    // The page scrolls only vertically: its width follows the view's.
    const int available = width() - 2 * kMargin;
    const bool wideBody = available >= 1100;
    m_body->setDirection(wideBody ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (wideBody)
        m_formCard->setFixedWidth(500);
    else {
        m_formCard->setMinimumWidth(0);
        m_formCard->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    placeHeaderTiles(available);
}

// Skips the work when neither the width nor the notice's expansion has changed since the last
// placement.
void AnnouncementView::placeHeaderTiles(int width)
{
    const bool expanded = m_notice->isExpanded();
    if (width == m_placedWidth && expanded == m_placedExpanded)
        return;
    m_placedWidth = width;
    m_placedExpanded = expanded;
    for (QWidget *tile : std::as_const(m_headerTiles))
        m_headerGrid->removeWidget(tile);
    // Narrow: one tile per row in column 0 with width limits removed. Wide: a left-to-right flow
    // with info tiles fixed at 280.
    const bool wide = width >= 900;
    m_notice->setWide(wide);
    int rowIndex = 0;
    int columnIndex = 0;
    int used = 0;
    for (QWidget *tile : std::as_const(m_headerTiles)) {
        if (!wide) {
            tile->setMinimumWidth(0);
            tile->setMaximumWidth(QWIDGETSIZE_MAX);
            m_headerGrid->addWidget(tile, rowIndex++, 0);
            continue;
        }
        const int tileWidth = tile == m_notice ? (expanded ? BroadcastNoticeTile::kExpandedWidth
                                                           : BroadcastNoticeTile::kCollapsedWidth)
                                               : 280;
        if (tile != m_notice)
            tile->setFixedWidth(tileWidth);
        // The first tile of a row is always placed. A later tile wraps when its width plus the 16
        // px gap, which matches the grid spacing, would pass the limit. At width 900 all three fit
        // in one row only if the notice is at most 900 − 280 − 280 − 32 = 308.
        if (columnIndex > 0 && used + 16 + tileWidth > width) {
            ++rowIndex;
            columnIndex = 0;
            used = 0;
        }
        used += (columnIndex > 0 ? 16 : 0) + tileWidth;
        m_headerGrid->addWidget(tile, rowIndex, columnIndex++, Qt::AlignLeft);
    }
    // At most three tiles use columns 0 to 2, so stretching column 3 takes up the spare width and
    // keeps the tiles packed to the left.
    m_headerGrid->setColumnStretch(3, wide ? 1 : 0);
}

} // namespace veltora::content
