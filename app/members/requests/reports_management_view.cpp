/*
 * Runs the requests page: a tab strip over paged request lists, a collaboration list,
 * pending-count badges, and the coroutines that carry out each card's operation. Request tab lists
 * are built on first use, and only the shown tab's model listens. The badges start counting once a
 * list first draws, fails, or cannot listen. Every write marks its id busy through setBusy, which
 * disables the matching cards in every built tab and emits the started and finished signals. The
 * same busy set refuses a second operation on that id until the first ends, and each coroutine
 * guards the view with a QPointer across its awaits.
 */
#include "app/members/requests/reports_management_view.h"

#include "app/members/requests/collaboration_card.h"
#include "app/members/requests/collaboration_store.h"
#include "app/members/requests/exam_change_card.h"
#include "app/members/requests/manual_mute_dialog.h"
#include "app/members/requests/member_notifier.h"
#include "app/members/requests/request_card.h"
#include "app/members/requests/request_store.h"
#include "app/members/requests/request_tab_button.h"
#include "app/members/requests/sanction_store.h"
#include "app/members/requests/user_history_dialog.h"
#include "app/services/error_text.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_count.h"
#include "app/ui/live_list_model.h"
#include "app/ui/page_scaffold.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>

namespace veltora::members {

using firestore::DocumentSnapshot;

namespace {

using Kind = ui::TransientMessageBar::Kind;

void tell(QWidget *widget, const QString &text, Kind kind)
{
    ui::TransientMessageBar::show(widget, text, kind);
}

QString muteTitle()
{
    return QStringLiteral("Hesabın Kısıtlandı");
}

// The duration text is spliced in as given; a manual mute of 30 minutes passes "30 Dakika".
QString muteBody(const QString &durationText)
{
    return QStringLiteral("Topluluk kurallarını ihlal ettiğin için hesabın ") + durationText
           + QStringLiteral(" süresince susturulmuştur.");
}

} // namespace

// The list's order gives each tab's button and page index. suggestionComplaint appears in two
// tabs, so such a request is listed and counted in both. The collaboration entry's empty types go
// unused, because that tab reads CollaborationStore.
QList<ReportsManagementView::Tab> ReportsManagementView::tabs()
{
    using R = AdminRequest;
    return {
        {QStringLiteral("Tümü"), {}},
        {QStringLiteral("Uygunsuz İçerik"), R::profanityTypes()},
        {QStringLiteral("Hata & Destek"), {R::bug, R::report, R::suggestionComplaint}},
        {QStringLiteral("Öneriler"), {R::suggestion, R::suggestionComplaint}},
        {QStringLiteral("Sınav Değişimi"), {R::examChange}},
        {QStringLiteral("Rehberlik"), {R::guidanceQuestion}},
        {QStringLiteral("İş Birliği"), {}},
    };
}

ReportsManagementView::ReportsManagementView(QWidget *parent)
    : QWidget(parent)
{
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    m_scaffold = new ui::PageScaffold({.title = QStringLiteral("Rapor Denetim Merkezi"),
                                       .subtitle = QStringLiteral(
                                           "Kullanıcı şikayetlerini ve sistem raporlarını buradan "
                                           "inceleyin."),
                                       .icon = QStringLiteral("report_problem"),
                                       .accentColor = ui::Theme::red()},
                                      this);
    column->addWidget(m_scaffold);

    // The tab buttons sit in a horizontally scrolling strip, so all seven fit on a narrow window.
    auto tabStrip = new QWidget;
    auto tabRow = new QHBoxLayout(tabStrip);
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabRow->setSpacing(8);
    const QList<Tab> all = tabs();
    for (int i = 0; i < all.size(); ++i) {
        auto button = new RequestTabButton(all[i].label, tabStrip);
        // The index is captured by value. A click selects page i, and the resulting page change,
        // not the click itself, drives showTab.
        connect(button, &RequestTabButton::clicked, this, [this, i] { selectTab(i); });
        m_tabs.append(button);
        tabRow->addWidget(button);
    }
    tabRow->addStretch(1);
    auto scroller = new QScrollArea;
    scroller->setWidget(tabStrip);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The height is fixed to the strip's height plus room for the horizontal scroll bar, so the
    // row does not grow or shrink when the bar appears.
    scroller->setFixedHeight(tabStrip->sizeHint().height()
                             + scroller->horizontalScrollBar()->sizeHint().height() + 4);
    scroller->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget"
                                           " { background: transparent; }"));
    m_scaffold->setTabRow(scroller);

    // A request tab's list is built when the tab first shows (or is asked for): only the
    // first tab's at the start.
    for (int i = 0; i < kCollaborationTab; ++i) {
        // Each request tab starts as an empty holder page; buildTab later adds its list to the
        // holder's layout.
        auto holder = new QWidget;
        auto frame = new QVBoxLayout(holder);
        frame->setContentsMargins(0, 0, 0, 0);
        m_requestTabs.append({holder});
        m_scaffold->addPage(holder);
    }

    // The collaboration list is built at once, unlike the request tabs.
    m_collabModel = new ui::LiveListModel(this);
    m_collabList = new ui::CardListView(m_collabModel,
                                        {.create = [this](QWidget *parent) -> QWidget * {
                                             // Each collaboration card forwards its decision with
                                             // the status it displayed, and decideCollab passes
                                             // that status on to the store.
                                             auto card = new CollaborationCard(parent);
                                             connect(card, &CollaborationCard::decisionRequested,
                                                     this,
                                                     [this](const QString &uid, bool approve,
                                                            const QString &shown) {
                                                         decideCollab(uid, approve, shown);
                                                     });
                                             return card;
                                         },
                                         .bind =
                                             [this](QWidget *card, const DocumentSnapshot &doc) {
                                                 // Each bind reads the current busy state, so a card
                                                 // bound during a decision comes up disabled.
                                                 static_cast<CollaborationCard *>(card)
                                                     ->bind(doc, isCollaborationBusy(doc.id()));
                                             }},
                                        nullptr);
    m_collabList->setSpacing(10);
    m_collabList->setFrameShape(QFrame::NoFrame);
    m_collabList->setEmptyText(QStringLiteral("Başvuru yok."));
    m_scaffold->addPage(m_collabList);

    // The badges count the pending ones of every tab, whichever tab is shown, once the
    // shown tab's list has drawn what it first read: counting every tab's pending ones on
    // the store's worker while the first cards are read, built and drawn would hold them up.
    for (RequestTabButton *button : std::as_const(m_tabs)) {
        // One LiveCount per tab button, parented to it; it gets no query until startCounting runs.
        auto count = new ui::LiveCount(button);
        connect(count, &ui::LiveCount::changed, button,
                [button](qint64 n) { button->setCount(int(n)); });
        m_counts.append(count);
    }
    // Single-shot: only the collaboration list's first drawing can start counting from here.
    connect(m_collabList, &ui::CardListView::contentShown, this,
            &ReportsManagementView::startCounting, Qt::SingleShotConnection);

    connect(m_scaffold, &ui::PageScaffold::currentPageChanged, this,
            &ReportsManagementView::showTab);
    // Shows the first tab at once: this selects its button, then builds and starts its list
    // through listen.
    showTab(0);
}

void ReportsManagementView::startCounting()
{
    // Runs once, for whichever trigger comes first: a list's first drawing, a list error, or a
    // failed listen.
    if (m_counting)
        return;
    m_counting = true;
    const QList<Tab> all = tabs();
    for (int i = 0; i < m_counts.size(); ++i) {
        try {
            // Badge i counts tab i's pending requests using the same types as its list; the
            // collaboration badge counts pending applications.
            m_counts.at(i)->setQuery(i == kCollaborationTab ? CollaborationStore::pending()
                                                            : RequestStore::pending(all[i].types));
        } catch (const std::exception &e) {
            qDebug().noquote() << "Bekleyen talepler sayılamadı: " + services::ErrorText::of(e);
        }
    }
}

const ReportsManagementView::RequestTab &ReportsManagementView::requestTab(int i) const
{
    // The getters build a tab on demand, so asking for a tab's model, list or error label builds
    // it even if the tab was never shown; the const_cast lets the const getters do that.
    if (!m_requestTabs.at(i).model)
        const_cast<ReportsManagementView *>(this)->buildTab(i);
    return m_requestTabs.at(i);
}

void ReportsManagementView::buildTab(int i)
{
    // The stack shows the list, or the error label in its place after an error.
    auto stack = new QStackedWidget;
    auto model = new ui::LiveListModel(this);
    auto list = new ui::CardListView(
        model,
        {.create = [this](QWidget *parent) -> QWidget * {
             auto card = new RequestCard(parent);
             connect(card, &RequestCard::operationRequested, this,
                     &ReportsManagementView::onReportOperation);
             connect(card, &RequestCard::decisionRequested, this,
                     [this](const AdminRequest &request, bool approve) {
                         decideExamChange(request, approve);
                     });
             connect(card, &RequestCard::clearRequested, this,
                     [this](const AdminRequest &request) { deleteReport(request.id); });
             return card;
         },
         .bind =
             [this](QWidget *card, const DocumentSnapshot &doc) {
                 // Request cards check the busy set by request id, so every tab listing the same
                 // request binds its card disabled.
                 static_cast<RequestCard *>(card)->bind(doc, m_busy.contains(doc.id()));
             }},
        stack);
    // A tab lists its whole kind, newest first, read a page ahead of the scrolling.
    model->setPageSize(kListPage);
    list->setLoadsOnScroll(true);
    list->setSpacing(12);
    list->setFrameShape(QFrame::NoFrame);
    list->setEmptyText(QStringLiteral("Bu kategoride bekleyen rapor bulunamadı. ✅"));
    auto error = new QLabel(stack);
    error->setTextFormat(Qt::PlainText);
    error->setWordWrap(true);
    error->setAlignment(Qt::AlignCenter);
    error->setStyleSheet(
        QStringLiteral("color: %1; padding: 24px;").arg(ui::Theme::css(ui::Theme::red())));
    stack->addWidget(list);
    stack->addWidget(error);
    // When the model leaves the error state, the stack switches back to the list; the error text
    // changes only on a new error.
    connect(model, &ui::LiveListModel::stateChanged, this,
            [this, model, stack, error, list](ui::LiveListModel::State state) {
                const bool failed = state == ui::LiveListModel::State::Error;
                if (failed)
                    error->setText(QStringLiteral("Hata: ") + model->errorText());
                stack->setCurrentWidget(failed ? static_cast<QWidget *>(error) : list);
                // A failed list is not drawn: the badges count without waiting for it.
                if (failed)
                    startCounting();
            });
    // Each built tab's first drawing may start the badges; startCounting ignores every call after
    // the first.
    connect(list, &ui::CardListView::contentShown, this, &ReportsManagementView::startCounting,
            Qt::SingleShotConnection);
    RequestTab &tab = m_requestTabs[i];
    tab.model = model;
    tab.list = list;
    tab.error = error;
    // The holder is already a scaffold page, so the list appears in the tab without the page being
    // added again.
    tab.holder->layout()->addWidget(stack);
    stack->show();
}

ui::LiveListModel *ReportsManagementView::requests(int tab) const
{
    return requestTab(tab).model;
}

ui::CardListView *ReportsManagementView::requestList(int tab) const
{
    return requestTab(tab).list;
}

QLabel *ReportsManagementView::errorLabel(int tab) const
{
    return requestTab(tab).error;
}

ReportsManagementView::~ReportsManagementView() = default;

int ReportsManagementView::currentTab() const
{
    return m_scaffold->currentPage();
}

void ReportsManagementView::selectTab(int index)
{
    m_scaffold->setCurrentPage(index);
}

void ReportsManagementView::showTab(int index)
{
    for (int i = 0; i < m_tabs.size(); ++i)
        m_tabs.at(i)->setSelected(i == index);
    listen(index);
}

void ReportsManagementView::listen(int index)
{
    // Showing the tab that is already listening keeps its live query.
    if (index == m_listening)
        return;
    // Only the shown tab's list listens.
    if (m_listening >= 0 && m_listening < kCollaborationTab)
        m_requestTabs.at(m_listening).model->stop();
    else if (m_listening == kCollaborationTab)
        m_collabModel->stop();
    // The index is recorded before the query is set, so a query that throws is not retried by
    // showing the same tab again.
    m_listening = index;
    try {
        if (index == kCollaborationTab)
            m_collabModel->setQuery(CollaborationStore::all());
        else
            requests(index)->setQuery(RequestStore::list(tabs().at(index).types));
    } catch (const std::exception &e) {
        qDebug().noquote() << "Talepler dinlenemedi: " + services::ErrorText::of(e);
        // No list will be drawn to wait for.
        startCounting();
    }
}

RequestCard *ReportsManagementView::cardOf(int tab, const QString &requestId) const
{
    // Scrolls the row into view and lays the cards out first, so that cardAt can return a card for
    // it; returns null when the tab does not list the id.
    const RequestTab &shown = requestTab(tab);
    const int row = shown.model->rowOf(requestId);
    if (row < 0)
        return nullptr;
    shown.list->scrollToRow(row);
    shown.list->layoutCards();
    return static_cast<RequestCard *>(shown.list->cardAt(row));
}

CollaborationCard *ReportsManagementView::collaborationCardOf(const QString &uid) const
{
    // The same lookup for the collaboration list, keyed by member uid.
    const int row = m_collabModel->rowOf(uid);
    if (row < 0)
        return nullptr;
    m_collabList->scrollToRow(row);
    m_collabList->layoutCards();
    return static_cast<CollaborationCard *>(m_collabList->cardAt(row));
}

void ReportsManagementView::setBusy(const QString &id, bool busy)
{
    if (busy)
        m_busy.insert(id);
    else
        m_busy.remove(id);
    // Only built tabs are searched. The same id may appear in several tabs, and each card those
    // lists currently hold for it is updated.
    for (const RequestTab &tab : std::as_const(m_requestTabs)) {
        const int row = tab.model ? tab.model->rowOf(id) : -1;
        if (row < 0)
            continue;
        if (auto card = static_cast<RequestCard *>(tab.list->cardAt(row)))
            card->setBusy(busy);
    }
    // Collaboration ids carry the prefix collaborationKey gives for an empty uid; stripping that
    // prefix yields the uid the collaboration model is keyed by.
    if (id.startsWith(collaborationKey(QString()))) {
        const int row = m_collabModel->rowOf(id.mid(collaborationKey(QString()).size()));
        if (row >= 0) {
            if (auto card = static_cast<CollaborationCard *>(m_collabList->cardAt(row)))
                card->setBusy(busy);
        }
    }
    // The signals are emitted after the set and the cards have changed, so a listener already sees
    // the new busy state.
    if (busy)
        emit operationStarted(id);
    else
        emit operationFinished(id);
}

void ReportsManagementView::onReportOperation(ReportCard::Operation operation,
                                              const AdminRequest &request, int step)
{
    // A second operation on a request that is still being written is dropped, not queued.
    if (m_busy.contains(request.id))
        return;
    const QString uid = request.subjectUid;
    switch (operation) {
    case ReportCard::Operation::Resolve:
        resolveReport(request.id);
        return;
    case ReportCard::Operation::Delete:
        deleteReport(request.id);
        return;
    // Deleting the message needs a message id; without one, the click is dropped.
    case ReportCard::Operation::DeleteMessage:
        if (!request.messageId.isEmpty())
            deleteMessageFromChat(request.id, request.messageId);
        return;
    case ReportCard::Operation::History:
        // History opens for the subject, with a default name when the request has none.
        if (!uid.isEmpty())
            showHistory(uid, request.displayName.isEmpty() ? QStringLiteral("Kullanıcı")
                                                           : request.displayName);
        return;
    default:
        break;
    }
    // Sanctions act on the member the request names, and only on a usable id.
    if (uid.isEmpty())
        return;
    switch (operation) {
    case ReportCard::Operation::ClearMute:
        clearMute(request.id, uid);
        return;
    case ReportCard::Operation::ManualMute:
        showManualMute(request.id, uid);
        return;
    case ReportCard::Operation::Mute: {
        const QList<SanctionStore::Step> ladder = SanctionStore::ladder();
        // A step outside the ladder, such as the -1 from a button that is not a ladder step, is
        // ignored.
        if (step < 0 || step >= ladder.size())
            return;
        const SanctionStore::Step &chosen = ladder.at(step);
        // A ban step bans outright. Any other step mutes until now plus the step's seconds: a
        // 3600-second step ends an hour after the click.
        if (chosen.ban)
            quickBan(request.id, uid);
        else
            applyMute(request.id, uid, QDateTime::currentDateTime().addSecs(chosen.seconds),
                      chosen.durationText);
        return;
    }
    default:
        return;
    }
}

void ReportsManagementView::showHistory(const QString &uid, const QString &displayName)
{
    auto dialog = new UserHistoryDialog(this, uid, displayName);
    dialog->open();
}

void ReportsManagementView::showManualMute(const QString &requestId, const QString &uid)
{
    auto dialog = new ManualMuteDialog(this);
    // The dialog reports minutes and closes. The busy check runs again here, because another
    // operation may have started on the request while the dialog was open.
    connect(dialog, &ManualMuteDialog::muteRequested, this, [this, requestId, uid](qint64 minutes) {
        if (m_busy.contains(requestId))
            return;
        // The end is computed from the current time when the minutes arrive. An invalid result,
        // meaning an end outside the database's times, writes nothing.
        const QDateTime until = ManualMuteDialog::endOf(minutes, QDateTime::currentDateTime());
        if (until.isValid())
            applyMute(requestId, uid, until, QString::number(minutes) + QStringLiteral(" Dakika"));
    });
    dialog->open();
}

// The parameters are taken by value, so they stay valid across the awaits after the caller's
// strings are gone.
QCoro::Task<void> ReportsManagementView::applyMute(QString requestId, QString uid, QDateTime until,
                                                   QString durationText)
{
    // The QPointer reports whether the view still exists after each await; the member is muted and
    // told even when the view is gone.
    QPointer<ReportsManagementView> self(this);
    // Marked busy before the first await, so a second click on the same request is refused at
    // once.
    setBusy(requestId, true);
    try {
        QCoro::Task<std::optional<QString>> muting = SanctionStore::mute(uid, until);
        // A refusal text means the store declined the mute. It is shown as an error, and no
        // notification is sent.
        const std::optional<QString> refusal = co_await muting;
        if (!refusal) {
            QCoro::Task<void> telling = MemberNotifier::sendSystemNotification(uid, muteTitle(),
                                                                               muteBody(
                                                                                   durationText));
            // The success message waits for the notification to be stored. A failed notification
            // therefore lands in the catch and shows as a write failure, even though the mute was
            // written.
            co_await telling;
            if (self)
                tell(self, QStringLiteral("Kullanıcı kısıtlandı: ") + durationText, Kind::Warning);
        } else if (self) {
            tell(self, *refusal, Kind::Error);
        }
    } catch (const std::exception &e) {
        qDebug().noquote() << "❌ Susturma hatası: " + services::ErrorText::of(e);
        if (self)
            ui::TransientMessageBar::showWriteFailed(self, e);
    }
    // The busy mark is cleared on every path, including failure, so the card's buttons come back.
    if (self)
        self->setBusy(requestId, false);
}

QCoro::Task<void> ReportsManagementView::quickBan(QString requestId, QString uid)
{
    QPointer<ReportsManagementView> self(this);
    setBusy(requestId, true);
    try {
        QCoro::Task<std::optional<QString>> banning = SanctionStore::ban(uid);
        const std::optional<QString> refusal = co_await banning;
        // The same Error-kind bar shows either the store's refusal or the ban confirmation.
        if (self)
            tell(self, refusal.value_or(QStringLiteral("Kullanıcı kalıcı olarak yasaklandı.")),
                 Kind::Error);
    } catch (const std::exception &e) {
        qDebug().noquote() << "❌ Yasaklama hatası: " + services::ErrorText::of(e);
        if (self)
            ui::TransientMessageBar::showWriteFailed(self, e);
    }
    if (self)
        self->setBusy(requestId, false);
}

QCoro::Task<void> ReportsManagementView::clearMute(QString requestId, QString uid)
{
    QPointer<ReportsManagementView> self(this);
    setBusy(requestId, true);
    try {
        QCoro::Task<std::optional<QString>> clearing = SanctionStore::clearMute(uid);
        // A refusal ends early and clears the busy mark itself, because co_return skips the common
        // clearing below.
        if (const std::optional<QString> refusal = co_await clearing) {
            if (self) {
                tell(self, *refusal, Kind::Error);
                self->setBusy(requestId, false);
            }
            co_return;
        }
        // The member is told only after the clear is confirmed; a failed notification is reported
        // as a write failure.
        QCoro::Task<void> telling = MemberNotifier::sendSystemNotification(
            uid, QStringLiteral("Susturma Cezan Kaldırıldı"),
            QStringLiteral("Yönetici tarafından susturma cezanız kaldırılmıştır. Lütfen "
                           "kurallara uymaya özen gösterin."));
        co_await telling;
        if (self)
            tell(self, QStringLiteral("Cezası kaldırıldı. ✅"), Kind::Neutral);
    } catch (const std::exception &e) {
        qDebug().noquote() << "❌ Ceza kaldırma hatası: " + services::ErrorText::of(e);
        if (self)
            ui::TransientMessageBar::showWriteFailed(self, e);
    }
    if (self)
        self->setBusy(requestId, false);
}

QCoro::Task<void> ReportsManagementView::resolveReport(QString requestId)
{
    QPointer<ReportsManagementView> self(this);
    setBusy(requestId, true);
    try {
        QCoro::Task<void> resolving = RequestStore::resolve(requestId);
        // A failure here is only logged, with no message bar.
        co_await resolving;
    } catch (const std::exception &e) {
        qDebug().noquote() << "❌ Rapor çözülemedi: " + services::ErrorText::of(e);
    }
    if (self)
        self->setBusy(requestId, false);
}

QCoro::Task<void> ReportsManagementView::deleteReport(QString requestId)
{
    QPointer<ReportsManagementView> self(this);
    setBusy(requestId, true);
    try {
        QCoro::Task<void> removal = RequestStore::remove(requestId);
        co_await removal;
    } catch (const std::exception &e) {
        qDebug().noquote() << "❌ Rapor silinemedi: " + services::ErrorText::of(e);
    }
    if (self)
        self->setBusy(requestId, false);
}

QCoro::Task<void> ReportsManagementView::deleteMessageFromChat(QString requestId, QString messageId)
{
    QPointer<ReportsManagementView> self(this);
    setBusy(requestId, true);
    try {
        // Any failure is reported as the message being not found or not deleted, whatever the
        // exception was.
        QCoro::Task<void> removal = RequestStore::removeChatMessage(messageId);
        co_await removal;
        if (self)
            tell(self, QStringLiteral("Mesaj sohbet odasından silindi! 🗑️"), Kind::Success);
    } catch (const std::exception &e) {
        qDebug().noquote() << "❌ Sohbet mesajı silinemedi: " + services::ErrorText::of(e);
        if (self)
            tell(self, QStringLiteral("Hata: Mesaj bulunamadı veya silinemedi!"), Kind::Error);
    }
    if (self)
        self->setBusy(requestId, false);
}

QCoro::Task<void> ReportsManagementView::decideExamChange(AdminRequest request, bool approve)
{
    // Nothing is decided for a request that is busy, names no member, or is no longer pending by
    // the copy the card held.
    if (m_busy.contains(request.id) || request.subjectUid.isEmpty() || !request.isPending())
        co_return;
    // A request that names no exam is never approved: it would clear the member's exam.
    if (approve && !request.hasRequestedExam())
        co_return;
    QPointer<ReportsManagementView> self(this);
    const QString id = request.id;
    setBusy(id, true);
    try {
        QCoro::Task<RequestStore::Decision> deciding
            = RequestStore::decideExamChange(id, request.subjectUid, request.requestedExam, approve,
                                             request.status);
        const RequestStore::Decision decision = co_await deciding;
        // Only a Written decision notifies the member; Changed and every other result show an info
        // message instead.
        if (decision == RequestStore::Decision::Written) {
            const QString title = approve ? QStringLiteral("Sınav Hedefin Güncellendi")
                                          : QStringLiteral("Sınav Hedefi Değişiklik Talebi");
            const QString body = approve ? QStringLiteral(
                                     "Yönetici talebini onayladı. Yeni programın hazır, "
                                     "başarılar!")
                                         : QStringLiteral(
                                             "Hedef sınav değişikliği talebiniz yönetici "
                                             "tarafından incelenmiş ve uygun bulunmamıştır.");
            QCoro::Task<void> telling = MemberNotifier::sendSystemNotification(request.subjectUid,
                                                                               title, body);
            co_await telling;
        } else if (self) {
            tell(self, decision == RequestStore::Decision::Changed ? kChangedText : kGoneText,
                 Kind::Info);
        }
    } catch (const std::exception &e) {
        qDebug().noquote() << "❌ Sınav değişikliği kararı yazılamadı: "
                                  + services::ErrorText::of(e);
        if (self)
            ui::TransientMessageBar::showWriteFailed(self, e);
    }
    if (self)
        self->setBusy(id, false);
}

QCoro::Task<void> ReportsManagementView::decideCollab(QString uid, bool approve, QString shownStatus)
{
    // Collaboration decisions are kept in the busy set under collaborationKey(uid), which setBusy
    // recognises by its prefix to find the card by uid.
    const QString key = collaborationKey(uid);
    // A uid that gives no document id is dropped before anything is marked busy.
    if (m_busy.contains(key) || AdminRequest::documentId(uid).isEmpty())
        co_return;
    QPointer<ReportsManagementView> self(this);
    setBusy(key, true);
    try {
        QCoro::Task<CollaborationStore::Result> deciding = CollaborationStore::decide(uid, approve,
                                                                                      shownStatus);
        // The result carries the decision and, for a refusal, the text to show.
        const CollaborationStore::Result result = co_await deciding;
        const CollaborationStore::Decision decision = result.decision;
        using D = CollaborationStore::Decision;
        // Only an approval that was written notifies the member; a written rejection shows
        // nothing.
        if (decision == D::Written && approve) {
            QCoro::Task<void> telling = MemberNotifier::sendSystemNotification(
                uid, QStringLiteral("İş Birliği Onaylandı"),
                QStringLiteral("Tebrikler! Platform öğretmenimiz olarak onaylandınız. Panelinizi "
                               "kullanmaya başlayabilirsiniz."));
            co_await telling;
        } else if (decision != D::Written && self) {
            // A refusal shows its own text; Changed and the remaining results show the shared info
            // texts.
            if (decision == D::Refused)
                tell(self, result.refusal, Kind::Error);
            else
                tell(self, decision == D::Changed ? kChangedText : kGoneText, Kind::Info);
        }
    } catch (const std::exception &e) {
        qDebug().noquote() << "❌ Başvuru kararı yazılamadı: " + services::ErrorText::of(e);
        if (self)
            ui::TransientMessageBar::showWriteFailed(self, e);
    }
    if (self)
        self->setBusy(key, false);
}

} // namespace veltora::members
