/*
 * Builds the admin summary page and keeps it in step with three asynchronous sources: aggregate
 * counts from SummaryStore, a live list of pending admin requests, and a generative model used
 * both for an automatic insight and for free questions. Each result is held in a member (m_counts,
 * the list model, m_systemInsight, m_assistantAnswer), and a matching show* method redraws the
 * widgets from that member. Coroutines hold a QPointer to the view and touch no member if the view
 * was destroyed while they waited. Tile clicks and resizes of elided lines arrive through this
 * view's eventFilter, and module choices leave through the onModuleSelected callback.
 */
#include "app/members/summary/summary_view.h"

#include "app/members/member_style.h"
#include "app/members/summary/summary_rules.h"

#include "app/services/error_text.h"
#include "app/ui/admin_header.h"
#include "app/ui/admin_stat_card.h"
#include "app/ui/card_frame.h"
#include "app/ui/live_list_model.h"
#include "app/ui/material_icon.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/progress_ring.h"
#include "app/ui/scrolling_page.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"
#include "app/ui/wrapping_label.h"
#include "platform/firestore/document_snapshot.h"

#include <QDebug>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace veltora::members {

namespace {

// Titles passed to the onModuleSelected callback by the tiles, the see-all button and the detail
// dialog.
const QString kUsersModule = QStringLiteral("Kullanıcı Yönetimi");
const QString kAnnouncementsModule = QStringLiteral("Duyuru Yönetimi");
const QString kRequestsModule = QStringLiteral("Raporlar ve Şikayetler");
// Length in milliseconds of the insight text fade-in.
constexpr int kCrossFadeMs = 300;
// Dynamic property names. The first marks a stat card with the module it opens. The second stores
// a request line's full text so elide can recompute it at any width.
const char *const kModuleProperty = "summaryModule";
const char *const kFullLineProperty = "summaryLine";

// Pill label: text and border in the given colour over a 12% tint of it, with the border at 40%
// opacity.
QLabel *badge(const QString &text, const QColor &colour, QWidget *parent)
{
    QLabel *label = MemberStyle::label(text, colour, 11, QFont::ExtraBold, parent);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3;"
                                        " border-radius: 8px; padding: 4px 8px; }")
                             .arg(ui::Theme::css(colour),
                                  ui::Theme::css(ui::Theme::withOpacity(colour, 0.12)),
                                  ui::Theme::css(ui::Theme::withOpacity(colour, 0.4))));
    return label;
}

// Transparent button with a 20 px tinted icon and a hairline border, used for both refresh and
// send.
QPushButton *iconButton(const QString &icon, const QColor &colour, const QString &tip,
                        QWidget *parent)
{
    auto button = new QPushButton(parent);
    button->setIcon(ui::MaterialIcon::icon(icon, colour, 20));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(tip);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: 1px"
                                         " solid %1; border-radius: 10px; padding: 6px; }")
                              .arg(ui::Theme::css(ui::Theme::hairline())));
    return button;
}

// Recomputes the elided text from the stored full line, never from the current text, so widening a
// label brings back characters cut earlier. The width has a floor of 40 px, so a label still 0 px
// wide before layout gets elided to 40 px instead of to nothing.
void elide(QLabel *label)
{
    const QString full = label->property(kFullLineProperty).toString();
    const int width = qMax(40, label->width());
    label->setText(label->fontMetrics().elidedText(full, Qt::ElideRight, width));
}

} // namespace

// Given to m_model at construction as its system instruction.
const QString SummaryView::kSystemInstruction = QStringLiteral(
    "Siz Veltora platformunun kurumsal Yönetici Asistanısınız. Göreviniz SADECE yönetim paneli "
    "kullanımı ve sistem verilerinin analizi ile ilgili profesyonel teknik destek vermektir. "
    "Sistem dışı konular (başka yapay zekalar, bankalar, genel kültür vb.) hakkında kesinlikle "
    "bilgi vermeyin. Bu tür sorulara 'Üzgünüm, ben sadece Veltora yönetim sistemi üzerine "
    "yardımcı olacak şekilde tasarlandım' şeklinde resmi ve kibar bir yanıt verin. "
    "Yanıtlarınızda kullanıcıları her zaman öncelikle paneldeki 'Rehber' bölümüne bakmaları "
    "konusunda teşvik edin. Yazışmalarınızda 'reis', 'kardeşim' gibi gayriresmi ifadelerden "
    "kaçının; profesyonel ve kurumsal bir dil kullanın. Paneldeki menü isimlerine sadık kalın: "
    "Özet, Kullanıcılar, Adminler, Sorular, Program, Duyurular, Sohbet, Raporlar, Hap Bilgi, "
    "Anketler, Kuponlar, Blog. Yanıtlarınızda asla yıldız (**), kare (#) veya liste işaretleri "
    "(*) gibi Markdown karakterleri kullanmayın; yalnızca düz metin olarak yanıt verin. Size "
    "sistem verileri (kullanıcı sayısı, bekleyen görevler) verildiğinde, bunları profesyonel "
    "bir bakış açısıyla yorumlayın.");

// m_systemInsight starts at the SummaryRules initial sentinel, which showInsight reads as "no
// model answer yet".
SummaryView::SummaryView(std::function<void(const QString &)> onModuleSelected,
                         const dashboard::StaffContext &staff, QWidget *parent)
    : QWidget(parent)
    , m_onModuleSelected(std::move(onModuleSelected))
    , m_staff(staff)
    , m_model(kModelId, kSystemInstruction)
    , m_systemInsight(SummaryRules::kInitialInsight)
    , m_assistantAnswer(kInitialAnswer)
{
    ui::ScrollingPage *page = ui::ScrollingPage::fill(this, buildHeader());
    // Kept so layoutTiles can read the page's scroll bar width.
    m_page = page;
    QWidget *content = page->content();

    m_tileGrid = new QGridLayout;
    m_tileGrid->setSpacing(16);
    // Tile order must match the values array in showStats, which reads by position. The third and
    // fourth tiles both open the requests module.
    const struct
    {
        QString label;
        QString icon;
        QColor colour;
        QString module;
    } tiles[] = {
        {QStringLiteral("TOPLAM ÜYE"), QStringLiteral("groups"), ui::Theme::blue(), kUsersModule},
        {QStringLiteral("BEKLEYEN DUYURU"), QStringLiteral("campaign"), ui::Theme::orange(),
         kAnnouncementsModule},
        {QStringLiteral("BEKLEYEN RAPOR & TALEP"), QStringLiteral("report"), ui::Theme::red(),
         kRequestsModule},
        {QStringLiteral("ÖĞRETMEN ADAYI"), QStringLiteral("school"), ui::Theme::purple(),
         kRequestsModule},
    };
    for (const auto &tile : tiles) {
        // Every card starts at the loading placeholder. The event filter turns a left click
        // released inside the card into a module choice.
        auto stat = new ui::AdminStatCard({.label = tile.label,
                                           .value = QStringLiteral("..."),
                                           .icon = tile.icon,
                                           .color = tile.colour},
                                          content);
        stat->setCursor(Qt::PointingHandCursor);
        stat->setProperty(kModuleProperty, tile.module);
        stat->installEventFilter(this);
        m_tiles.append(stat);
    }
    page->addBlock(m_tileGrid);

    // A QBoxLayout rather than a fixed horizontal one, so layoutTiles can switch its direction.
    // The left column gets twice the stretch of the right.
    auto lower = new QBoxLayout(QBoxLayout::LeftToRight);
    lower->setSpacing(20);
    m_lower = lower;
    auto left = new QVBoxLayout;
    m_lowerLeft = left;
    left->setSpacing(20);
    left->addWidget(buildAssistant());
    left->addWidget(buildRequests());
    left->addStretch(1);
    lower->addLayout(left, 2);
    auto right = new QVBoxLayout;
    m_lowerRight = right;
    right->addWidget(buildQuickLook());
    right->addStretch(1);
    lower->addLayout(right, 1);
    page->addBlock(lower);

    // Fills every widget from the initial member values before any data arrives, so no label is
    // blank while the first fetch runs.
    layoutTiles();
    showStats();
    showInsight();
    showAnswer();
    showRequests();

    // The list model is created only after that first showRequests call, which is why showRequests
    // checks it for null. Both new data and state changes, such as entering the error state,
    // redraw the rows.
    m_requests = new ui::LiveListModel(this);
    connect(m_requests, &ui::LiveListModel::delivered, this, &SummaryView::showRequests);
    connect(m_requests, &ui::LiveListModel::stateChanged, this, &SummaryView::showRequests);
    // A query that fails to set up is only logged, and the constructor still goes on to fetch the
    // counts.
    try {
        m_requests->setQuery(SummaryStore::pendingRequests());
    } catch (const std::exception &error) {
        qDebug().noquote() << "Pending requests error: " + services::ErrorText::of(error);
    }
    // Started without awaiting: the coroutine runs until its first suspension, and the constructor
    // returns while the counts load.
    fetchStats();
}

SummaryView::~SummaryView() = default;

QWidget *SummaryView::buildHeader()
{
    // The trailing area holds the refresh button, which reruns fetchStats and through it the
    // insight, and a fixed status badge.
    auto trailing = new QWidget;
    auto row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_refresh = iconButton(QStringLiteral("refresh"), ui::Theme::cyan(),
                           QStringLiteral("Verileri Yenile (Spark Kota Dostu)"), trailing);
    connect(m_refresh, &QPushButton::clicked, this, [this] { fetchStats(); });
    row->addWidget(m_refresh);
    row->addWidget(badge(QStringLiteral("SİSTEM ÇEVRİMİÇİ"), ui::Theme::green(), trailing));
    return new ui::AdminHeader({.title = QStringLiteral("Sistem Komuta Merkezi"),
                                .subtitle = QStringLiteral("Platform operasyonlarını buradan takip "
                                                           "edebilir, sistem verilerini analiz "
                                                           "edebilirsiniz."),
                                .trailing = trailing,
                                .icon = QStringLiteral("grid_view")},
                               this);
}

QWidget *SummaryView::buildAssistant()
{
    auto frame = new ui::CardFrame(this);
    frame->setObjectName(QStringLiteral("summaryAssistant"));
    auto column = new QVBoxLayout(frame);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(12);
    auto title = new QHBoxLayout;
    auto icon = new QLabel(frame);
    icon->setPixmap(
        ui::MaterialIcon::icon(QStringLiteral("smart_toy"), ui::Theme::cyan(), 22).pixmap(22, 22));
    title->addWidget(icon);
    title->addWidget(MemberStyle::label(QStringLiteral("VELTORA YÖNETİCİ ASİSTANI"),
                                        ui::Theme::text(), 14, QFont::ExtraBold, frame),
                     1);
    column->addLayout(title);

    // The answer sits in a scroll area between 90 and 220 px tall, so a long reply scrolls instead
    // of growing the card. Horizontal scrolling is off because the label wraps.
    auto answerScroll = new QScrollArea(frame);
    answerScroll->setWidgetResizable(true);
    answerScroll->setFrameShape(QFrame::NoFrame);
    answerScroll->setMinimumHeight(90);
    answerScroll->setMaximumHeight(220);
    answerScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_answer = MemberStyle::label(QString(), ui::Theme::textSecondary(), 13, QFont::Normal,
                                  answerScroll);
    m_answer->setWordWrap(true);
    m_answer->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_answer->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_answer->setContentsMargins(12, 10, 12, 10);
    answerScroll->setWidget(m_answer);
    answerScroll->setStyleSheet(QStringLiteral("QScrollArea { background: %1; border-radius:"
                                               " 12px; }")
                                    .arg(ui::Theme::css(ui::Theme::inputFill())));
    column->addWidget(answerScroll);

    auto ask = new QHBoxLayout;
    ask->setSpacing(10);
    m_question = new QLineEdit(frame);
    m_question->setPlaceholderText(QStringLiteral("Bir işlem hakkında bilgi al..."));
    m_question->setMaxLength(4000);
    // Return and the send button both start askAssistant, which ignores an empty or
    // whitespace-only question.
    connect(m_question, &QLineEdit::returnPressed, this, [this] { askAssistant(); });
    m_send = iconButton(QStringLiteral("send"), ui::Theme::cyan(), QStringLiteral("Gönder"), frame);
    connect(m_send, &QPushButton::clicked, this, [this] { askAssistant(); });
    // The ring replaces the send button while a question is in flight; showAnswer switches between
    // the two.
    m_asking = new ui::ProgressRing(QColor(Qt::transparent), ui::Theme::cyan(), frame);
    m_asking->setFixedSize(24, 24);
    m_asking->hide();
    ask->addWidget(m_question, 1);
    ask->addWidget(m_send);
    ask->addWidget(m_asking);
    column->addLayout(ask);
    return frame;
}

QWidget *SummaryView::buildRequests()
{
    auto frame = new ui::CardFrame(this);
    frame->setObjectName(QStringLiteral("summaryRequests"));
    auto column = new QVBoxLayout(frame);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(10);
    auto header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(MemberStyle::label(QStringLiteral("KRİTİK GÖREVLER"), ui::Theme::text(), 14,
                                         QFont::ExtraBold, frame));
    // The count badge and the empty message are filled by showRequests.
    m_badge = badge(QString(), ui::Theme::red(), frame);
    header->addWidget(m_badge);
    header->addStretch(1);
    m_seeAll = MemberStyle::button(QStringLiteral("Tümünü Gör (Yönet)"), ui::Theme::cyan(), false,
                                   frame);
    connect(m_seeAll, &QPushButton::clicked, this, [this] { selectModule(kRequestsModule); });
    header->addWidget(m_seeAll);
    column->addLayout(header);
    m_emptyRequests = MemberStyle::label(QStringLiteral(
                                             "Şu an için bekleyen bir görev bulunmuyor. ✅"),
                                         ui::Theme::textTertiary(), 13, QFont::Medium, frame);
    m_emptyRequests->setAlignment(Qt::AlignCenter);
    m_emptyRequests->setMinimumHeight(60);
    column->addWidget(m_emptyRequests);
    // Holds one button per shown request; showRequests deletes and rebuilds them on every call.
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(0);
    column->addLayout(m_rows);
    return frame;
}

QWidget *SummaryView::buildQuickLook()
{
    auto frame = new ui::CardFrame(this);
    frame->setObjectName(QStringLiteral("summaryQuickLook"));
    auto column = new QVBoxLayout(frame);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(12);
    column->addWidget(MemberStyle::label(QStringLiteral("HIZLI BAKIŞ"), ui::Theme::text(), 14,
                                         QFont::ExtraBold, frame));
    // Adds a name/value row to the card and returns the value label so it can be updated later.
    const auto figure = [frame, column](const QString &name, const QString &value) {
        auto row = new QHBoxLayout;
        row->addWidget(MemberStyle::label(name, ui::Theme::textSecondary(), 13, QFont::Medium,
                                          frame),
                       1);
        QLabel *label = MemberStyle::label(value, ui::Theme::text(), 13, QFont::Bold, frame);
        row->addWidget(label);
        column->addLayout(row);
        return label;
    };
    figure(QStringLiteral("Sistem Versiyonu"), QStringLiteral("v2.5.4 (Beta)"));
    // Load and storage text are set from SummaryRules in showStats.
    m_load = figure(QStringLiteral("Yük Altında"), QString());
    m_storage = figure(QStringLiteral("Depolama"), QString());

    m_insightBox = new QFrame(frame);
    m_insightBox->setObjectName(QStringLiteral("summaryInsight"));
    auto box = new QVBoxLayout(m_insightBox);
    box->setContentsMargins(14, 12, 14, 12);
    m_insight = MemberStyle::label(QString(), ui::Theme::text(), 13, QFont::Medium, m_insightBox);
    m_insight->setWordWrap(true);
    // Animates the alpha of the insight label's text colour from 0 to 1 over kCrossFadeMs. It is
    // parented to the label, so it is destroyed together with it.
    m_insightFade = new QVariantAnimation(m_insight);
    m_insightFade->setDuration(kCrossFadeMs);
    m_insightFade->setStartValue(0.0);
    m_insightFade->setEndValue(1.0);
    connect(m_insightFade, &QVariantAnimation::valueChanged, m_insight,
            [this](const QVariant &opacity) {
                MemberStyle::setTextColour(m_insight, ui::Theme::withOpacity(ui::Theme::text(),
                                                                             opacity.toReal()));
            });
    box->addWidget(m_insight);
    column->addWidget(m_insightBox);

    m_analyse = MemberStyle::button(QStringLiteral("Yapay Zeka Analizi"), ui::Theme::cyan(), true,
                                    frame);
    // Asks the model again with the counts currently held. These are still the initial zeros if no
    // fetch has succeeded yet.
    connect(m_analyse, &QPushButton::clicked, this,
            [this] { refreshSystemInsight(m_counts.pendingRequests, m_counts.totalUsers); });
    column->addWidget(m_analyse);
    return frame;
}

// An empty callback is allowed; a module choice then does nothing.
void SummaryView::selectModule(const QString &title)
{
    if (m_onModuleSelected)
        m_onModuleSelected(title);
}

// Handles two kinds of watched widget. Request lines, marked by kFullLineProperty, re-elide on
// resize and let the event continue. Stat cards, marked by kModuleProperty, open their module on a
// left-button release that lands inside them; a release dragged outside the card does nothing.
// Every other event goes to the base filter.
bool SummaryView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched->property(kFullLineProperty).isValid()) {
        elide(static_cast<QLabel *>(watched));
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        const QString module = watched->property(kModuleProperty).toString();
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!module.isEmpty() && mouse->button() == Qt::LeftButton && widget
            && widget->rect().contains(mouse->position().toPoint())) {
            selectModule(module);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SummaryView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutTiles();
}

// Runs from the constructor and on every resize.
void SummaryView::layoutTiles()
{
    const int width = this->width();
    // Side by side only where both panels get their least width beside the page's margins
    // and its scroll bar.
    const int sideBySide = m_lowerLeft->minimumSize().width() + m_lower->spacing()
                           + m_lowerRight->minimumSize().width() + 2 * ui::ScrollingPage::kMargin
                           + m_page->verticalScrollBar()->sizeHint().width();
    m_lower->setDirection(width >= sideBySide ? QBoxLayout::LeftToRight
                                              : QBoxLayout::TopToBottom);
    // Example: a width of 1000 is above 800 but not above 1200, so 2 columns, and the four tiles
    // land at (0,0), (0,1), (1,0) and (1,1).
    const int columns = width > 1200 ? 4 : width > 800 ? 2 : 1;
    // The grid is rebuilt only when the column count changes. The lower band's direction above is
    // still updated on every call.
    if (columns == m_columns)
        return;
    m_columns = columns;
    for (ui::AdminStatCard *tile : std::as_const(m_tiles))
        m_tileGrid->removeWidget(tile);
    for (int i = 0; i < m_tiles.size(); ++i)
        m_tileGrid->addWidget(m_tiles.at(i), i / columns, i % columns);
    // Stretch is cleared on columns past the count, so a column left over from a wider grid takes
    // no space.
    for (int c = 0; c < 4; ++c)
        m_tileGrid->setColumnStretch(c, c < columns ? 1 : 0);
}

void SummaryView::showStats()
{
    // Order follows the tiles built in the constructor. While loading, every tile shows the
    // placeholder instead of the last counts.
    const qint64 values[] = {m_counts.totalUsers, m_counts.pendingAnnouncements,
                             m_counts.pendingRequests, m_counts.pendingCollaborations};
    for (int i = 0; i < m_tiles.size(); ++i) {
        m_tiles.at(i)->setValue(m_isLoadingStats ? QStringLiteral("...")
                                                 : QString::number(values[i]));
    }
    m_load->setText(SummaryRules::loadText(m_counts.pendingRequests));
    m_storage->setText(SummaryRules::storageText(m_counts.totalUsers));
    // Redrawn here because the insight's colour and its fixed sentence depend on the pending
    // request count.
    showInsight();
}

// Orange when SummaryRules judges the pending request count worth a warning, blue otherwise.
QColor SummaryView::insightColour() const
{
    return SummaryRules::insightWarns(m_counts.pendingRequests) ? ui::Theme::orange()
                                                                : ui::Theme::blue();
}

void SummaryView::showInsight()
{
    const QColor colour = insightColour();
    m_insightBox->setStyleSheet(
        QStringLiteral("#summaryInsight { background: %1; border: 1px"
                       " solid %2; border-radius: 14px; }")
            .arg(ui::Theme::css(ui::Theme::withOpacity(colour, 0.12)), ui::Theme::css(colour)));
    QPalette palette = m_insightBox->palette();
    palette.setColor(QPalette::Window, colour);
    m_insightBox->setPalette(palette);
    // While m_systemInsight still equals the initial sentinel, no model answer has been stored, so
    // a fixed sentence built from the current count is shown instead.
    const QString text = m_systemInsight == SummaryRules::kInitialInsight
                             ? SummaryRules::fixedInsight(m_counts.pendingRequests)
                             : m_systemInsight;
    // The fade restarts only when the text really changes, so repeated showStats calls don't flash
    // a sentence that is already shown.
    if (text != m_insight->text()) {
        m_insight->setText(text);
        m_insightFade->stop();
        m_insightFade->start();
    }
    // The analyse icon turns blue while a model request is running.
    m_analyse->setIcon(
        ui::MaterialIcon::icon(QStringLiteral("auto_awesome"),
                               m_isAnalyzing ? ui::Theme::blue() : ui::Theme::textTertiary(), 18));
}

void SummaryView::showAnswer()
{
    // The send button and the ring are never shown together; m_isAsking decides which one is
    // visible.
    m_answer->setText(m_assistantAnswer);
    m_send->setVisible(!m_isAsking);
    m_asking->setVisible(m_isAsking);
}

void SummaryView::showRequests()
{
    // Old buttons are deleted directly, which also takes them out of m_rows, before the rows are
    // built again.
    for (QWidget *row : std::as_const(m_rowWidgets))
        delete row;
    m_rowWidgets.clear();
    const QList<firestore::DocumentSnapshot> documents = m_requests
                                                             ? m_requests->documents()
                                                             : QList<firestore::DocumentSnapshot>();
    // The query already has a limit, but the count is capped again here. For example, 7 documents
    // would still give 5 rows and a badge reading 5.
    const int shown = qMin(int(documents.size()), SummaryStore::kPendingShown);
    m_badge->setVisible(shown > 0);
    m_badge->setText(QString::number(shown) + QStringLiteral(" YENİ"));
    // In the model's error state the empty message shows the error text instead of the no-task
    // sentence. The message is visible only when no row is shown.
    const bool failed = m_requests && m_requests->state() == ui::LiveListModel::State::Error;
    m_emptyRequests->setVisible(shown == 0);
    m_emptyRequests->setText(failed ? m_requests->errorText()
                                    : QStringLiteral("Şu an için bekleyen bir görev "
                                                     "bulunmuyor. ✅"));
    // One timestamp for all rows, so every age is measured against the same instant.
    const firestore::Timestamp now = firestore::Timestamp::now();
    QWidget *parent = m_emptyRequests->parentWidget();
    for (int i = 0; i < shown; ++i) {
        const firestore::DocumentSnapshot request = documents.at(i);
        const SummaryRules::RequestRow look = SummaryRules::requestRow(request);
        auto row = new QPushButton(parent);
        row->setObjectName(QStringLiteral("pendingRequest"));
        row->setCursor(Qt::PointingHandCursor);
        row->setMinimumHeight(58);
        // The first row's top border is transparent, so the list has no line above it.
        row->setStyleSheet(
            QStringLiteral("#pendingRequest { background: transparent; border: none;"
                           " border-top: 1px solid %1; text-align: left; }"
                           " #pendingRequest:hover { background: %2; }")
                .arg(ui::Theme::css(i == 0 ? QColor(Qt::transparent) : ui::Theme::hairline()),
                     ui::Theme::css(ui::Theme::hairline())));
        auto layout = new QHBoxLayout(row);
        layout->setContentsMargins(6, 8, 6, 8);
        layout->setSpacing(12);
        auto dot = new QLabel(row);
        dot->setPixmap(
            ui::MaterialIcon::icon(QStringLiteral("circle"), look.accent, 12).pixmap(12, 12));
        layout->addWidget(dot);
        auto texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(MemberStyle::label(look.title, look.accent, 13, QFont::Bold, row));
        QLabel *line = MemberStyle::label(QString(), ui::Theme::textSecondary(), 12, QFont::Normal,
                                          row);
        line->setObjectName(QStringLiteral("requestLine"));
        // The full line is kept in a property for elide. The Ignored horizontal policy lets the
        // layout shrink the label below its text width.
        line->setProperty(kFullLineProperty, look.line);
        line->setMinimumWidth(40);
        line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        line->setText(look.line);
        line->installEventFilter(this);
        texts->addWidget(line);
        layout->addLayout(texts, 1);
        layout->addWidget(badge(QStringLiteral("İncele"), ui::Theme::cyan(), row), 0,
                          Qt::AlignVCenter);
        // ageOf may return no value; a placeholder is shown then.
        layout->addWidget(
            MemberStyle::label(SummaryRules::ageOf(request, now).value_or(QStringLiteral("...")),
                               ui::Theme::textTertiary(), 11, QFont::Medium, row));
        // Child labels let mouse events pass through, so a click anywhere on the row reaches the
        // button.
        for (QLabel *label : row->findChildren<QLabel *>())
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The snapshot is captured by value, so the dialog shows the data as it was when this row
        // was built.
        connect(row, &QPushButton::clicked, this,
                [this, request] { showRequestDetailDialog(request); });
        m_rows->addWidget(row);
        m_rowWidgets.append(row);
        // Elided once now; later width changes arrive through the resize filter.
        elide(line);
    }
}

// Shows the loading placeholder, awaits the four counts and, on success, stores them and starts a
// model insight for them. On failure the previous counts stay and only the loading state is
// cleared. statsShown is emitted on both paths, but not when the view was destroyed during the
// wait.
QCoro::Task<void> SummaryView::fetchStats()
{
    QPointer<SummaryView> self(this);
    m_isLoadingStats = true;
    showStats();
    try {
        QCoro::Task<SummaryCounts> fetching = SummaryStore::fetchCounts();
        const SummaryCounts counts = co_await fetching;
        if (!self)
            co_return;
        m_counts = counts;
        m_isLoadingStats = false;
        showStats();
        // Not awaited, so statsShown below is emitted before the insight arrives.
        refreshSystemInsight(counts.pendingRequests, counts.totalUsers);
    } catch (const std::exception &error) {
        qDebug().noquote() << "Stats fetch error: " + services::ErrorText::of(error);
        if (!self)
            co_return;
        m_isLoadingStats = false;
        showStats();
    }
    emit statsShown();
}

// Without a configured model, only insightShown is emitted and the fixed sentence stays. Otherwise
// the analyse icon shows the running state and the model gets a prompt built from the two numbers.
// Its trimmed reply, or a fallback sentence when there is no reply or an error is thrown, replaces
// m_systemInsight, which showInsight then shows instead of the fixed text.
QCoro::Task<void> SummaryView::refreshSystemInsight(qint64 pendingRequests, qint64 members)
{
    QPointer<SummaryView> self(this);
    if (!services::GenerativeModel::isConfigured()) {
        // Nothing can be asked: the fixed sentences stay.
        emit insightShown();
        co_return;
    }
    m_isAnalyzing = true;
    showInsight();
    QString insight;
    try {
        QCoro::Task<std::optional<QString>> asking = m_model.generateContent(
            SummaryRules::analysisPrompt(pendingRequests, members));
        const std::optional<QString> answer = co_await asking;
        insight = answer ? answer->trimmed() : QStringLiteral("Analiz yapılamadı.");
    } catch (const std::exception &) {
        insight = QStringLiteral("Analiz sırasında bağlantı hatası oluştu.");
    }
    // The view may have been deleted during the await, so members are touched only after this
    // check.
    if (!self)
        co_return;
    m_systemInsight = insight;
    m_isAnalyzing = false;
    showInsight();
    emit insightShown();
}

// The trimmed text is sent as the whole prompt, and an interim sentence and the ring are shown
// while waiting. A missing reply and a thrown error each get their own fallback sentence. The
// question field is cleared only once a reply or fallback has been stored, so the text stays in
// place while the request runs.
QCoro::Task<void> SummaryView::askAssistant()
{
    const QString question = m_question->text().trimmed();
    if (question.isEmpty())
        co_return;
    QPointer<SummaryView> self(this);
    if (!services::GenerativeModel::isConfigured()) {
        // kNoKeyAnswer is shown without sending anything, and the question stays in the field.
        m_assistantAnswer = kNoKeyAnswer;
        showAnswer();
        emit answerShown();
        co_return;
    }
    m_isAsking = true;
    m_assistantAnswer = QStringLiteral("Talebiniz inceleniyor...");
    showAnswer();
    QString answerText;
    try {
        QCoro::Task<std::optional<QString>> asking = m_model.generateContent(question);
        const std::optional<QString> answer = co_await asking;
        answerText = answer ? *answer
                            : QStringLiteral("İşlem sırasında bir hata oluştu, lütfen sorunuzu "
                                             "tekrar iletir misiniz?");
    } catch (const std::exception &) {
        answerText = QStringLiteral("Bağlantı hatası oluştu. Lütfen API anahtarını veya internet "
                                    "bağlantınızı kontrol edin.");
    }
    if (!self)
        co_return;
    m_assistantAnswer = answerText;
    m_isAsking = false;
    m_question->clear();
    showAnswer();
    emit answerShown();
}

// Builds a modal for one request: a title and accent from SummaryRules, the request's age, the
// requester, an optional target and the wrapped description. Its buttons can send the user to the
// requests module or mark the request resolved.
void SummaryView::showRequestDetailDialog(const firestore::DocumentSnapshot &request)
{
    const SummaryRules::RequestRow title = SummaryRules::detailTitle(request);
    auto dialog = new ui::ModalDialog(this, {.title = title.title,
                                             .icon = QStringLiteral("assignment"),
                                             .iconColor = title.accent,
                                             .width = 560});
    dialog->addText(QStringLiteral("Oluşturulma: ")
                        + SummaryRules::ageOf(request, firestore::Timestamp::now())
                              .value_or(QStringLiteral("Tarih yok")),
                    ui::Theme::textTertiary());
    const auto field = [dialog](const QString &name, const QString &value) {
        auto row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(MemberStyle::label(name, ui::Theme::textTertiary(), 13, QFont::Bold, dialog));
        // Names and addresses without a space break anywhere inside the dialog.
        QLabel *text = MemberStyle::label(ui::WrappingLabel::breakable(value), ui::Theme::text(),
                                          13, QFont::Medium, dialog);
        text->setWordWrap(true);
        row->addWidget(text, 1);
        dialog->content()->addLayout(row);
    };
    field(QStringLiteral("Talep Eden:"), SummaryRules::requester(request));
    const QString target = SummaryRules::target(request);
    // The target row is left out when SummaryRules returns empty text.
    if (!target.isEmpty())
        field(QStringLiteral("Hedef Kullanıcı:"), target);
    dialog->content()->addWidget(MemberStyle::label(QStringLiteral("Açıklama / Mesaj İçeriği:"),
                                                    ui::Theme::textTertiary(), 13, QFont::Bold,
                                                    dialog));
    QLabel *description = MemberStyle::label(
        ui::WrappingLabel::breakable(SummaryRules::description(request)), ui::Theme::text(), 13,
        QFont::Normal, dialog);
    description->setWordWrap(true);
    description->setObjectName(QStringLiteral("requestDescription"));
    // Appended to the existing sheet, so the styling MemberStyle gave the label is kept.
    description->setStyleSheet(description->styleSheet()
                               + QStringLiteral(" QLabel { background: %1; border-radius: 10px;"
                                                " padding: 10px; }")
                                     .arg(ui::Theme::css(ui::Theme::inputFill())));
    dialog->content()->addWidget(description);

    dialog->addButton(QStringLiteral("Kapat"), false);
    QPushButton *all = dialog->addButton(QStringLiteral("Tüm Raporlarda Gör"), false,
                                         ui::Theme::cyan());
    QPushButton *resolve = dialog->addButton(QStringLiteral("Çözüldü / Onayla"), true,
                                             ui::Theme::green());
    // Only the id is captured for resolving, not the whole snapshot.
    const QString id = request.id();
    connect(all, &QPushButton::clicked, this, [this] { selectModule(kRequestsModule); });
    connect(resolve, &QPushButton::clicked, this, [this, id] { resolveRequest(id); });
}

// The resolver name falls back from display name to e-mail to a fixed title. A successful write
// refetches the counts and shows a success bar; a failure shows the error text in an error bar.
// resolveEnded fires in both cases unless the view was destroyed during the write.
QCoro::Task<void> SummaryView::resolveRequest(QString requestId)
{
    QPointer<SummaryView> self(this);
    const QString resolvedBy = !m_staff.displayName.isEmpty() ? m_staff.displayName
                               : !m_staff.email.isEmpty()     ? m_staff.email
                                                              : QStringLiteral("Yönetici");
    try {
        QCoro::Task<void> writing = SummaryStore::resolveRequest(requestId, resolvedBy);
        co_await writing;
        if (!self)
            co_return;
        // Refetches the counts so the pending tiles take the resolved request into account.
        fetchStats();
        ui::TransientMessageBar::show(this, QStringLiteral("✅ Talep çözüldü olarak işaretlendi."),
                                      ui::TransientMessageBar::Kind::Success);
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        ui::TransientMessageBar::show(this,
                                      QStringLiteral("Hata: ") + services::ErrorText::of(error),
                                      ui::TransientMessageBar::Kind::Error);
    }
    emit resolveEnded();
}

} // namespace veltora::members
