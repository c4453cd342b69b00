/*
 * Runs the quick-info deck studio as a drill-down from exam group tiles to a lesson list to a deck
 * grid. The three levels are pages of m_levels chosen by m_level, and a second tab lists pending
 * error reports. Each move sets m_level and related state, then calls listen(), which tears down
 * the old level's live sources and starts the new one's, and then refresh(), which syncs the page,
 * the headers and the grid state. Lesson rows come from an asynchronous lessons read guarded by
 * the m_lessonReading counter, plus one LiveCount per lesson and one for the whole group. Deck,
 * report and editor actions run as coroutines that hold a QPointer to the screen and stop once it
 * is gone.
 */
#include "app/content/decks/hap_bilgi_yonetim_screen.h"

#include "app/content/decks/hap_deck_grid.h"
#include "app/content/decks/hap_deck_sheet.h"
#include "app/content/decks/hap_deck_store.h"
#include "app/content/decks/hap_lesson_style.h"
#include "app/content/decks/hap_report_card.h"
#include "app/content/decks/kart_yonetim_screen.h"
#include "app/services/error_text.h"
#include "app/ui/admin_empty_state.h"
#include "app/ui/admin_header.h"
#include "app/ui/card_list_view.h"
#include "app/ui/confirm_sheet.h"
#include "app/ui/live_count.h"
#include "app/ui/live_list_model.h"
#include "app/ui/material_icon.h"
#include "app/ui/page_scaffold.h"
#include "app/ui/progress_ring.h"
#include "app/ui/question_form_style.h"
#include "app/ui/search_field.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"
#include "app/ui/turkish_text.h"
#include "app/ui/window_cover.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace veltora::content {

namespace {

/// The lesson of decks stored without one.
const QString kUnknownLesson = QStringLiteral("Bilinmiyor");

/// Pending reports per page.
constexpr int kReportPage = 20;

/// A tappable panel of the studio: a leading symbol or glyph, a title, a subtitle and
/// an optional trailing chip, on the panel colour.
class StudioTile : public QWidget
{
public:
    // The click action is stored here, and callers fill row() with the tile's contents.
    StudioTile(std::function<void()> onClick, QWidget *parent)
        : QWidget(parent)
        , m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
        m_row = new QHBoxLayout(this);
        m_row->setContentsMargins(24, 20, 24, 20);
        m_row->setSpacing(16);
    }
    QHBoxLayout *row() const { return m_row; }

protected:
    // Acts only when the left button is released inside the tile, so a press dragged off it does
    // nothing. An empty action is skipped.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
            && m_onClick)
            m_onClick();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ui::Theme::hairline(), 1));
        painter.setBrush(ui::Theme::surface());
        // The half-pixel inset keeps the 1-pixel antialiased border inside the widget rect, so its
        // outer edge is not clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
    }

private:
    std::function<void()> m_onClick;
    QHBoxLayout *m_row;
};

// Makes a 44-pixel square back button on the text colour at alpha 14. Both the lesson and the deck
// levels use it.
QPushButton *backArrow(QWidget *parent)
{
    auto button = new QPushButton(parent);
    button->setIcon(ui::MaterialIcon::icon(QStringLiteral("arrow_back"), ui::Theme::text(), 22));
    button->setToolTip(QStringLiteral("Geri"));
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(44, 44);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1;"
                                         " border: none; border-radius: 12px; }")
                              .arg(ui::Theme::css(ui::Theme::withAlpha(ui::Theme::text(), 14))));
    return button;
}

// The glyph is shown as text in the icon font, so it follows the given size and takes its colour
// from the stylesheet.
QLabel *glyphLabel(const QString &glyph, const QColor &color, int size, QWidget *parent)
{
    auto label = new QLabel(ui::MaterialIcon::glyph(glyph), parent);
    label->setFont(ui::MaterialIcon::font(size));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(ui::Theme::css(color)));
    return label;
}

} // namespace

// m_pages holds only the studio page. openCardEditor hides it while the editor covers the window.
HapBilgiYonetimScreen::HapBilgiYonetimScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("HapBilgiYonetimScreen"));
    auto outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    outer->addWidget(m_pages);

    auto studio = new QWidget(m_pages);
    auto column = new QVBoxLayout(studio);
    column->setContentsMargins(24, 12, 24, 8);
    column->setSpacing(12);
    m_scaffold = new ui::PageScaffold({.title = QStringLiteral("Hap Bilgi Stüdyosu"),
                                       .icon = QStringLiteral("lightbulb"),
                                       .accentColor = ui::Theme::amber(),
                                       .tabs = {QStringLiteral("DESTELER"),
                                                QStringLiteral("HATA BİLDİRİMLERİ")}},
                                      studio);
    // The pages are added in the same order as the tab titles: decks first, reports second.
    m_scaffold->addPage(buildDeckTab());
    m_scaffold->addPage(buildReportTab());
    column->addWidget(m_scaffold);
    m_pages->addWidget(studio);

    // Only refresh() runs here. Lesson and deck reading first start when a level is chosen or
    // fetchDecks() is called.
    refresh();
}

// closeCardEditor sets m_editor to null right after deleteLater, so an editor already on its way
// out is not deleted a second time here.
HapBilgiYonetimScreen::~HapBilgiYonetimScreen()
{
    // The card editor lies over the window, not in this screen: it goes with the screen.
    delete m_editor;
}

QWidget *HapBilgiYonetimScreen::buildDeckTab()
{
    auto tab = new QWidget(this);
    auto column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // This red line counts unreadable decks. refresh() shows it only when the deck level reports
    // more than zero.
    m_unreadable = ui::QuestionFormStyle::label(QString(), ui::Theme::red(), 13, QFont::Bold, tab);
    m_unreadable->setObjectName(QStringLiteral("hapUnreadableLine"));
    m_unreadable->hide();
    column->addWidget(m_unreadable);
    // The page indices must match the level values, because refresh() passes m_level straight to
    // setCurrentIndex: exam group, then lesson, then deck.
    m_levels = new QStackedWidget(tab);
    m_levels->addWidget(buildExamGroupLevel());
    m_levels->addWidget(buildLessonLevel());
    m_levels->addWidget(buildDeckLevel());
    column->addWidget(m_levels, 1);
    return tab;
}

QWidget *HapBilgiYonetimScreen::buildExamGroupLevel()
{
    auto scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    auto page = new QWidget(scroll);
    auto column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(new ui::AdminHeader({.title = QStringLiteral("Sınav Kategorisi Seç"),
                                           .subtitle = QStringLiteral(
                                               "Yönetmek istediğin sınav türünü seçerek başla.")},
                                          page));
    // Each entry gives a key stored in m_examGroup and passed to the store, the tile's title and
    // subtitle, and its leading symbol.
    const struct
    {
        QString key;
        QString title;
        QString subtitle;
        QString symbol;
    } groups[] = {
        {QStringLiteral("kpss"), QStringLiteral("KPSS"),
         QStringLiteral("Kamu Personeli Seçme Sınavı Desteleri"), QStringLiteral("🎯")},
        {QStringLiteral("yks"), QStringLiteral("YKS"),
         QStringLiteral("Yükseköğretim Kurumları Sınavı Desteleri"), QStringLiteral("🚀")},
        {QStringLiteral("all"), QStringLiteral("TÜMÜ"),
         QStringLiteral("Tüm desteleri bir arada yönet"), QStringLiteral("🌟")},
    };
    for (const auto &group : groups) {
        // The key is copied per tile, so each tile's lambda opens its own group.
        const QString key = group.key;
        auto tile = new StudioTile([this, key] { chooseExamGroup(key); }, page);
        auto symbol = ui::QuestionFormStyle::label(group.symbol, ui::Theme::text(), 30,
                                                   QFont::Normal, tile);
        tile->row()->addWidget(symbol);
        auto texts = new QVBoxLayout;
        texts->setSpacing(4);
        texts->addWidget(ui::QuestionFormStyle::label(group.title, ui::Theme::text(), 18,
                                                      QFont::ExtraBold, tile));
        texts->addWidget(ui::QuestionFormStyle::label(group.subtitle, ui::Theme::textSecondary(),
                                                      13, QFont::Normal, tile));
        tile->row()->addLayout(texts, 1);
        tile->row()->addWidget(
            glyphLabel(QStringLiteral("arrow_forward_ios"), ui::Theme::textTertiary(), 18, tile));
        column->addWidget(tile);
        // Recorded so that examGroupTile() can find a tile by its key.
        m_groupTiles.append({key, tile});
    }
    column->addStretch(1);
    scroll->setWidget(page);
    return scroll;
}

QWidget *HapBilgiYonetimScreen::buildLessonLevel()
{
    auto level = new QWidget(this);
    auto column = new QVBoxLayout(level);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_lessonBack = backArrow(level);
    m_lessonHeader = new ui::AdminHeader({.title = QString(),
                                          .subtitle = QStringLiteral(
                                              "Yönetmek istediğin dersi seç."),
                                          .trailing = m_lessonBack},
                                         level);
    // The same goBack() serves both back buttons; it decides by m_level.
    connect(m_lessonBack, &QPushButton::clicked, this, [this] { goBack(); });
    column->addWidget(m_lessonHeader);
    auto scroll = new QScrollArea(level);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    auto list = new QWidget(scroll);
    m_lessonColumn = new QVBoxLayout(list);
    m_lessonColumn->setContentsMargins(0, 0, 0, 0);
    m_lessonColumn->setSpacing(12);
    // The stretch stays last. rebuildLessons inserts rows at indices 0 to n-1 ahead of it, so the
    // rows pack at the top.
    m_lessonColumn->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
    return level;
}

QWidget *HapBilgiYonetimScreen::buildDeckLevel()
{
    auto level = new QWidget(this);
    auto column = new QVBoxLayout(level);
    column->setContentsMargins(0, 0, 0, 0);
    // Tight: at 1280x720 the dashboard leaves the grid room for one row of whole tiles.
    column->setSpacing(10);
    m_deckBack = backArrow(level);
    m_deckHeader = new ui::AdminHeader({.title = QStringLiteral("Deste Stüdyosu"),
                                        .subtitle = QString(),
                                        .trailing = m_deckBack},
                                       level);
    connect(m_deckBack, &QPushButton::clicked, this, [this] { goBack(); });
    column->addWidget(m_deckHeader);

    auto tools = new QHBoxLayout;
    tools->setSpacing(12);
    // The text as typed: blanks around it search too.
    m_search = new ui::SearchField({.hint = QStringLiteral("Deste ara..."), .trimmed = false},
                                   level);
    // The raw needle is kept, handed to the grid, and then refresh() picks the page again. A
    // search that matches nothing therefore shows the empty notice.
    connect(m_search, &ui::SearchField::searchChanged, this, [this](const QString &needle) {
        m_searchText = needle;
        m_grid->setSearch(needle);
        refresh();
    });
    tools->addWidget(m_search, 1);
    m_newDeck = new QPushButton(QStringLiteral("YENİ DESTE"), level);
    m_newDeck->setCursor(Qt::PointingHandCursor);
    m_newDeck->setIcon(ui::MaterialIcon::icon(QStringLiteral("add"), ui::Theme::text(), 18));
    m_newDeck->setStyleSheet(
        QStringLiteral("QPushButton { color: %2; background: %1;"
                       " border: none; border-radius: 12px;"
                       " padding: 12px 18px; font-weight: 800; }")
            .arg(ui::Theme::css(ui::Theme::blue()), ui::Theme::css(ui::Theme::text())));
    connect(m_newDeck, &QPushButton::clicked, this, [this] { openDeckBottomSheet(); });
    tools->addWidget(m_newDeck, 0, Qt::AlignBottom);
    column->addLayout(tools);

    // refresh() and showsNoDecks() rely on these indices: 0 is the progress ring, 1 the grid, and
    // 2 the empty notice.
    m_gridStack = new QStackedWidget(level);
    m_gridStack->addWidget(new ui::ProgressRing(Qt::transparent, ui::Theme::blue(), m_gridStack));
    m_grid = new HapDeckGrid(m_gridStack);
    m_gridStack->addWidget(m_grid);
    // In a scroll area: the notice must not set the page's least height.
    auto emptyScroll = new QScrollArea(m_gridStack);
    emptyScroll->setWidgetResizable(true);
    emptyScroll->setFrameShape(QFrame::NoFrame);
    emptyScroll->viewport()->setAutoFillBackground(false);
    emptyScroll->setWidget(
        new ui::AdminEmptyState({.icon = QStringLiteral("style"),
                                 .title = QStringLiteral("Deste Bulunamadı"),
                                 .subtitle = QStringLiteral(
                                     "Filtre kriterlerine uygun bir deste bulunamadı veya henüz "
                                     "hiç deste oluşturulmadı.")},
                                emptyScroll));
    m_gridStack->addWidget(emptyScroll);
    column->addWidget(m_gridStack, 1);

    // On each delivery, a load error is shown as a message bar, the grid page is picked again, and
    // decksLoaded tells listeners the deck level has data.
    connect(m_grid, &HapDeckGrid::delivered, this, [this] {
        if (m_grid->deckModel()->state() == ui::LiveListModel::State::Error)
            showLoadFailure(m_grid->deckModel()->errorText());
        refresh();
        emit decksLoaded();
    });
    // Later live changes to the rows pick the page again, so deleting the last deck switches to
    // the empty notice.
    connect(m_grid->deckModel(), &ui::LiveListModel::rowsApplied, this, [this] { refresh(); });
    connect(m_grid, &HapDeckGrid::openRequested, this,
            [this](const HapDeck &deck) { openCardEditor(deck); });
    connect(m_grid, &HapDeckGrid::editRequested, this,
            [this](const HapDeck &deck) { openDeckBottomSheet(deck); });
    connect(m_grid, &HapDeckGrid::deleteRequested, this,
            [this](const HapDeck &deck) { deleteDeck(deck); });
    return level;
}

QWidget *HapBilgiYonetimScreen::buildReportTab()
{
    auto tab = new QWidget(this);
    auto column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 12, 0, 0);
    // Pending reports are fetched kReportPage at a time, with further pages loaded as the list
    // scrolls.
    m_reportModel = new ui::LiveListModel(this);
    m_reportModel->setPageSize(kReportPage);
    m_reportList = new ui::CardListView(
        m_reportModel,
        {.create = [this](QWidget *parent) -> QWidget * {
             // The card widget is built and wired once; bind only shows a new document in it. Each
             // card asks deckGone about its deck, and a later answer of gone comes back through
             // layoutChanged, which rebinds the cards.
             auto card = new HapReportCard([this](
                                               const QString &deckId) { return deckGone(deckId); },
                                           parent);
             connect(card, &HapReportCard::decided, this,
                     [this](const QString &id, bool resolved) { resolveReport(id, resolved); });
             connect(card, &HapReportCard::editRequested, this,
                     [this](const HapReport &report) { editReportedCard(report); });
             return card;
         },
         .bind =
             [](QWidget *card, const firestore::DocumentSnapshot &doc) {
                 // Cards come only from create above, so each one is a HapReportCard.
                 static_cast<HapReportCard *>(card)->show(doc);
             }},
        tab);
    m_reportList->setLoadsOnScroll(true);
    m_reportList->setEmptyWidget(new ui::AdminEmptyState(
        {.icon = QStringLiteral("task_alt"),
         .title = QStringLiteral("Bekleyen Bildirim Yok"),
         .subtitle = QStringLiteral("Tüm hata bildirimleri çözülmüş gibi görünüyor. Harika iş!")}));
    column->addWidget(m_reportList, 1);
    // The query is set last, after the list, its card factory and its empty widget are all in
    // place.
    m_reportModel->setQuery(HapDeckStore::pendingReports());
    return tab;
}

// With both caches empty, deckGone answers false again and starts a new lookup for each deck that
// layoutChanged makes the report cards ask about. At the exam group level listen() starts no
// reading, so decksLoaded is emitted here directly. At the other levels it comes from readLessons
// or the grid's delivery.
void HapBilgiYonetimScreen::fetchDecks()
{
    // The report cards look their decks up again.
    m_deckStored.clear();
    m_deckAsked.clear();
    emit m_reportModel->layoutChanged();
    listen();
    refresh();
    if (m_level == ExamGroupLevel)
        emit decksLoaded();
}

void HapBilgiYonetimScreen::listen()
{
    ++m_lessonReading; // a reading under way is not shown
    // The group count belongs to one reading. It is deleted here along with its connections, and
    // readLessons makes a fresh one.
    delete m_groupCount;
    m_groupCount = nullptr;
    // Lesson rows are kept only while the lesson level stays current, where rebuildLessons reuses
    // them. Leaving that level deletes them and their counts.
    if (m_level != LessonLevel)
        clearLessonRows();
    // The grid's live query runs only while the deck level is shown.
    if (m_level != DeckLevel)
        m_grid->stop();
    if (m_level == LessonLevel) {
        // Resetting the list makes isLoading() report loading and keeps refresh() from rebuilding
        // rows until the new read arrives.
        m_deckLessons.reset();
        // From the next round of the event loop: a level passed through at once (the deck
        // grid opened straight away) reads nothing.
        QMetaObject::invokeMethod(
            this,
            [this, reading = m_lessonReading] {
                if (reading == m_lessonReading)
                    readLessons();
            },
            Qt::QueuedConnection);
    } else if (m_level == DeckLevel) {
        // Decks without a lesson read as "Bilinmiyor": the store cannot pick them out.
        if (m_lesson == kUnknownLesson)
            m_grid->setQuery(HapDeckStore::decksOfGroup(m_examGroup), m_lesson);
        else
            m_grid->setQuery(HapDeckStore::decksOf(m_examGroup, m_lesson));
    }
}

// Each call raises m_lessonReading and captures the new value. A result is dropped if a later call
// or listen() has raised the counter since, or if the screen is gone. A failed read shows the
// error and carries on with an empty list, so the catalogue lessons still appear. The coroutine
// takes its arguments by value because it outlives this call.
void HapBilgiYonetimScreen::readLessons()
{
    [](QPointer<HapBilgiYonetimScreen> self, int reading, QString group) -> QCoro::Task<void> {
        std::optional<QStringList> lessons;
        QString failure;
        try {
            QCoro::Task<QStringList> lookup = HapDeckStore::lessonsOf(group);
            lessons = co_await lookup;
        } catch (const std::exception &e) {
            failure = services::ErrorText::of(e);
        }
        if (!self || reading != self->m_lessonReading)
            co_return;
        if (!lessons) {
            self->showLoadFailure(failure);
            lessons = QStringList();
        }
        self->m_deckLessons = *lessons;
        // The group count is made only once per cycle. listen() deletes it, so it comes back after
        // each level change.
        if (!self->m_groupCount)
            self->countGroup();
        self->refresh();
        emit self->decksLoaded();
    }(this, ++m_lessonReading, m_examGroup);
}

void HapBilgiYonetimScreen::countGroup()
{
    // Every deck of the group, counted by the store: the decks of no lesson row are the
    // rest, and a change of it may bring a lesson or take one.
    m_groupCount = new ui::LiveCount(HapDeckStore::decksOfGroup(m_examGroup), this);
    // known starts false, so the first changed signal, the initial count, only updates numbers.
    // Every later change reads the lesson list again, since decks may have moved between lessons.
    connect(m_groupCount, &ui::LiveCount::changed, this, [this, known = false]() mutable {
        countsChanged();
        if (known)
            readLessons();
        known = true;
    });
    // A count with error text counts as finished in isLoading(), so refresh() here stops the
    // spinner after a failure.
    connect(m_groupCount, &ui::LiveCount::failed, this, [this](const QString &text) {
        showLoadFailure(text);
        refresh();
    });
}

void HapBilgiYonetimScreen::countsChanged()
{
    // The decks without a lesson, once every count is there.
    if (!m_groupCount || m_groupCount->count() < 0)
        return;
    qint64 named = 0;
    for (const ui::LiveCount *count : std::as_const(m_lessonCounts)) {
        if (count->count() < 0)
            return;
        named += count->count();
    }
    // Example: a group count of 12 with lesson counts of 5 and 4 leaves 3 decks without a lesson.
    // qMax keeps the result at 0 when the lesson counts run ahead of the group's.
    const qint64 unnamed = qMax<qint64>(0, m_groupCount->count() - named);
    // An unchanged result causes no refresh, so repeated identical counts do not rebuild the rows.
    if (unnamed == m_unnamedDecks)
        return;
    m_unnamedDecks = unnamed;
    refresh();
    // refresh() may first add the Bilinmiyor row; its chip then gets the new number.
    showLessonCount(kUnknownLesson);
}

// Deleting a row also deletes its chip and the LiveCount parented to that chip. That is why the
// two hashes are only cleared, not deleted from.
void HapBilgiYonetimScreen::clearLessonRows()
{
    for (const auto &[lesson, row] : std::as_const(m_lessonRows))
        delete row;
    m_lessonRows.clear();
    m_lessonCounts.clear();
    m_lessonChips.clear();
    m_unnamedDecks = 0;
}

bool HapBilgiYonetimScreen::isLoading() const
{
    // At the lesson level, loading lasts until the lessons list, the group count and every lesson
    // count have a value. A count that failed with error text counts as done, so a failure does
    // not keep the level loading.
    if (m_level == LessonLevel) {
        if (!m_deckLessons || !m_groupCount
            || (m_groupCount->count() < 0 && m_groupCount->errorText().isEmpty()))
            return true;
        return std::any_of(m_lessonCounts.cbegin(), m_lessonCounts.cend(),
                           [](const ui::LiveCount *count) {
                               return count->count() < 0 && count->errorText().isEmpty();
                           });
    }
    // The exam group level never reports loading.
    return m_level == DeckLevel && m_grid->isLoading();
}

void HapBilgiYonetimScreen::showLoadFailure(const QString &text)
{
    ui::TransientMessageBar::show(this, QStringLiteral("Hata oluştu: ") + text,
                                  ui::TransientMessageBar::Kind::Error);
}

// Answers from the cache when it can. Otherwise it starts one lookup per id and answers false
// meanwhile, so a report shows its deck as present until the store says otherwise. A failed lookup
// is logged and taken as stored. When the deck turns out gone, layoutChanged makes the list
// rebind, and the next call is answered from the cache.
bool HapBilgiYonetimScreen::deckGone(const QString &deckId)
{
    if (const auto it = m_deckStored.constFind(deckId); it != m_deckStored.cend())
        return !*it;
    if (m_deckAsked.contains(deckId))
        return false;
    m_deckAsked.insert(deckId);
    [](QPointer<HapBilgiYonetimScreen> self, QString id) -> QCoro::Task<void> {
        bool stored = true;
        try {
            QCoro::Task<bool> lookup = HapDeckStore::deckExists(id);
            stored = co_await lookup;
        } catch (const std::exception &e) {
            qDebug().noquote() << "Deste aranamadı (" + id + "): " + services::ErrorText::of(e);
        }
        // fetchDecks clears m_deckAsked, so a lookup started before it is dropped and not cached.
        if (!self || !self->m_deckAsked.contains(id))
            co_return;
        self->m_deckStored.insert(id, stored);
        if (!stored)
            emit self->m_reportModel->layoutChanged();
    }(this, deckId);
    return false;
}

QStringList HapBilgiYonetimScreen::shownLessons() const
{
    // The order is: lessons read from the store, then Bilinmiyor, then the catalogue's remaining
    // lessons. Example: stored lessons Tarih and Coğrafya, 2 decks without a lesson, and a
    // catalogue of Tarih and Matematik give Tarih, Coğrafya, Bilinmiyor, Matematik.
    QStringList lessons = m_deckLessons.value_or(QStringList());
    // Decks stored without a lesson read as "Bilinmiyor".
    if (m_unnamedDecks > 0 && !lessons.contains(kUnknownLesson))
        lessons.append(kUnknownLesson);
    // Then the group's lessons that have no deck yet, so that a first deck can be started
    // from its empty grid; "TÜMÜ" offers the lessons of both groups.
    const QStringList catalogue = m_examGroup == QLatin1String("all")
                                      ? HapLessonStyle::lessonsOf(QStringLiteral("kpss"))
                                            + HapLessonStyle::lessonsOf(QStringLiteral("yks"))
                                      : HapLessonStyle::lessonsOf(m_examGroup);
    for (const QString &lesson : catalogue) {
        if (!lessons.contains(lesson))
            lessons.append(lesson);
    }
    return lessons;
}

QList<HapDeck> HapBilgiYonetimScreen::shownDecks() const
{
    return m_level == DeckLevel ? m_grid->decks() : QList<HapDeck>();
}

// Returns -1 while the lesson's count is unknown. For Bilinmiyor, the decks with no lesson are
// added to those stored under that name: 2 stored as Bilinmiyor plus 3 with no lesson give 5.
qint64 HapBilgiYonetimScreen::lessonDeckCount(const QString &lesson) const
{
    const ui::LiveCount *count = m_lessonCounts.value(lesson);
    if (!count || count->count() < 0)
        return -1;
    return count->count() + (lesson == kUnknownLesson ? m_unnamedDecks : 0);
}

void HapBilgiYonetimScreen::refresh()
{
    // refresh only reads state and syncs widgets, so it can be called as often as state changes.
    // Lesson rows are rebuilt only once a lessons list is present.
    m_levels->setCurrentIndex(m_level);
    // Only the deck level has an unreadable count. At other levels the red line is hidden.
    const int unreadable = m_level == DeckLevel ? m_grid->unreadableCount() : 0;
    m_unreadable->setText(QString::number(unreadable) + QStringLiteral(" deste okunamadı."));
    m_unreadable->setVisible(unreadable > 0);
    if (m_level == LessonLevel) {
        m_lessonHeader->setTitle(ui::TurkishText::toUpper(m_examGroup)
                                 + QStringLiteral(" DERSLERİ"));
        if (m_deckLessons)
            rebuildLessons();
    } else if (m_level == DeckLevel) {
        m_deckHeader->setSubtitle(ui::TurkishText::toUpper(m_examGroup) + QStringLiteral(" > ")
                                  + m_lesson);
        // Shows the ring while the grid loads, the empty notice when it has no rows, and the grid
        // otherwise.
        m_gridStack->setCurrentIndex(m_grid->isLoading()                    ? 0
                                     : m_grid->deckModel()->rowCount() == 0 ? 2
                                                                            : 1);
    }
}

void HapBilgiYonetimScreen::rebuildLessons()
{
    const QStringList lessons = shownLessons();
    // Rows of lessons still shown stay with their counts; new ones join, gone ones go.
    QHash<QString, QWidget *> kept;
    for (const auto &[lesson, row] : std::as_const(m_lessonRows))
        kept.insert(lesson, row);
    QList<QPair<QString, QWidget *>> rows;
    QWidget *list = m_lessonColumn->parentWidget();
    for (const QString &lesson : lessons) {
        if (QWidget *row = kept.take(lesson)) {
            rows.append({lesson, row});
            continue;
        }
        // A lesson without a kept row gets a new tile styled by HapLessonStyle. Its name label
        // ignores its size hint, so a long name cannot widen the list.
        const HapLessonStyle style = HapLessonStyle::shown(lesson);
        auto row = new StudioTile([this, lesson] { chooseLesson(lesson); }, list);
        row->row()->addWidget(glyphLabel(style.glyph, style.color, 28, row));
        auto name = ui::QuestionFormStyle::label(lesson, ui::Theme::text(), 16, QFont::Bold, row);
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->row()->addWidget(name, 1);
        // Shown once counted: no number stands there before the store's.
        QLabel *chip = ui::QuestionFormStyle::chip(QString(), style.color, row);
        chip->hide();
        row->row()->addWidget(chip);
        // The store counts the lesson's decks, again after each change to them.
        auto count = new ui::LiveCount(HapDeckStore::decksOf(m_examGroup, lesson), chip);
        m_lessonCounts.insert(lesson, count);
        m_lessonChips.insert(lesson, chip);
        // The chip is the connection's context, so the connection ends when the row and its chip
        // are deleted. known skips the first signal, which is the initial count.
        connect(count, &ui::LiveCount::changed, chip, [this, lesson, known = false]() mutable {
            showLessonCount(lesson);
            countsChanged();
            // A lesson whose decks changed may now stand elsewhere, or be gone.
            if (known)
                readLessons();
            known = true;
        });
        row->row()->addWidget(
            glyphLabel(QStringLiteral("arrow_forward_ios"), ui::Theme::textTertiary(), 18, row));
        rows.append({lesson, row});
    }
    // Whatever is left in kept are lessons no longer shown. Their count and chip pointers are
    // dropped before each row, which owns them, is deleted.
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        m_lessonCounts.remove(it.key());
        m_lessonChips.remove(it.key());
        delete it.value();
    }
    // Removing and reinserting each row places them at indices 0 to n-1 ahead of the stretch, in
    // the order of shownLessons.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        m_lessonColumn->removeWidget(rows.at(i).second);
        m_lessonColumn->insertWidget(int(i), rows.at(i).second);
    }
    m_lessonRows = rows;
}

// Does nothing until both the chip exists and the count is known, so a chip never shows a number
// before the store's.
void HapBilgiYonetimScreen::showLessonCount(const QString &lesson)
{
    QLabel *chip = m_lessonChips.value(lesson);
    const qint64 decks = lessonDeckCount(lesson);
    if (!chip || decks < 0)
        return;
    chip->setText(QString::number(decks) + QStringLiteral(" Deste"));
    chip->show();
}

QPushButton *HapBilgiYonetimScreen::backButton() const
{
    // Returns null at the exam group level, which has no back button.
    return m_level == LessonLevel ? m_lessonBack : m_level == DeckLevel ? m_deckBack : nullptr;
}

QWidget *HapBilgiYonetimScreen::examGroupTile(const QString &key) const
{
    for (const auto &[tileKey, tile] : m_groupTiles) {
        if (tileKey == key)
            return tile;
    }
    return nullptr;
}

QWidget *HapBilgiYonetimScreen::lessonRow(const QString &lesson) const
{
    for (const auto &[name, row] : m_lessonRows) {
        if (name == lesson)
            return row;
    }
    return nullptr;
}

bool HapBilgiYonetimScreen::showsNoDecks() const
{
    // Index 2 of m_gridStack is the empty notice.
    return m_level == DeckLevel && m_gridStack->currentIndex() == 2;
}

void HapBilgiYonetimScreen::chooseExamGroup(const QString &key)
{
    // State is set before listen(), which reads m_level and m_examGroup to choose what to start.
    m_examGroup = key;
    m_level = LessonLevel;
    // Rows of another group's lessons go.
    clearLessonRows();
    listen();
    refresh();
}

void HapBilgiYonetimScreen::chooseLesson(const QString &lesson)
{
    // listen() reads m_lesson to build the grid's query, so it is set first.
    m_lesson = lesson;
    m_level = DeckLevel;
    listen();
    refresh();
}

void HapBilgiYonetimScreen::goBack()
{
    // Leaving the deck level clears the lesson and the search, in both the field and the grid, so
    // the next lesson opens unfiltered. At the exam group level only listen() and refresh() run.
    if (m_level == DeckLevel) {
        m_lesson.clear();
        m_search->setText(QString());
        m_searchText.clear();
        m_grid->setSearch(QString());
        m_level = LessonLevel;
    } else if (m_level == LessonLevel) {
        m_level = ExamGroupLevel;
    }
    listen();
    refresh();
}

HapDeckSheet *HapBilgiYonetimScreen::openDeckBottomSheet(std::optional<HapDeck> deck)
{
    // Read before the deck is moved into the sheet, to pick the success message later.
    const bool edit = deck.has_value();
    auto sheet = new HapDeckSheet(this, std::move(deck));
    // The levels show the change by themselves: they are live.
    connect(sheet, &ui::EditDialog::succeeded, this, [this, edit] {
        ui::TransientMessageBar::show(this,
                                      edit ? QStringLiteral("Deste güncellendi!")
                                           : QStringLiteral("Yeni deste eklendi!"),
                                      ui::TransientMessageBar::Kind::Success);
    });
    // The sheet is returned so callers can reach it after it opens.
    sheet->open();
    return sheet;
}

void HapBilgiYonetimScreen::deleteDeck(const HapDeck &deck)
{
    // The deck is copied into the coroutine, so its title, card count and id outlive this call.
    // The screen is checked after each await, since it may have been destroyed while the
    // confirmation or the removal was pending. A failed removal shows a write error and caches
    // nothing.
    [](QPointer<HapBilgiYonetimScreen> self, HapDeck deck) -> QCoro::Task<void> {
        QCoro::Task<bool> question = ui::ConfirmSheet::ask(
            self, QStringLiteral("Desteyi Sil"),
            deck.title + QStringLiteral(" destesi ve içindeki ") + QString::number(deck.cardCount)
                + QStringLiteral(" kart kalıcı olarak silinecek. Onaylıyor musun?"),
            QStringLiteral("İptal"), QStringLiteral("Sil"), ui::Theme::red());
        const bool yes = co_await question;
        if (!yes || !self)
            co_return;
        try {
            QCoro::Task<void> removal = HapDeckStore::removeDeck(deck.id);
            co_await removal;
        } catch (const std::exception &e) {
            if (self)
                ui::TransientMessageBar::showWriteFailed(self, e);
            co_return;
        }
        if (!self)
            co_return;
        ui::TransientMessageBar::show(self, QStringLiteral("Deste silindi."),
                                      ui::TransientMessageBar::Kind::Success);
        // Its reports show it gone.
        self->m_deckStored.insert(deck.id, false);
        // Makes the report cards rebind and read the cached false for this deck.
        emit self->m_reportModel->layoutChanged();
    }(this, deck);
}

KartYonetimScreen *HapBilgiYonetimScreen::openCardEditor(const HapDeck &deck,
                                                         std::optional<int> initialIndex)
{
    // Only one editor exists at a time: an open one is closed before the new one is made.
    closeCardEditor();
    // A full page over the whole window, the dashboard's sidebar and header included.
    m_editor = new KartYonetimScreen(deck, initialIndex, this);
    // The decks' tiles follow the change of cards by themselves: they are live.
    connect(m_editor, &KartYonetimScreen::closeRequested, this, [this] { closeCardEditor(); });
    ui::WindowCover::cover(m_editor, this);
    // The studio under it is neither seen nor drawn meanwhile.
    m_pages->hide();
    return m_editor;
}

KartYonetimScreen *HapBilgiYonetimScreen::cardEditor() const
{
    return m_editor;
}

void HapBilgiYonetimScreen::closeCardEditor()
{
    if (!m_editor)
        return;
    m_pages->show();
    m_editor->hide();
    // deleteLater lets the editor finish emitting closeRequested, which leads here, before it is
    // destroyed.
    m_editor->deleteLater();
    m_editor = nullptr;
}

void HapBilgiYonetimScreen::openDeck(const QString &deckId, std::optional<QString> cardId)
{
    // Fetches the deck fresh, not from the grid. A missing deck is cached as gone for the report
    // cards and opens nothing. A read failure shows the error.
    [](QPointer<HapBilgiYonetimScreen> self, QString deckId,
       std::optional<QString> cardId) -> QCoro::Task<void> {
        std::optional<HapDeck> deck;
        try {
            QCoro::Task<std::optional<HapDeck>> reading = HapDeckStore::fetchDeck(deckId);
            deck = co_await reading;
        } catch (const std::exception &e) {
            if (self)
                self->showLoadFailure(services::ErrorText::of(e));
            co_return;
        }
        if (!self)
            co_return;
        if (!deck) {
            self->m_deckStored.insert(deckId, false);
            emit self->m_reportModel->layoutChanged();
            co_return;
        }
        std::optional<int> index;
        // A card id that is not in the deck shows a warning and opens nothing. A match on the
        // third card gives index 2.
        if (cardId) {
            const auto it = std::find_if(deck->cards.cbegin(), deck->cards.cend(),
                                         [&](const FlashInfo &card) { return card.id == *cardId; });
            if (it == deck->cards.cend()) {
                ui::TransientMessageBar::show(self,
                                              QStringLiteral("Kart destede bulunamadı, "
                                                             "silinmiş olabilir."),
                                              ui::TransientMessageBar::Kind::Warning);
                co_return;
            }
            index = int(it - deck->cards.cbegin());
        }
        self->openCardEditor(*deck, index);
    }(this, deckId, cardId);
}

void HapBilgiYonetimScreen::editReportedCard(const HapReport &report)
{
    // The reported card's deck and card id are passed on, so the editor opens at that card.
    openDeck(report.deckId, report.cardId);
}

void HapBilgiYonetimScreen::resolveReport(const QString &reportId, bool resolved)
{
    // true writes resolved and false writes rejected. A failed write shows a write error and no
    // status message. Nothing here removes the report from the list.
    [](QPointer<HapBilgiYonetimScreen> self, QString id, bool resolved) -> QCoro::Task<void> {
        try {
            QCoro::Task<void> write
                = HapDeckStore::setReportStatus(id, resolved ? QStringLiteral("resolved")
                                                             : QStringLiteral("rejected"));
            co_await write;
        } catch (const std::exception &e) {
            if (self)
                ui::TransientMessageBar::showWriteFailed(self, e);
            co_return;
        }
        if (!self)
            co_return;
        if (resolved)
            ui::TransientMessageBar::show(self, QStringLiteral("Bildirim çözüldü."),
                                          ui::TransientMessageBar::Kind::Success);
        else
            ui::TransientMessageBar::show(self, QStringLiteral("Bildirim reddedildi."),
                                          ui::TransientMessageBar::Kind::Warning);
    }(this, reportId, resolved);
}

} // namespace veltora::content
