/*
 * Lists practice tests from a live, newest-first query and lets staff filter, review, edit, decide
 * on and delete them. The LiveListModel delivers documents, and its row filter calls shows. That
 * goes through testOf, which reads only the placing fields of each document once per update time,
 * keeps a per-path ReadTest cache and keeps the running chip counts in step with it. CardListView
 * reuses TestApprovalCard widgets, and bindCard fills each one from a projection of its document.
 * Decisions, deletes and the wipe are coroutines that write through PracticeTestStore, guard the
 * view with QPointer across every await and report with a transient message, while m_deciding
 * records the tests whose decision is still running.
 */
#include "app/questions/bank/test_list_view.h"

#include "app/questions/bank/edit_test_dialog.h"
#include "app/questions/bank/test_approval_card.h"
#include "app/questions/bank/test_review_dialog.h"
#include "app/questions/practice_test_store.h"
#include "app/questions/question_empty_state.h"
#include "app/questions/test_status.h"
#include "app/services/admin_notification_service.h"
#include "app/services/error_text.h"
#include "app/session/bool_notifier.h"
#include "app/ui/card_list_view.h"
#include "app/ui/confirm_sheet.h"
#include "app/ui/filter_chip.h"
#include "app/ui/filter_chip_row.h"
#include "app/ui/labeled_field.h"
#include "app/ui/live_list_model.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/projection.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltora::questions {

using firestore::FieldValue;
using firestore::Map;

namespace {

/// Tests read before the first cards are drawn: more than a screenful.
constexpr int kTestsBeforeFirstCards = 40;

// Thin wrapper so the coroutines below can pass the QPointer-guarded view, which converts to the
// widget the message bar is anchored to.
void showMessage(QWidget *widget, const QString &text, ui::TransientMessageBar::Kind kind)
{
    ui::TransientMessageBar::show(widget, text, kind);
}

} // namespace

// The head manager flag is worked out once from staff.role, so the wipe button, the visibility
// rule and the decision buttons all follow the role the view was built with.
TestListView::TestListView(const dashboard::StaffContext &staff, session::BoolNotifier *isSaving,
                           QWidget *parent)
    : QWidget(parent)
    , m_headManager(PracticeTest::isHeadManager(staff.role))
    , m_staff(staff)
    , m_isSaving(isSaving)
{
    auto outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 8, 0, 0);
    outer->setSpacing(16);

    // A range of 0 to 0 makes the bar an indeterminate busy indicator; it is hidden by the first
    // onDelivered.
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    outer->addWidget(m_progress);

    m_body = new QWidget(this);
    auto column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // The chip keys are the same strings that m_statusFilter, matches and shows compare against,
    // so a chip click can be passed straight to setStatusFilter.
    m_chipRow
        = new ui::FilterChipRow({{allFilter, QStringLiteral("Tümü")},
                                 {TestStatus::pendingApproval,
                                  QStringLiteral("⏳ Onay Bekleyenler")},
                                 {TestStatus::approved, QStringLiteral("✅ Yayında / Onaylananlar")},
                                 {TestStatus::rejected, QStringLiteral("⚠️ Revize İstendi")}},
                                m_body);
    m_chips = m_chipRow->chips();
    connect(m_chipRow, &ui::FilterChipRow::currentChanged, this, &TestListView::setStatusFilter);
    // Only a head manager gets the wipe button; for anyone else m_wipe stays null and wipeButton
    // returns null.
    if (m_headManager) {
        m_wipe = new QPushButton(QStringLiteral("VERİTABANINI SIFIRLA (TÜMÜNÜ SİL)"), m_body);
        m_wipe->setObjectName(QStringLiteral("wipeAllTests"));
        m_wipe->setCursor(Qt::PointingHandCursor);
        m_wipe->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: %2;"
                           " border: 1px solid %3; border-radius: 12px; padding: 8px 14px;"
                           " font-size: 12px; font-weight: 800; }")
                .arg(ui::Theme::css(ui::Theme::red()),
                     ui::Theme::css(ui::Theme::withAlpha(ui::Theme::red(), 26)),
                     ui::Theme::css(ui::Theme::withAlpha(ui::Theme::red(), 100))));
        connect(m_wipe, &QPushButton::clicked, this, &TestListView::handleWipeAllTests);
        m_chipRow->addTrailing(m_wipe);
    }
    column->addWidget(m_chipRow);

    m_model = new ui::LiveListModel(this);
    // The first cards come from the newest tests; the whole list follows in the background.
    m_model->setFirstPage(kTestsBeforeFirstCards);
    // The filter runs for every delivered document, and through testOf it also keeps the chip
    // counts up to date, so counting costs no extra pass.
    m_model->setFilter([this](const firestore::DocumentSnapshot &doc) { return shows(doc); });
    // Cards are made empty and filled only in bind, which lets the list reuse a card for whichever
    // document scrolls into view.
    m_cardList
        = new ui::CardListView(m_model,
                               {.create =
                                    [](QWidget *parent) { return new TestApprovalCard(parent); },
                                .bind =
                                    [this](QWidget *card, const firestore::DocumentSnapshot &doc) {
                                        bindCard(static_cast<TestApprovalCard *>(card), doc);
                                    }},
                               m_body);
    m_cardList->setObjectName(QStringLiteral("testCards"));
    m_cardList->setContentMargins(QMargins(0, 0, 12, 24));
    m_cardList->setSpacing(12);
    column->addWidget(m_cardList, 1);
    outer->addWidget(m_body, 1);
    // The body stays hidden behind the progress bar until the first delivery, so no half-read list
    // or misleading empty state is shown.
    m_body->hide();

    connect(m_model, &ui::LiveListModel::delivered, this, &TestListView::onDelivered);
    connect(m_model, &ui::LiveListModel::stateChanged, this, [this](ui::LiveListModel::State state) {
        if (state == ui::LiveListModel::State::Error)
            qDebug().noquote() << "⚠️ Test listesi okunamadı: " + m_model->errorText();
    });
    // Without a query nothing will ever be delivered, so onDelivered is called directly to leave
    // the loading state and show the empty list.
    if (const std::optional<firestore::Query> query = PracticeTestStore::newestFirst())
        m_model->setQuery(*query);
    else
        onDelivered();
    // Installs the empty state for the starting filter; the counts stay at zero until the model is
    // no longer partial.
    updateChips();
}

TestListView::~TestListView() = default;

QList<PracticeTest> TestListView::visibleTests(const QList<PracticeTest> &tests, bool headManager,
                                               const QString &viewerUid)
{
    // Shortcut: a head manager, or a viewer with no uid, sees the list unchanged and no copy is
    // filtered.
    if (headManager || viewerUid.isEmpty())
        return tests;
    QList<PracticeTest> own;
    for (const PracticeTest &test : tests) {
        if (isVisible(test, headManager, viewerUid))
            own.append(test);
    }
    return own;
}

bool TestListView::isVisible(const PracticeTest &test, bool headManager, const QString &viewerUid)
{
    // An empty viewerUid shows every test, the same as a head manager would see.
    return headManager || viewerUid.isEmpty() || test.authorUid == viewerUid;
}

TestListView::Counts TestListView::countsOf(const QList<PracticeTest> &tests)
{
    Counts counts;
    // all is the size of the list as passed in, so callers pass the already visible tests; the
    // other three counts are tallied per test.
    counts.all = int(tests.size());
    for (const PracticeTest &test : tests) {
        if (test.status == TestStatus::pendingApproval)
            ++counts.pending;
        // Published counts follow isPublished rather than a status string compare, the same rule
        // the approved filter uses in matches.
        if (test.isPublished())
            ++counts.published;
        if (test.status == TestStatus::rejected)
            ++counts.rejected;
    }
    return counts;
}

QList<PracticeTest> TestListView::filtered(const QList<PracticeTest> &tests, const QString &filter)
{
    if (filter == allFilter)
        return tests;
    QList<PracticeTest> matching;
    for (const PracticeTest &test : tests) {
        if (matches(test, filter))
            matching.append(test);
    }
    return matching;
}

bool TestListView::matches(const PracticeTest &test, const QString &filter)
{
    if (filter == allFilter)
        return true;
    // Only the approved filter goes through isPublished; any other filter is compared with the
    // status field as a string.
    return filter == TestStatus::approved ? test.isPublished() : test.status == filter;
}

void TestListView::setStatusFilter(const QString &filter)
{
    // Set even when the call came from the chip row itself, so a filter set from code also moves
    // the selected chip.
    m_chipRow->setCurrent(filter);
    const bool changed = filter != m_statusFilter;
    m_statusFilter = filter;
    // Runs on every call so the empty-state text follows the filter, for example the pending chip
    // shows its own message.
    updateChips();
    // Refiltering reruns shows over every document, so it is skipped when the same chip is chosen
    // again.
    if (changed)
        m_model->refilter();
}

bool TestListView::isLoading() const
{
    return !m_loaded;
}

QList<TestApprovalCard *> TestListView::cards() const
{
    QList<TestApprovalCard *> cards;
    for (QWidget *card : m_cardList->cards())
        cards.append(static_cast<TestApprovalCard *>(card));
    return cards;
}

QString TestListView::emptyText() const
{
    auto empty = m_cardList->findChild<QuestionEmptyState *>();
    // The child widget can exist while cards are shown, so isEmptyShown decides; the text is empty
    // whenever cards are visible.
    return empty && m_cardList->isEmptyShown() ? empty->text() : QString();
}

const TestListView::ReadTest &TestListView::testOf(const firestore::DocumentSnapshot &doc)
{
    const firestore::Timestamp stamp = doc.updateTime();
    // The update time packed into one number of nanoseconds, for example 2 s and 500 ns give
    // 2000000500, so comparing it detects any rewrite of the document.
    const qint64 version = stamp.seconds * 1000000000 + stamp.nanoseconds;
    // Sized from the model's document count on the first read, so filling the cache during the
    // first pass does not rehash again and again.
    if (m_read.isEmpty())
        m_read.reserve(m_model->documents().size());
    ReadTest &read = m_read[doc.path()];
    // A version of 0 means the document has no update time and cannot be compared, so it is read
    // again on every call.
    if (read.version != version || version == 0) {
        // Only the fields that place a test in the chips and filters; the cards read
        // the whole test when they are bound.
        Map placing;
        for (const QString &field : {QStringLiteral("status"), QStringLiteral("isApproved"),
                                     QStringLiteral("authorUid")}) {
            if (const std::optional<firestore::Value> value = doc.field(field))
                placing.insert(field, *value);
        }
        // An empty id is enough here because only the placing fields decide visibility and the
        // status flags.
        const PracticeTest test = PracticeTest::fromData(QString(), placing);
        // A version of -1 marks a fresh entry that was never counted; any other entry first takes
        // its old flags back out, so m_counts always equals the sum over m_read.
        if (read.version != -1)
            count(read, -1);
        read.version = version;
        read.visible = isVisible(test, m_headManager, m_staff.uid);
        read.pending = matches(test, TestStatus::pendingApproval);
        read.published = matches(test, TestStatus::approved);
        read.rejected = matches(test, TestStatus::rejected);
        // Adds the new flags after they are recorded, so a later removal or change subtracts
        // exactly what was added.
        count(read, 1);
    }
    return read;
}

void TestListView::count(const ReadTest &read, int sign)
{
    // Tests the viewer may not see add to no count at all, so the chips only count what this
    // viewer can list.
    if (!read.visible)
        return;
    m_counts.all += sign;
    // A sign of 1 adds a test and -1 removes it; each flag adds or takes away its own chip count.
    m_counts.pending += read.pending ? sign : 0;
    m_counts.published += read.published ? sign : 0;
    m_counts.rejected += read.rejected ? sign : 0;
}

bool TestListView::shows(const firestore::DocumentSnapshot &doc)
{
    const ReadTest &read = testOf(doc);
    // Invisible tests are hidden under every chip, including all.
    if (!read.visible)
        return false;
    if (m_statusFilter == TestStatus::pendingApproval)
        return read.pending;
    if (m_statusFilter == TestStatus::approved)
        return read.published;
    if (m_statusFilter == TestStatus::rejected)
        return read.rejected;
    // A filter string that matches none of the four chips shows nothing.
    return m_statusFilter == allFilter;
}

void TestListView::onDelivered()
{
    // Runs only once: the first delivery swaps the progress bar for the body.
    if (!m_loaded) {
        m_loaded = true;
        m_progress->hide();
        m_body->show();
    }
    // Tests deleted meanwhile are forgotten. Every delivered test was read by the row
    // filter already.
    const QList<firestore::DocumentSnapshot> &docs = m_model->documents();
    // Cheap check first: pruning runs only when the cache holds more paths than the model
    // delivered. Each dropped entry has its counts taken back out before it is erased.
    if (m_read.size() > docs.size()) {
        QSet<QString> present;
        present.reserve(docs.size());
        for (const firestore::DocumentSnapshot &doc : docs)
            present.insert(doc.path());
        for (auto it = m_read.begin(); it != m_read.end();) {
            if (present.contains(it.key())) {
                ++it;
            } else {
                count(it.value(), -1);
                it = m_read.erase(it);
            }
        }
    }
    // Called after pruning so the chips show counts without the deleted tests.
    updateChips();
}

void TestListView::updateChips()
{
    // The chips count every test: not before the whole list is read.
    if (!m_model->isPartial()) {
        const Counts &counts = m_counts;
        m_chipRow->setCount(allFilter, counts.all);
        m_chipRow->setCount(TestStatus::pendingApproval, counts.pending);
        m_chipRow->setCount(TestStatus::approved, counts.published);
        m_chipRow->setCount(TestStatus::rejected, counts.rejected);
    }
    const QString text = m_statusFilter == TestStatus::pendingApproval
                             ? QStringLiteral("Onay bekleyen test bulunmuyor. ✅")
                             : QStringLiteral("Bu filtreye uygun test bulunamadı.");
    auto empty = m_cardList->findChild<QuestionEmptyState *>();
    // The empty widget is replaced only when its text has to change, so repeated calls do not
    // rebuild it.
    if (!empty || empty->text() != text)
        m_cardList->setEmptyWidget(new QuestionEmptyState(text));
}

void TestListView::bindCard(TestApprovalCard *card, const firestore::DocumentSnapshot &doc)
{
    // The card reads only the fields it shows, decoded for it alone: a test scrolled away
    // keeps nothing decoded. An action reads the whole test when it is asked for.
    static const QStringList shown{
        QStringLiteral("title"),     QStringLiteral("examTypes"),       QStringLiteral("examType"),
        QStringLiteral("subject"),   QStringLiteral("difficulty"),      QStringLiteral("questions"),
        QStringLiteral("createdBy"), QStringLiteral("authorUid"),       QStringLiteral("status"),
        QStringLiteral("isApproved"), QStringLiteral("rejectionReason")};
    // The card's own test is a projection, so fields outside the shown list, such as full question
    // data beyond what the card reads, are not decoded here.
    const PracticeTest test = PracticeTest::fromData(doc.id(), firestore::projected(doc, shown));
    const QString id = test.id;
    const QString title = test.displayTitle();
    // Captures the snapshot by value, so review and edit decode the whole test as it was when
    // bound, only when the action is clicked.
    const auto whole = [doc] { return PracticeTest::fromData(doc.id(), doc.data()); };
    TestApprovalCard::Actions actions;
    actions.onReview = [this, whole] {
        showTestDetailAndReviewModal(whole());
    };
    actions.onEdit = [this, whole] {
        showEditTestModal(whole());
    };
    // The decisions receive the data of the bound snapshot; decideTest works out from it the
    // status it expects to find in the store.
    actions.onApprove = [this, id, doc] {
        handleApproveTest(id, doc.data());
    };
    actions.onReject = [this, id, doc] {
        handleRejectTest(id, doc.data());
    };
    // The title is captured now so the delete prompt can name the test without decoding it again.
    actions.onDelete = [this, id, title] {
        handleDeleteTest(id, title);
    };
    card->setTest(test, m_headManager, actions);
    // A reused card may have shown another test that was being decided, so its greyed state is
    // always reset from m_deciding.
    card->setDeciding(m_deciding.contains(id));
}

TestReviewDialog *TestListView::showTestDetailAndReviewModal(const PracticeTest &test)
{
    // The dialog's actions go back to the same handlers as the card, so the m_deciding guard also
    // stops a double decision made from both places.
    TestReviewDialog::Actions actions;
    actions.onEditTest = [this](const PracticeTest &current) {
        showEditTestModal(current);
    };
    actions.onApprove = [this](const PracticeTest &current) {
        handleApproveTest(current.id, current.data);
    };
    actions.onReject = [this](const PracticeTest &current) {
        handleRejectTest(current.id, current.data);
    };
    return new TestReviewDialog(this, test, m_headManager, actions);
}

EditTestDialog *TestListView::showEditTestModal(const PracticeTest &test)
{
    // The editor is given the staff email, not the uid that the visibility rule uses.
    return new EditTestDialog(this, test, m_staff.email);
}

void TestListView::setDeciding(const QString &id, bool deciding)
{
    if (deciding)
        m_deciding.insert(id);
    else
        m_deciding.remove(id);
    // Looks up the card by the test's row; cardAt returns null when the test has no card in view.
    // The set keeps the state for bindCard when one is made later.
    if (auto card = static_cast<TestApprovalCard *>(m_cardList->cardAt(m_model->rowOf(id))))
        card->setDeciding(deciding);
}

void TestListView::handleApproveTest(const QString &id, const Map &data)
{
    // Ignores a second click while a decision on this test is still running.
    if (m_deciding.contains(id))
        return;
    decideTest(id, data, std::nullopt);
}

void TestListView::handleRejectTest(const QString &id, const Map &data)
{
    // Checked before the dialog opens; decideTest itself does not check m_deciding again when the
    // dialog is accepted.
    if (m_deciding.contains(id))
        return;
    auto dialog = new ui::ModalDialog(this, {.title = QStringLiteral("Revize İste / Reddet")});
    dialog->addText(QStringLiteral("Admine iletilecek revize sebebini veya eksikleri yazın:"));
    auto reason = ui::LabeledField::text(QStringLiteral(
                                             "Revize Sebebi (Örn: 4. sorunun cevabı hatalı)"),
                                         3, dialog->surface());
    reason->setObjectName(QStringLiteral("rejectionReason"));
    dialog->content()->addWidget(reason);
    dialog->addButton(QStringLiteral("İptal"), false);
    dialog->addButton(QStringLiteral("Reddet ve Bildir"), true, ui::Theme::orange());
    reason->editor()->setFocus();
    connect(dialog, &ui::ModalDialog::accepted, this, [this, id, data, reason] {
        QString text = reason->text().trimmed();
        // A blank reason is replaced by a fixed text, so a rejection always sends a non-empty
        // reason, and a reason that is present is what makes decideTest reject.
        if (text.isEmpty())
            text = QStringLiteral("Yönetici tarafından revize istendi.");
        decideTest(id, data, text);
    });
}

void TestListView::handleDeleteTest(const QString &id, const QString &title)
{
    auto sheet = new ui::ConfirmSheet(
        this, QStringLiteral("Testi Sil"),
        QLatin1Char('\'') + title
            + QStringLiteral("' testini kalıcı olarak silmek istediğinizden emin misiniz?"),
        QStringLiteral("Vazgeç"), QStringLiteral("Evet, Sil"), ui::Theme::red());
    // The sheet reports both answers; only a yes deletes, and the live list drops the card when
    // the removal arrives.
    connect(sheet, &ui::ConfirmSheet::answered, this, [this, id](bool yes) {
        if (yes)
            deleteTest(id);
    });
    sheet->open();
}

void TestListView::handleWipeAllTests()
{
    auto dialog = new ui::ModalDialog(this, {.title = QStringLiteral("VERİTABANINI SIFIRLA"),
                                             .icon = QStringLiteral("warning_amber"),
                                             .iconColor = ui::Theme::red(),
                                             .width = 540});
    dialog->addText(QStringLiteral("DİKKAT: Veritabanındaki TÜM testler, sorular ve bekleyen "
                                   "onaylar kalıcı olarak silinecektir!"),
                    ui::Theme::text());
    dialog->addText(QStringLiteral("Bu işlem geri alınamaz. Sıfırlamadan sonra sıfırdan temiz "
                                   "soru yükleyebilirsiniz."));
    dialog->addButton(QStringLiteral("Vazgeç"), false);
    dialog->addButton(QStringLiteral("EVET, TÜMÜNÜ KALICI OLARAK SİL"), true, ui::Theme::red());
    // Only accepting the dialog starts the wipe; cancelling does nothing.
    connect(dialog, &ui::ModalDialog::accepted, this, [this] { wipeAllTests(); });
}

// Parameters are taken by value because the coroutine outlives the caller's references. After each
// await the view is used only through self, which becomes null if the view was destroyed.
QCoro::Task<void> TestListView::decideTest(QString id, Map data,
                                           std::optional<QString> rejectionReason)
{
    QPointer<TestListView> self(this);
    const PracticeTest shown = PracticeTest::fromData(id, data);
    // No reason means approval; handleRejectTest always passes a reason, even a default one.
    const bool approved = !rejectionReason;
    // Set before the try, so the catch below must clear it again, and so does the success path.
    setDeciding(id, true);
    try {
        Map fields;
        if (approved) {
            fields = {
                {QStringLiteral("status"), TestStatus::approved},
                {QStringLiteral("isApproved"), true},
                {QStringLiteral("approvedAt"), FieldValue::serverTimestamp()},
            };
        } else {
            fields = {
                {QStringLiteral("status"), TestStatus::rejected},
                {QStringLiteral("isApproved"), false},
                {QStringLiteral("rejectionReason"), *rejectionReason},
                {QStringLiteral("rejectedAt"), FieldValue::serverTimestamp()},
            };
        }
        // Named arguments only: GCC 12 destroys temporaries of a co_await twice.
        const QString expected = shown.derivedStatus();
        const PracticeTestStore::Decision decision = co_await PracticeTestStore::decide(id,
                                                                                        expected,
                                                                                        fields);
        // The author is notified only when the store actually wrote the decision and the test
        // names an author.
        if (decision.written && !shown.authorUid.isEmpty()) {
            const QString title = shown.notificationTitle();
            co_await services::AdminNotificationService::notifyTestDecision(shown.authorUid,
                                                                            approved, id, title,
                                                                            rejectionReason);
        }
        // If the view is gone, m_deciding dies with it, so nothing is cleared.
        if (self) {
            self->setDeciding(id, false);
            if (decision.written && approved) {
                showMessage(self, QStringLiteral("Test başarıyla onaylandı ve yayına alındı! ✅"),
                            ui::TransientMessageBar::Kind::Success);
            } else if (decision.written) {
                showMessage(self,
                            QStringLiteral("Test reddedildi ve admine revize bildirimi "
                                           "gönderildi! ⚠️"),
                            ui::TransientMessageBar::Kind::Warning);
            } else {
                // The list shows the test as the database has it with its next delivery.
                showMessage(self,
                            decision.current
                                ? QStringLiteral("Bu test bu arada karara bağlanmış; güncel "
                                                 "durumu gösteriliyor.")
                                : QStringLiteral("Bu test artık bulunmuyor; liste güncellendi."),
                            ui::TransientMessageBar::Kind::Info);
            }
        }
    } catch (const std::exception &e) {
        const QString what = approved ? QStringLiteral("❌ Test onaylama hatası: ")
                                      : QStringLiteral("❌ Test reddetme hatası: ");
        qDebug().noquote() << what + services::ErrorText::of(e);
        if (self) {
            self->setDeciding(id, false);
            // The failure path also clears the deciding state, so the buttons become usable again
            // for a retry.
            ui::TransientMessageBar::showWriteFailed(self, e);
        }
    }
}

QCoro::Task<void> TestListView::deleteTest(QString id)
{
    QPointer<TestListView> self(this);
    try {
        // Deleting has no deciding state; the live model removes the card once the deletion is
        // delivered.
        co_await PracticeTestStore::remove(id);
        if (self)
            showMessage(self, QStringLiteral("Test başarıyla silindi."),
                        ui::TransientMessageBar::Kind::Success);
    } catch (const std::exception &e) {
        qDebug().noquote() << "❌ Test silme hatası: " + services::ErrorText::of(e);
        if (self) {
            ui::TransientMessageBar::showWriteFailed(self, e);
        }
    }
}

QCoro::Task<void> TestListView::wipeAllTests()
{
    QPointer<TestListView> self(this);
    // The notifier is guarded separately because it belongs to someone else and may be destroyed
    // on its own.
    QPointer<session::BoolNotifier> isSaving = m_isSaving;
    if (isSaving)
        isSaving->setValue(true);
    try {
        // The number of removed tests is only logged, not shown to the user.
        const int removed = co_await PracticeTestStore::removeAll();
        qDebug().noquote() << "✅ Tüm testler silindi: " + QString::number(removed);
        if (self) {
            if (isSaving)
                isSaving->setValue(false);
            showMessage(self,
                        QStringLiteral("Tüm testler ve sorular veritabanından kalıcı olarak "
                                       "silindi! 🗑️"),
                        ui::TransientMessageBar::Kind::Success);
        }
    } catch (const std::exception &e) {
        qDebug().noquote() << "❌ Toplu silme hatası: " + services::ErrorText::of(e);
        if (self) {
            if (isSaving)
                isSaving->setValue(false);
            // Unlike the other writes, the wipe reports its error text in the message bar itself.
            showMessage(self, QStringLiteral("Silme hatası: ") + services::ErrorText::of(e),
                        ui::TransientMessageBar::Kind::Error);
        }
    }
}

} // namespace veltora::questions
