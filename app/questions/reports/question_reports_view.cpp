/*
 * The reports screen shows a chip row of filters with live counts, a search field, and a paged
 * card list fed by a `LiveListModel` over the newest-first query. Filter and search run on the
 * client through the model's predicate, and each change calls `refilter`. Four `LiveCount` objects
 * start only after the list first shows content, and `updateCounts` derives the pending count from
 * them. The card buttons lead to resolving, confirmed deletion or the review dialog. These are
 * coroutines that check a `QPointer` after each await, because the view can be destroyed while
 * they wait.
 */
#include "app/questions/reports/question_reports_view.h"

#include "app/services/backends.h"

#include "app/questions/practice_test_store.h"
#include "app/questions/question_empty_state.h"
#include "app/questions/reports/question_report_card.h"
#include "app/questions/reports/question_report_store.h"
#include "app/questions/reports/report_review_dialog.h"
#include "app/services/error_text.h"
#include "app/ui/card_list_view.h"
#include "app/ui/confirm_sheet.h"
#include "app/ui/filter_chip.h"
#include "app/ui/filter_chip_row.h"
#include "app/ui/live_count.h"
#include "app/ui/live_list_model.h"
#include "app/ui/material_icon.h"
#include "app/ui/question_form_style.h"
#include "app/ui/search_field.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"
#include "platform/firestore/projection.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace veltora::questions {

namespace {

// The number of report documents read per page of the list.
constexpr int kPage = 40;

struct ChipLook
{
    QString key;
    QString label;
    QColor color;
};

// Sets the order of the chips and their accent colours. The ignored chip is never given a count in
// `updateCounts`.
QList<ChipLook> chipLooks()
{
    return {{QuestionReport::pending, QStringLiteral("⏳ Bekleyenler"), ui::Theme::orange()},
            {QuestionReport::shakeOnly, QStringLiteral("📳 Salla-Bildir"), ui::Theme::violet()},
            {QuestionReport::resolved, QStringLiteral("✅ Çözülenler"), ui::Theme::green()},
            {QuestionReport::all, QStringLiteral("Tümü"), ui::Theme::blue()},
            {QuestionReport::ignored, QStringLiteral("Yoksayılanlar"), ui::Theme::slate()}};
}

/// What the chips count: every report, the decided, resolved and shaken ones.
QList<firestore::Query> countedQueries()
{
    // `updateCounts` and `startCounting` rely on this order: 0 is all, 1 decided, 2 resolved, 3
    // shaken.
    return {QuestionReportStore::all(), QuestionReportStore::decided(),
            QuestionReportStore::resolved(), QuestionReportStore::shaken()};
}

} // namespace

QuestionReportsView::QuestionReportsView(const dashboard::StaffContext &staff, QWidget *parent)
    : ui::PageScaffold({.title = QStringLiteral("SORU RAPORLARI & SALLA-BİLDİR MERKEZİ"),
                        .subtitle = QStringLiteral(
                            "Öğrencilerin mobil uygulamadan veya telefonu "
                            "sallayarak ilettikleri hatalı soru bildirimleri."),
                        .icon = QStringLiteral("report_problem"),
                        .accentColor = ui::Theme::orange()},
                       parent)
    , m_staff(staff)
{
    auto page = new QWidget;
    auto column = new QVBoxLayout(page);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(14);

    QList<ui::FilterChipRow::Chip> chips;
    for (const ChipLook &look : chipLooks())
        chips.append({look.key, look.label});
    m_chips = new ui::FilterChipRow(chips, page, ui::FilterChipRow::Overflow::Scroll);
    // A checked chip takes its own colour with a faint tint of it; an unchecked one uses the
    // neutral surface and hairline.
    for (const ChipLook &look : chipLooks()) {
        m_chips->chip(look.key)->setStyleSheet(
            QStringLiteral("QPushButton { color: %3; background: %4;"
                           " border: 1px solid %5; border-radius: 14px;"
                           " padding: 7px 9px; font-size: 12px; font-weight: 700; }"
                           " QPushButton:checked { color: %1; background: %2;"
                           " border: 1px solid %1; }")
                .arg(ui::Theme::css(look.color),
                     ui::Theme::css(ui::Theme::withOpacity(look.color, 0.15)),
                     ui::Theme::css(ui::Theme::withAlpha(ui::Theme::text(), 150)),
                     ui::Theme::css(ui::Theme::surface()), ui::Theme::css(ui::Theme::hairline())));
    }
    m_chips->setCurrent(m_filter);
    connect(m_chips, &ui::FilterChipRow::currentChanged, this, &QuestionReportsView::setFilter);
    auto search = new QWidget(page);
    auto searchRow = new QHBoxLayout(search);
    searchRow->setContentsMargins(0, 0, 0, 0);
    searchRow->setSpacing(4);
    m_searchField = new ui::SearchField({.hint = QStringLiteral("Raporlarda ara...")}, search);
    m_searchField->setObjectName(QStringLiteral("reportSearch"));
    m_searchField->setMinimumWidth(170);
    connect(m_searchField, &ui::SearchField::searchChanged, this,
            &QuestionReportsView::setSearchText);
    searchRow->addWidget(m_searchField, 1);
    m_clear = new QToolButton(search);
    m_clear->setAutoRaise(true);
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setToolTip(QStringLiteral("Aramayı temizle"));
    m_clear->setIcon(
        ui::MaterialIcon::icon(QStringLiteral("close"), ui::Theme::textSecondary(), 20));
    m_clear->hide();
    // Empties the field and applies the empty search at once, which also hides this button.
    connect(m_clear, &QToolButton::clicked, this, [this] {
        m_searchField->setText(QString());
        setSearchText(QString());
    });
    searchRow->addWidget(m_clear);
    m_chips->addTrailing(search);
    column->addWidget(m_chips);

    m_model = new ui::LiveListModel(this);
    m_model->setFilter([this](const firestore::DocumentSnapshot &doc) {
        // With the "all" filter and no search, every document passes without being decoded.
        if (m_filter == QuestionReport::all && m_search.isEmpty())
            return true;
        // Only the fields the filter and the search compare, decoded for this call alone.
        static const QStringList filtered{QStringLiteral("status"),
                                          QStringLiteral("isShakeReport"), QStringLiteral("type"),
                                          QStringLiteral("source")};
        static const QStringList searched = filtered
                                            + QStringList{QStringLiteral("testTitle"),
                                                          QStringLiteral("questionText"),
                                                          QStringLiteral("reporterName"),
                                                          QStringLiteral("reporterEmail"),
                                                          QStringLiteral("note"),
                                                          QStringLiteral("userComment"),
                                                          QStringLiteral("reason")};
        // Without a search only the four filter fields are decoded; with one, the text fields are
        // decoded as well.
        const QuestionReport report = QuestionReport::fromData(
            doc.id(), firestore::projected(doc, m_search.isEmpty() ? filtered : searched));
        return report.matchesFilter(m_filter) && report.matchesSearch(m_search);
    });
    // Every report, newest first, read a page ahead of the scrolling: the first cards come
    // from the first page, not from the whole collection.
    m_model->setPageSize(kPage);
    m_cardList
        = new ui::CardListView(m_model,
                               {.create =
                                    [](QWidget *parent) { return new QuestionReportCard(parent); },
                                .bind =
                                    [this](QWidget *card, const firestore::DocumentSnapshot &doc) {
                                        bindCard(static_cast<QuestionReportCard *>(card), doc);
                                    }},
                               page);
    m_cardList->setObjectName(QStringLiteral("reportCards"));
    m_cardList->setContentMargins(QMargins(0, 0, 12, 24));
    m_cardList->setSpacing(12);
    m_cardList->setErrorPrefix(QStringLiteral("Raporlar yüklenirken hata oluştu: "));
    m_cardList->setLoadsOnScroll(true);
    column->addWidget(m_cardList, 1);
    addPage(page);
    showEmptyText();

    connect(m_model, &ui::LiveListModel::stateChanged, this, [this](ui::LiveListModel::State state) {
        if (state == ui::LiveListModel::State::Error)
            qDebug().noquote() << "⚠️ Soru raporları okunamadı: " + m_model->errorText();
    });
    // Without a database the list gets no query and no counters are created, so every chip shows
    // 0.
    if (const std::optional<firestore::Query> query = QuestionReportStore::newestFirst()) {
        m_model->setQuery(*query);
        // Each counter is created without a query and connected now. `startCounting` gives them
        // their queries later, one for each counted query.
        for (qsizetype i = 0, chips = countedQueries().size(); i < chips; ++i) {
            auto count = new ui::LiveCount(this);
            connect(count, &ui::LiveCount::changed, this, &QuestionReportsView::updateCounts);
            connect(count, &ui::LiveCount::failed, this, [this](const QString &text) {
                qDebug().noquote() << "⚠️ Rapor sayıları okunamadı: " + text;
                updateCounts();
            });
            m_counts.append(count);
        }
        // The chips count once the list has drawn its first cards: counting every report
        // while the cards are built and drawn would take the machine's time from them.
        connect(m_cardList, &ui::CardListView::contentShown, this,
                &QuestionReportsView::startCounting, Qt::SingleShotConnection);
    }
    // Sets the chips to 0 before any count has arrived.
    updateCounts();
}

QuestionReportsView::~QuestionReportsView() = default;

QString QuestionReportsView::emptyTextFor(const QString &filter)
{
    if (filter == QuestionReport::shakeOnly)
        return QStringLiteral("Sallayarak bildirilen bir soru bulunmuyor.");
    if (filter == QuestionReport::pending)
        return QStringLiteral("İncelenmeyi bekleyen soru raporu yok! Harika iş. ✅");
    return QStringLiteral("Bu filtreye uygun rapor bulunamadı.");
}

// The chip row is updated before the equality check, so it shows `filter` even when nothing
// changes. The empty text is replaced before refiltering so that an empty result shows the right
// message.
void QuestionReportsView::setFilter(const QString &filter)
{
    m_chips->setCurrent(filter);
    if (filter == m_filter)
        return;
    m_filter = filter;
    showEmptyText();
    m_model->refilter();
}

void QuestionReportsView::setSearchText(const QString &needle)
{
    // A search of only whitespace becomes empty and so filters nothing. The clear button's
    // visibility is updated even when the search is unchanged.
    const QString trimmed = needle.trimmed();
    m_clear->setVisible(!trimmed.isEmpty());
    if (trimmed == m_search)
        return;
    m_search = trimmed;
    m_model->refilter();
}

void QuestionReportsView::startCounting()
{
    const QList<firestore::Query> counted = countedQueries();
    // Pairs counters and queries by position, which holds because both come from
    // `countedQueries()` in the same order.
    for (qsizetype i = 0; i < m_counts.size(); ++i)
        m_counts.at(i)->setQuery(counted.at(i));
}

void QuestionReportsView::updateCounts()
{
    // The list does not wait for the counts: each chip shows its count once it arrives,
    // 0 until then (or without a database); while one fails, the chips count nothing.
    bool failed = false;
    for (const ui::LiveCount *count : std::as_const(m_counts))
        failed = failed || !count->errorText().isEmpty();
    // A count has arrived only when its counter exists, none of the counters has failed, and the
    // count is not negative.
    const auto arrived = [this, failed](int i) {
        return m_counts.size() > i && !failed && m_counts.at(i)->count() >= 0;
    };
    const auto counted = [this, arrived](int i) {
        return arrived(i) ? m_counts.at(i)->count() : 0;
    };
    const qint64 all = counted(0);
    // The pending ones are all but the decided ones: counted once both counts are there.
    const qint64 pending = arrived(0) && arrived(1) ? qMax<qint64>(0, all - counted(1)) : 0;
    m_chips->setCount(QuestionReport::pending, int(pending));
    m_chips->setCount(QuestionReport::shakeOnly, int(counted(3)));
    m_chips->setCount(QuestionReport::resolved, int(counted(2)));
    m_chips->setCount(QuestionReport::all, int(all));
}

void QuestionReportsView::showEmptyText()
{
    // A shake report's phone: the vibration sign; every other filter the inbox.
    auto empty = new QuestionEmptyState(emptyTextFor(m_filter), nullptr,
                                        m_filter == QuestionReport::shakeOnly
                                            ? QStringLiteral("vibration")
                                            : QStringLiteral("inbox"));
    m_cardList->setEmptyWidget(empty);
}

// Every card in the list was made by the list's `create` function as a `QuestionReportCard`, so
// the static cast holds.
QList<QuestionReportCard *> QuestionReportsView::cards() const
{
    QList<QuestionReportCard *> cards;
    for (QWidget *card : m_cardList->cards())
        cards.append(static_cast<QuestionReportCard *>(card));
    return cards;
}

bool QuestionReportsView::isLoading() const
{
    return m_model->state() == ui::LiveListModel::State::Loading;
}

QString QuestionReportsView::emptyText() const
{
    auto empty = m_cardList->findChild<QuestionEmptyState *>();
    // Empty when there is no empty-state widget or when the list is not showing it.
    return empty && m_cardList->isEmptyShown() ? empty->text() : QString();
}

void QuestionReportsView::bindCard(QuestionReportCard *card, const firestore::DocumentSnapshot &doc)
{
    // The id and the decoded data are captured by value, so each action works on the report as it
    // was when bound, independent of the snapshot.
    const QString id = doc.id();
    const firestore::Map data = doc.data();
    QuestionReportCard::Actions actions;
    actions.onReview = [this, id, data] {
        openReviewAndEditDialog(id, data);
    };
    actions.onResolve = [this, id] {
        resolveReport(id, QuestionReport::resolved);
    };
    actions.onIgnore = [this, id] {
        resolveReport(id, QuestionReport::ignored);
    };
    actions.onDelete = [this, id] {
        deleteReport(id);
    };
    card->setReport(QuestionReport::fromData(id, data), actions);
}

QCoro::Task<void> QuestionReportsView::resolveReport(QString id, QString status)
{
    QPointer<QuestionReportsView> self(this);
    // The address is copied before the await. With no note, resolving from a card leaves any
    // stored resolution note unchanged.
    const QString email = m_staff.email;
    const std::optional<QString> note;
    try {
        co_await QuestionReportStore::resolve(id, status, email, note);
        // The view may have been destroyed during the write, so nothing is shown when `self` is
        // gone.
        if (!self)
            co_return;
        if (status == QuestionReport::resolved) {
            ui::TransientMessageBar::show(self,
                                          QStringLiteral("Rapor çözüldü olarak işaretlendi. ✅"),
                                          ui::TransientMessageBar::Kind::Success);
        } else {
            ui::TransientMessageBar::show(self, QStringLiteral("Rapor arşive alındı. 📁"),
                                          ui::TransientMessageBar::Kind::Neutral);
        }
    } catch (const std::exception &e) {
        qDebug().noquote() << "❌ Rapor güncellenemedi: " + services::ErrorText::of(e);
        if (self)
            ui::TransientMessageBar::showWriteFailed(self, e);
    }
}

void QuestionReportsView::deleteReport(const QString &id)
{
    auto sheet = new ui::ConfirmSheet(
        this, QStringLiteral("Raporu Sil"),
        QStringLiteral("Bu soru raporunu kalıcı olarak silmek istediğinizden emin misiniz?"),
        QStringLiteral("Vazgeç"), QStringLiteral("Sil"), ui::Theme::red());
    // The sheet and this connection are gone before the removal answers: the coroutine
    // takes what it needs as its own parameters, never from the lambda's captures.
    static const auto removeReport = [](QPointer<QuestionReportsView> self,
                                        QString id) -> QCoro::Task<void> {
        try {
            co_await QuestionReportStore::remove(id);
            if (self) {
                ui::TransientMessageBar::show(self, QStringLiteral("Rapor silindi."),
                                              ui::TransientMessageBar::Kind::Neutral);
            }
        } catch (const std::exception &e) {
            qDebug().noquote() << "❌ Rapor silinemedi: " + services::ErrorText::of(e);
            if (self)
                ui::TransientMessageBar::showWriteFailed(self, e);
        }
    };
    QPointer<QuestionReportsView> self(this);
    // The removal starts only on a "yes" answer; "no" leaves the report as it is.
    connect(sheet, &ui::ConfirmSheet::answered, this, [self, id](bool yes) {
        if (yes)
            removeReport(self, id);
    });
    sheet->open();
}

QCoro::Task<void> QuestionReportsView::openReviewAndEditDialog(QString id, firestore::Map data)
{
    QPointer<QuestionReportsView> self(this);
    const QuestionReport report = QuestionReport::fromData(id, data);
    // Without a test id no fetch is made and the location stays default-constructed.
    const QString testId = report.text(QStringLiteral("testId"));
    ReportLocation location;
    if (!testId.isEmpty()) {
        try {
            const std::optional<firestore::Map> test = co_await PracticeTestStore::fetch(testId);
            location = ReportLocation::locate(report, test);
        } catch (const std::exception &e) {
            const QString error = services::ErrorText::of(e);
            qDebug().noquote() << "Test yüklenirken hata: " + error;
            // A failed fetch still opens the dialog, carrying the error text in the location
            // instead of a position.
            location = ReportLocation::readFailed(error);
        }
    }
    if (!self)
        co_return;
    // The dialog's callback closes the report as resolved through `resolveReport`, provided the
    // view still exists.
    auto dialog = new ReportReviewDialog(self, report, location, self->m_staff.email, [self, id] {
        if (self)
            self->resolveReport(id, QuestionReport::resolved);
    });
    emit self->reviewOpened(dialog);
}

} // namespace veltora::questions
