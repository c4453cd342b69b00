#include "app/ui/card_list_view.h"
#include "app/ui/live_list_model.h"
#include "app/ui/scrolling_page.h"
#include "app/ui/theme.h"
#include "platform/store_file/store_damage.h"
#include "tests/live_list/live_store_fixture.h"
#include "tests/stubs/wait_for.h"

#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/firestore_backend.h"

#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace veltora::test {
namespace {

using firestore::DocumentSnapshot;
using firestore::Map;

constexpr int kWaitMs = 5000;
constexpr int kSpacing = 10;

/// A card of `lines` x 20 pixels (40 when not given) that shows its document's id.
class LineCard : public QLabel
{
public:
    using QLabel::QLabel;
    QSize sizeHint() const override { return {200, m_height}; }
    void show(const DocumentSnapshot &doc)
    {
        id = doc.id();
        setText(id);
        const qint64 lines = doc.get(QStringLiteral("lines")).toInt();
        m_height = 20 * int(lines > 0 ? lines : 2);
        ++binds;
    }

    QString id;
    int binds = 0;

private:
    int m_height = 40;
};

/// Cards that show their document's id.
ui::CardListView::CardBinder lineCards()
{
    ui::CardListView::CardBinder binder;
    binder.create = [](QWidget *parent) {
        return new LineCard(parent);
    };
    binder.bind = [](QWidget *card, const DocumentSnapshot &doc) {
        static_cast<LineCard *>(card)->show(doc);
    };
    return binder;
}

class CardListViewTest : public LiveStoreFixture
{
protected:
    void SetUp() override
    {
        LiveStoreFixture::SetUp();
        model = new ui::LiveListModel(&page);
        model->setRetryDelay(50);
        ui::CardListView::CardBinder binder = lineCards();
        binder.create = [this, create = binder.create](QWidget *parent) {
            ++made;
            return create(parent);
        };
        view = new ui::CardListView(model, binder, &page);
        view->setSpacing(kSpacing);
        view->setEmptyText(QStringLiteral("Henüz kayıt yok."));
        view->setGeometry(0, 0, 400, 600);
        page.resize(400, 600);
        page.show();
    }

    void listen(const firestore::Query &query)
    {
        model->setQuery(query);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return model->state() != ui::LiveListModel::State::Loading; },
                            kWaitMs));
        QCoreApplication::processEvents();
    }

    /// Waits until the model has `count` rows and the view laid them out.
    void waitForRows(int count)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount() == count; }, kWaitMs));
        QCoreApplication::processEvents();
    }

    /// The ids the cards in view show, top to bottom, and checks that they are the
    /// rows in order, stacked without gaps or overlaps, and cover the view.
    QStringList shownIds()
    {
        QStringList ids;
        const QList<QWidget *> cards = view->cards();
        for (int i = 0; i < cards.size(); ++i) {
            auto card = static_cast<LineCard *>(cards.at(i));
            ids.append(card->id);
            EXPECT_EQ(card->id, model->idAt(view->rowOf(card)));
            EXPECT_TRUE(card->isVisible());
            EXPECT_EQ(card->height(), card->sizeHint().height()) << card->id.toStdString();
            if (i > 0) {
                EXPECT_EQ(view->rowOf(card), view->rowOf(cards.at(i - 1)) + 1);
                EXPECT_EQ(card->y(), cards.at(i - 1)->geometry().bottom() + 1 + kSpacing);
            }
        }
        if (!cards.isEmpty()) {
            EXPECT_LE(cards.first()->y(), 0);
            const bool lastRow = view->rowOf(cards.last()) == model->rowCount() - 1;
            if (!lastRow) {
                EXPECT_GE(cards.last()->geometry().bottom() + kSpacing,
                          view->viewport()->height() - 1);
            }
        }
        return ids;
    }

    QWidget page;
    ui::LiveListModel *model = nullptr;
    ui::CardListView *view = nullptr;
    int made = 0;
};

TEST_F(CardListViewTest, OnlyRowsInViewHaveCards)
{
    // Heights of 1 to 5 lines: 20 to 100 pixels.
    for (int first = 0; first < 3000; first += 500) {
        QList<QPair<QString, Map>> docs;
        for (int i = first; i < first + 500; ++i)
            docs.append({QStringLiteral("d%1").arg(i, 5, 10, QLatin1Char('0')),
                         {{"rank", i}, {"lines", 1 + i % 5}}});
        put(docs);
    }
    listen(byRank());
    waitForRows(3000);
    const QStringList top = shownIds();
    ASSERT_FALSE(top.isEmpty());
    EXPECT_EQ(top.first(), "d00000");
    // 600 pixels of cards of 30 to 110 pixels with their spacing.
    EXPECT_LE(top.size(), 600 / 30 + 1);
    const int madeAtTop = made;

    for (int row : {1500, 2999, 40, 2200}) {
        view->scrollToRow(row);
        const QStringList ids = shownIds();
        EXPECT_TRUE(ids.contains(model->idAt(row))) << row;
        EXPECT_LE(ids.size(), 600 / 30 + 1);
    }
    // Cards scrolled out of view serve the rows coming in.
    EXPECT_LE(made, 2 * madeAtTop);
    int cardWidgets = 0;
    for (QWidget *child : view->viewport()->findChildren<QWidget *>())
        cardWidgets += dynamic_cast<LineCard *>(child) ? 1 : 0;
    EXPECT_EQ(cardWidgets, made);
}

TEST_F(CardListViewTest, OnAPageTheListIsAsTallAsItsRowsAndCardsFollowThePagesView)
{
    putMany(1000);
    listen(byRank());
    waitForRows(1000);
    QWidget window;
    window.resize(400, 600);
    auto header = new QWidget;
    header->setFixedHeight(300);
    ui::ScrollingPage *scrolling = ui::ScrollingPage::fill(&window, header);
    auto list = new ui::CardListView(model, lineCards(), scrolling->content());
    list->setSpacing(kSpacing);
    list->setScrollsWithPage(scrolling);
    scrolling->addBlock(list);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->cards().isEmpty(); }, kWaitMs));
    list->layoutCards();

    // Cards of 40 pixels: the list is as tall as all of them and never scrolls itself.
    EXPECT_EQ(list->height(), 1000 * 40 + 999 * kSpacing);
    EXPECT_EQ(list->verticalScrollBar()->maximum(), 0);
    constexpr int kMostInView = 600 / (40 + kSpacing) + 2;
    // At the top of the page the header takes half of the view: cards only for the rest.
    EXPECT_LE(list->cards().size(), 300 / (40 + kSpacing) + 2);
    EXPECT_EQ(list->rowOf(list->cards().first()), 0);

    // The page scrolls to row 500: that row has a card, and still only a screenful do.
    const int target = list->y() + 500 * (40 + kSpacing);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scrolling->verticalScrollBar()->maximum() >= target; },
                                kWaitMs));
    scrolling->verticalScrollBar()->setValue(target);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return list->cardAt(500) != nullptr && list->cards().size() <= kMostInView; },
        kWaitMs));
    EXPECT_EQ(list->cardAt(500)->y(), 500 * (40 + kSpacing));
    EXPECT_EQ(list->cardAt(0), nullptr);

    // The wheel over the list is left to the page (a list that scrolled itself would take it).
    const QPointF at(50, list->cardAt(500)->y() + 10);
    QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(list->viewport(), &wheel);
    EXPECT_FALSE(wheel.isAccepted());

    // Scrolling to a row scrolls the page.
    list->scrollToRow(999);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->cardAt(999) != nullptr; }, kWaitMs));
}

TEST_F(CardListViewTest, ChangedRowIsBoundAgainAndKeepsItsCard)
{
    putMany(30);
    listen(byRank());
    waitForRows(30);
    auto card = static_cast<LineCard *>(view->cardAt(2));
    ASSERT_NE(card, nullptr);
    const int binds = card->binds;
    const int madeBefore = made;

    update("d00002", {{"lines", 4}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->binds > binds; }, kWaitMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->cardAt(2), card);
    EXPECT_EQ(card->height(), 80);
    EXPECT_EQ(made, madeBefore);
    shownIds();
}

TEST_F(CardListViewTest, ScrollPositionAndSelectionSurviveUpdates)
{
    putMany(500);
    listen(byRank());
    waitForRows(500);
    view->scrollToRow(200);
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + 7);
    QWidget *first = view->cards().first();
    const QString firstId = static_cast<LineCard *>(first)->id;
    const int firstY = first->y();
    QTest::mouseClick(view->cardAt(model->rowOf(firstId) + 1), Qt::LeftButton);
    const QString selectedId = model->idAt(model->rowOf(firstId) + 1);

    // Rows come in above the view, one above leaves.
    put({{"above1", {{"rank", -2}}}, {"above2", {{"rank", -1}}}});
    remove({"d00003"});
    waitForRows(501);
    const QList<QWidget *> cards = view->cards();
    auto sameRow = static_cast<LineCard *>(view->cardAt(model->rowOf(firstId)));
    ASSERT_NE(sameRow, nullptr);
    EXPECT_EQ(sameRow->y(), firstY);
    ASSERT_EQ(view->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(view->selectionModel()->selectedRows().first().data(ui::LiveListModel::IdRole),
              selectedId);
    shownIds();
}

TEST_F(CardListViewTest, FirstDeliveryIsLaidOutAtOnce)
{
    putMany(50);
    QStringList atDelivery;
    QObject context;
    QObject::connect(model, &ui::LiveListModel::delivered, &context, [&] {
        for (QWidget *card : view->cards())
            atDelivery.append(static_cast<LineCard *>(card)->id);
    });
    model->setQuery(byRank());
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount() == 50; }, kWaitMs));
    ASSERT_FALSE(atDelivery.isEmpty());
    EXPECT_EQ(atDelivery.first(), "d00000");
    EXPECT_FALSE(view->busyBar()->isVisible());
}

/// Paints of the list's viewport and of its cards, and the list's word that it has shown
/// its content, in the order they came.
class ShownLog : public QObject
{
public:
    explicit ShownLog(ui::CardListView *list)
        : m_list(list)
    {
        list->viewport()->installEventFilter(this);
        connect(list, &ui::CardListView::contentShown, this, [this] { entries.append("shown"); });
    }

    /// Runs the event loop until everything posted so far has been handled.
    static void settle()
    {
        bool done = false;
        QObject context;
        QMetaObject::invokeMethod(&context, [&] { done = true; }, Qt::QueuedConnection);
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kWaitMs));
    }

    QStringList entries;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            if (watched == m_list->viewport())
                entries.append(m_list->busyBar()->isVisible() ? "busy" : "list");
            else
                entries.append("card");
        }
        return false;
    }

private:
    ui::CardListView *m_list;
};

TEST_F(CardListViewTest, ContentShownOnceRightAfterTheFirstPaintOfTheDeliveredRows)
{
    struct Case
    {
        const char *name;
        int documents;
    };
    view->hide();
    for (const Case &c : {Case{"rows", 2}, Case{"empty list", 0}}) {
        SCOPED_TRACE(c.name);
        auto model = new ui::LiveListModel(&page);
        ui::CardListView::CardBinder binder = lineCards();
        ShownLog *log = nullptr;
        binder.create = [&log, create = binder.create](QWidget *parent) {
            QWidget *card = create(parent);
            card->installEventFilter(log);
            return card;
        };
        auto list = new ui::CardListView(model, binder, &page);
        list->setEmptyText(QStringLiteral("Henüz kayıt yok."));
        list->setGeometry(0, 0, 400, 600);
        ShownLog shown(list);
        log = &shown;
        list->show();
        // Drawn while it loads: the busy bar is no content.
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.entries.contains("busy"); }, kWaitMs));
        ShownLog::settle();
        EXPECT_FALSE(shown.entries.contains("shown"));

        if (c.documents > 0)
            putMany(c.documents);
        model->setQuery(byRank());
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.entries.contains("shown"); }, kWaitMs));
        EXPECT_TRUE(list->hasShownContent());
        // After the whole paint of the delivered rows: the list and each of its cards.
        const QStringList content = shown.entries.mid(shown.entries.indexOf("list"));
        QStringList painted{"list"};
        for (int i = 0; i < c.documents; ++i)
            painted.append("card");
        EXPECT_EQ(content, painted + QStringList{"shown"});

        // Later paints tell nothing more.
        put({{"later", {{"rank", 100}}}});
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount() == c.documents + 1; }, kWaitMs));
        list->viewport()->update();
        const qsizetype before = shown.entries.size();
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.entries.size() > before; }, kWaitMs));
        ShownLog::settle();
        EXPECT_EQ(shown.entries.count("shown"), 1);
        delete list;
        delete model;
        QStringList ids;
        for (const DocumentSnapshot &doc : fresh(byRank()))
            ids.append(doc.id());
        remove(ids);
    }
}

TEST_F(CardListViewTest, StatesOfTheList)
{
    EXPECT_TRUE(view->busyBar()->isVisible());
    listen(byRank());
    EXPECT_FALSE(view->busyBar()->isVisible());
    EXPECT_EQ(view->shownEmptyText(), "Henüz kayıt yok.");

    put({{"a", {{"rank", 1}}}, {"b", {{"rank", 2}}}});
    waitForRows(2);
    EXPECT_EQ(view->shownEmptyText(), QString());
    EXPECT_EQ(view->cards().size(), 2);

    damage("a");
    update("b", {{"touched", true}}); // the listener reads again
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->state() == ui::LiveListModel::State::Error; },
                                kWaitMs));
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->errorLine()->isVisible());
    EXPECT_TRUE(view->errorLine()->text().contains(model->errorText()));
    EXPECT_EQ(view->errorLine()->palette().color(QPalette::WindowText), ui::Theme::red());
    EXPECT_GE(view->viewport()->y(), view->errorLine()->geometry().bottom());
    EXPECT_EQ(view->cards().size(), 2); // the last good rows stay

    put({{"a", {{"rank", 1}}}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->state() == ui::LiveListModel::State::Ready; },
                                kWaitMs));
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->errorLine()->isVisible());
    EXPECT_EQ(view->cards().size(), 2);

    remove({"a", "b"});
    waitForRows(0);
    EXPECT_EQ(view->shownEmptyText(), "Henüz kayıt yok.");
    EXPECT_TRUE(view->cards().isEmpty());
}

TEST_F(CardListViewTest, AnEmptyTextSetAfterTheFirstLayoutIsShownAndChanged)
{
    view->setEmptyText(QString());
    listen(byRank());
    view->layoutCards();
    ASSERT_EQ(model->rowCount(), 0);
    EXPECT_FALSE(view->isEmptyShown());

    // Screens name the text once they know why the list is empty; no layout follows.
    for (const QString &text : {QStringLiteral("Sıralama verisi bulunamadı."),
                                QStringLiteral("Filtrelere uygun kullanıcı bulunamadı.")}) {
        view->setEmptyText(text);
        EXPECT_EQ(view->shownEmptyText(), text);
        EXPECT_TRUE(view->findChild<QLabel *>(QStringLiteral("listEmpty"))->isVisible());
    }
    view->setEmptyText(QString());
    EXPECT_FALSE(view->isEmptyShown());
}

TEST_F(CardListViewTest, AQueryThatFailsFromTheStartShowsTheScreensOwnWords)
{
    using ErrorView = ui::CardListView::ErrorView;
    const struct
    {
        ErrorView errorView;
        bool lineShown;
        bool lineFillsTheList; // the red words stand in the list's place
        QString emptyShown;
        bool busyShown;
    } cases[] = {
        {ErrorView::Line, true, false, QString(), false},
        {ErrorView::EmptyState, false, false, QStringLiteral("Henüz kayıt yok."), false},
        {ErrorView::InPlace, true, true, QString(), false},
        {ErrorView::Busy, false, false, QString(), true},
    };
    put({{"a", {{"rank", 1}}}});
    damage("a");
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.errorView));
        auto failing = new ui::LiveListModel(&page);
        ui::CardListView list(failing, lineCards(), &page);
        list.setEmptyText(QStringLiteral("Henüz kayıt yok."));
        list.setErrorPrefix(QStringLiteral("Raporlar yüklenirken hata oluştu: "));
        list.setErrorView(c.errorView);
        list.setGeometry(0, 0, 400, 600);
        list.show();
        failing->setQuery(byRank());
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return failing->state() == ui::LiveListModel::State::Error; },
                            kWaitMs));
        QCoreApplication::processEvents();
        EXPECT_EQ(list.errorLine()->isVisible(), c.lineShown);
        if (c.lineShown) {
            EXPECT_EQ(list.errorLine()->text(),
                      "Raporlar yüklenirken hata oluştu: " + failing->errorText());
        }
        if (c.lineFillsTheList) {
            EXPECT_EQ(list.errorLine()->geometry(), list.contentsRect());
            EXPECT_TRUE(list.errorLine()->alignment().testFlag(Qt::AlignHCenter));
            EXPECT_EQ(list.viewport()->height(), 0);
        }
        EXPECT_EQ(list.shownEmptyText(), c.emptyShown);
        EXPECT_EQ(list.busyBar()->isVisible(), c.busyShown);
    }
}

TEST_F(CardListViewTest, DamageOfTheStoreFileShowsWhatToDo)
{
    putMany(600, {{"text", QString(1000, QLatin1Char('x'))}});
    // Opened again with nothing of the file in memory, then damaged behind its back.
    const QString file = dir.filePath(QStringLiteral("store.db"));
    db.reset();
    db = std::make_unique<firestore::Firestore>(std::make_unique<firestore::EmbeddedBackend>(file));
    {
        QFile damaged(file);
        ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
        QByteArray noise(int(damaged.size() / 2), Qt::Uninitialized);
        QRandomGenerator(6).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
        damaged.seek(damaged.size() / 4 / 4096 * 4096);
        damaged.write(noise);
    }
    auto failing = new ui::LiveListModel(&page);
    ui::CardListView list(failing, lineCards(), &page);
    list.setErrorPrefix(QStringLiteral("Raporlar yüklenirken hata oluştu: "));
    list.setGeometry(0, 0, 400, 600);
    list.show();
    failing->setQuery(byRank());
    ASSERT_TRUE(QTest::qWaitFor([&] { return failing->state() == ui::LiveListModel::State::Error; },
                                kWaitMs));
    QCoreApplication::processEvents();
    const QString shown = list.errorLine()->text();
    EXPECT_TRUE(list.errorLine()->isVisible());
    EXPECT_TRUE(shown.contains(storefile::StoreDamage::message(file))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("malformed"))) << shown.toStdString();
}

TEST_F(CardListViewTest, CardsDrawWithTheirOwnTextColour)
{
    put({{"a", {{"rank", 1}}}});
    listen(byRank());
    waitForRows(1);
    auto card = static_cast<LineCard *>(view->cardAt(0));
    ASSERT_NE(card, nullptr);
    QPalette palette = card->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 255, 0));
    palette.setColor(QPalette::Text, QColor(255, 0, 255));
    card->setPalette(palette);
    card->setText(QStringLiteral("████"));
    const QImage picture = card->grab().toImage();
    int green = 0;
    int magenta = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            green += c == QColor(0, 255, 0) ? 1 : 0;
            magenta += c == QColor(255, 0, 255) ? 1 : 0;
        }
    }
    EXPECT_GT(green, 20);
    EXPECT_EQ(magenta, 0);
}

TEST_F(CardListViewTest, LoadMoreRowAddsAPage)
{
    putMany(25);
    model->setPageSize(10);
    listen(byRank());
    waitForRows(10);
    view->scrollToRow(9);
    QPushButton *more = view->loadMoreButton();
    ASSERT_TRUE(more->isVisible());
    const QWidget *last = view->cardAt(9);
    ASSERT_NE(last, nullptr);
    EXPECT_GT(more->y(), last->geometry().bottom());

    QTest::mouseClick(more, Qt::LeftButton);
    waitForRows(20);
    EXPECT_TRUE(more->isVisibleTo(view));
    QTest::mouseClick(more, Qt::LeftButton);
    waitForRows(25);
    EXPECT_FALSE(more->isVisibleTo(view));
}

TEST_F(CardListViewTest, ListReadByScrollingDrawsTheFirstPageAndReachesTheEnd)
{
    putMany(200);
    model->setPageSize(30);
    view->setLoadsOnScroll(true);
    listen(byRank());
    waitForRows(30);
    // The first page fills more than the view: its cards are drawn, no more is read yet.
    ASSERT_FALSE(view->cards().isEmpty());
    EXPECT_EQ(static_cast<LineCard *>(view->cards().first())->id, model->idAt(0));
    EXPECT_FALSE(view->loadMoreButton()->isVisibleTo(view));

    // Each time the last rows come into view, the next page follows, up to the whole.
    QStringList seen;
    while (model->rowCount() < 200) {
        const int rows = model->rowCount();
        view->scrollToRow(rows - 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount() > rows; }, kWaitMs)) << rows;
        EXPECT_FALSE(view->loadMoreButton()->isVisibleTo(view));
    }
    EXPECT_FALSE(model->canLoadMore());
    for (int row = 0; row < 200; ++row)
        seen.append(model->idAt(row));
    QStringList expected;
    for (const firestore::DocumentSnapshot &doc : fresh(byRank()))
        expected.append(doc.id());
    EXPECT_EQ(seen, expected);
}

TEST_F(CardListViewTest, ListReadByScrollingWhoseFilterShowsFewReadsOnBusyNotEmpty)
{
    putMany(1000);
    model->setPageSize(20);
    view->setLoadsOnScroll(true);
    model->setFilter([](const DocumentSnapshot &doc) { return doc.get("rank").toInt() == 990; });
    // After every page read that showed nothing: busy, never "empty", while more may follow.
    int deliveries = 0;
    bool emptyWhileReading = false;
    QObject::connect(model, &ui::LiveListModel::delivered, view, [&] {
        ++deliveries;
        view->layoutCards();
        if (model->canLoadMore() && model->rowCount() == 0) {
            emptyWhileReading = emptyWhileReading || view->isEmptyShown()
                                || !view->busyBar()->isVisibleTo(view);
        }
    });
    listen(byRank());
    waitForRows(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->canLoadMore(); }, kWaitMs));
    EXPECT_FALSE(emptyWhileReading);
    EXPECT_FALSE(view->isEmptyShown());
    EXPECT_FALSE(view->busyBar()->isVisibleTo(view));
    EXPECT_EQ(static_cast<LineCard *>(view->cards().value(0))->id, "d00990");
    // Pages grow with what the filter leaves out: a few reads, not one per 20 documents.
    EXPECT_LE(deliveries, 10);
}

TEST_F(CardListViewTest, OneIdUnderTwoParentsIsTwoRowsWithACardEach)
{
    const QString group = QStringLiteral("notes");
    await(db->doc(QStringLiteral("posts/a/notes/same")).set({{"rank", 1}}));
    await(db->doc(QStringLiteral("posts/b/notes/same")).set({{"rank", 2}}));
    await(db->doc(QStringLiteral("posts/b/notes/other")).set({{"rank", 3}}));
    listen(db->collectionGroup(group).orderBy(QStringLiteral("rank")));
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->idAt(0), QStringLiteral("same"));
    EXPECT_EQ(model->idAt(1), QStringLiteral("same"));
    EXPECT_EQ(model->keyAt(0), QStringLiteral("posts/a/notes/same"));
    EXPECT_EQ(model->keyAt(1), QStringLiteral("posts/b/notes/same"));
    ASSERT_TRUE(view->cardAt(0) && view->cardAt(1));
    EXPECT_NE(view->cardAt(0), view->cardAt(1));
    EXPECT_EQ(view->cards().size(), 3);

    // One of the two goes: the other stays with its card.
    QWidget *staying = view->cardAt(1);
    await(db->doc(QStringLiteral("posts/a/notes/same")).remove());
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount() == 2; }, kWaitMs));
    EXPECT_EQ(model->keyAt(0), QStringLiteral("posts/b/notes/same"));
    EXPECT_EQ(model->rowOfKey(QStringLiteral("posts/b/notes/other")), 1);
    EXPECT_EQ(view->cardAt(0), staying);
}

/// The cards in view as rows of the grid: each inner list holds the cards of one row, left
/// to right. Checks that the rows follow the model's order row-major, that the cards of a
/// row share its top, its height (`height`, or else the tallest card's) and the width,
/// stand `kSpacing` apart and fill the view's width, and that the rows are stacked
/// `kSpacing` apart.
QList<QList<LineCard *>> gridRows(ui::CardListView *view, ui::LiveListModel *model, int columns,
                                  int height = 0)
{
    QList<QList<LineCard *>> rows;
    const QList<QWidget *> cards = view->cards();
    for (QWidget *widget : cards) {
        auto card = static_cast<LineCard *>(widget);
        const int row = view->rowOf(card);
        EXPECT_EQ(card->id, model->idAt(row));
        if (rows.isEmpty() || row % columns == 0)
            rows.append(QList<LineCard *>());
        EXPECT_EQ(row % columns, rows.last().size()) << card->id.toStdString();
        rows.last().append(card);
    }
    const int viewWidth = view->viewport()->width();
    for (int i = 0; i < rows.size(); ++i) {
        const QList<LineCard *> &line = rows.at(i);
        int tallest = height;
        for (LineCard *card : line)
            tallest = height > 0 ? height : qMax(tallest, card->sizeHint().height());
        for (int column = 0; column < line.size(); ++column) {
            const QRect box = line.at(column)->geometry();
            EXPECT_EQ(box.top(), line.first()->y());
            EXPECT_EQ(box.height(), tallest);
            EXPECT_EQ(box.width(), line.first()->width());
            EXPECT_EQ(box.left(), column * (box.width() + kSpacing));
        }
        if (line.size() == columns) // a full row reaches the right edge, but for rounding
            EXPECT_NEAR(line.last()->geometry().right(), viewWidth - 1, columns);
        if (i > 0) {
            EXPECT_EQ(line.first()->y(), rows.at(i - 1).first()->geometry().bottom() + 1 + kSpacing);
        }
    }
    return rows;
}

TEST_F(CardListViewTest, GridPlacesAlignedRowsOfAsManyCardsAsFit)
{
    // Heights of 1 to 4 lines, so that the cards of a row differ.
    for (int first = 0; first < 600; first += 300) {
        QList<QPair<QString, Map>> docs;
        for (int i = first; i < first + 300; ++i)
            docs.append({QStringLiteral("d%1").arg(i, 5, 10, QLatin1Char('0')),
                         {{"rank", i}, {"lines", 1 + (i * 7) % 4}}});
        put(docs);
    }
    listen(byRank());
    waitForRows(600);
    view->setColumns(300, 3);

    const struct
    {
        int width;
        int columns;
    } cases[] = {{1000, 3}, {2000, 3}, {700, 2}, {500, 1}, {1000, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        // The row in view before the resize stays in view.
        view->scrollToRow(301);
        const int anchor = view->rowOf(view->cards().first());
        view->resize(c.width, 600);
        view->layoutCards();
        EXPECT_EQ(view->columnCount(), c.columns);
        if (c.columns > 1)
            EXPECT_NE(view->cardAt(anchor), nullptr);
        if (c.columns == 1) {
            shownIds();
            continue;
        }
        const QList<QList<LineCard *>> rows = gridRows(view, model, c.columns);
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_LE(rows.size(), 600 / 30 + 1);
        EXPECT_LE(rows.first().first()->y(), 0);
        EXPECT_GE(rows.last().first()->geometry().bottom() + kSpacing,
                  view->viewport()->height() - 1);
    }

    // The end of the list: a last row with fewer cards than columns.
    view->scrollToRow(599);
    const QList<QList<LineCard *>> rows = gridRows(view, model, 3);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.last().size(), 600 % 3 == 0 ? 3 : 600 % 3);
    EXPECT_EQ(rows.last().last()->id, "d00599");

    // A card that grows makes its whole row taller; it keeps its card.
    LineCard *grown = static_cast<LineCard *>(view->cardAt(597));
    ASSERT_NE(grown, nullptr);
    update("d00597", {{"lines", 9}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return grown->sizeHint().height() == 180; }, kWaitMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->cardAt(597), grown);
    EXPECT_EQ(view->cardAt(598)->height(), 180);
    gridRows(view, model, 3);
}

TEST_F(CardListViewTest, GridOfTenThousandRowsMakesCardsOnlyForTheRowsInView)
{
    putMany(10000);
    view->resize(1000, 600);
    view->setColumns(300, 3);
    view->setCardAspectRatio(1.6);
    listen(byRank());
    waitForRows(10000);
    ASSERT_EQ(view->columnCount(), 3);

    // Every card is 1.6 times as wide as high, so the list's height is known without
    // any card: 3,334 rows of cards.
    const QList<QWidget *> top = view->cards();
    ASSERT_FALSE(top.isEmpty());
    const int cardHeight = qRound(top.first()->width() / 1.6);
    EXPECT_EQ(top.first()->height(), cardHeight);
    EXPECT_EQ(view->verticalScrollBar()->maximum(),
              3334 * (cardHeight + kSpacing) - kSpacing - view->viewport()->height());
    const int inView = 3 * (600 / (cardHeight + kSpacing) + 2);
    EXPECT_LE(top.size(), inView);

    for (int row : {5000, 9999, 10, 7001}) {
        view->scrollToRow(row);
        ASSERT_NE(view->cardAt(row), nullptr) << row;
        EXPECT_LE(view->cards().size(), inView);
        gridRows(view, model, 3, cardHeight);
    }

    // Scrolling through the list a page at a time stays within a frame per step.
    QScrollBar *bar = view->verticalScrollBar();
    bar->setValue(0);
    QElapsedTimer clock;
    clock.start();
    int steps = 0;
    for (int value = 0; value < bar->maximum(); value += 4 * view->viewport()->height()) {
        bar->setValue(value);
        EXPECT_LE(view->cards().size(), inView);
        ++steps;
    }
    EXPECT_LT(clock.elapsed(), steps * 16);
    // Cards scrolled out of view serve the rows coming in: never more cards than two
    // views hold.
    EXPECT_LE(made, 2 * inView);
    int cardWidgets = 0;
    for (QWidget *child : view->viewport()->findChildren<QWidget *>())
        cardWidgets += dynamic_cast<LineCard *>(child) ? 1 : 0;
    EXPECT_EQ(cardWidgets, made);
}

/// A database that answers a listener only when the test says so: one that cannot be
/// reached, then comes back.
class HeldBackend : public firestore::FirestoreBackend
{
public:
    QCoro::Task<DocumentSnapshot> getDocument(QString) override { throw unreachable(); }
    QCoro::Task<firestore::QuerySnapshot> runQuery(firestore::QueryDefinition) override
    {
        throw unreachable();
    }
    QCoro::Task<qint64> runCount(firestore::QueryDefinition) override { throw unreachable(); }
    QCoro::Task<void> commit(QList<firestore::Write>) override { throw unreachable(); }
    int listenDocument(const QString &, firestore::DocumentCallback,
                       firestore::ErrorCallback) override
    {
        return ++m_lastId;
    }
    int listenQuery(const firestore::QueryDefinition &, firestore::QueryCallback onNext,
                    firestore::ErrorCallback) override
    {
        m_held.insert(++m_lastId, onNext);
        return m_lastId;
    }
    void removeListener(int id) override { m_held.remove(id); }

    /// The connection to the database lost (false) or back (true).
    void reach(bool reachable) { setReachable(reachable); }

    /// Answers every held listener with `docs`.
    void answer(const QList<DocumentSnapshot> &docs)
    {
        for (const firestore::QueryCallback &onNext : std::as_const(m_held))
            onNext(firestore::QuerySnapshot(docs));
    }

private:
    static firestore::FirestoreException unreachable()
    {
        return firestore::FirestoreException(QStringLiteral("unavailable"), QStringLiteral("-"));
    }

    QHash<int, firestore::QueryCallback> m_held;
    int m_lastId = 0;
};

/// A shown list of notes on a held backend, saying that it waits after 300 ms.
struct WaitingList
{
    WaitingList()
    {
        page.resize(400, 300);
        model->setWaitingDelay(300);
        view->resize(page.size());
        page.show();
        model->setQuery(db.collection(QStringLiteral("notes")));
    }

    HeldBackend *backend = new HeldBackend;
    firestore::Firestore db{std::unique_ptr<firestore::FirestoreBackend>(backend)};
    QWidget page;
    ui::LiveListModel *model = new ui::LiveListModel(&page);
    ui::CardListView *view = new ui::CardListView(model, lineCards(), &page);
};

// A list whose first answer is long in coming says that it waits for the database, and
// shows the rows once they come, without being opened again.
TEST(CardListWaiting, AListSaysItWaitsForTheDatabaseUntilItsFirstAnswer)
{
    WaitingList list;
    HeldBackend *backend = list.backend;
    ui::LiveListModel *model = list.model;
    ui::CardListView *view = list.view;
    EXPECT_FALSE(model->isWaitingForDatabase());

    ASSERT_TRUE(waitFor([&] { return view->waitingLine()->isVisible(); }));
    EXPECT_TRUE(model->isWaitingForDatabase());
    EXPECT_EQ(view->waitingLine()->text(), QStringLiteral("Veritabanının yanıtı bekleniyor…"));
    EXPECT_TRUE(view->busyBar()->isVisible());

    backend->answer({DocumentSnapshot(QStringLiteral("notes/n1"), true,
                                      {{QStringLiteral("text"), QStringLiteral("geldi")}})});
    ASSERT_TRUE(waitFor([&] { return !view->waitingLine()->isVisible(); }));
    EXPECT_FALSE(model->isWaitingForDatabase());
    EXPECT_EQ(model->state(), ui::LiveListModel::State::Ready);
    EXPECT_EQ(model->rowCount(), 1);
}

// Shown rows whose database goes out of reach stay readable under the same line, and the
// line goes when the database is back; a short blip says nothing.
TEST(CardListWaiting, ShownRowsSayTheyWaitWhileTheDatabaseIsOutOfReach)
{
    WaitingList list;
    HeldBackend *backend = list.backend;
    ui::LiveListModel *model = list.model;
    ui::CardListView *view = list.view;
    backend->answer({DocumentSnapshot(QStringLiteral("notes/n1"), true,
                                      {{QStringLiteral("text"), QStringLiteral("ilk")}})});
    ASSERT_TRUE(waitFor([&] { return model->state() == ui::LiveListModel::State::Ready; }));
    EXPECT_FALSE(view->waitingLine()->isVisible());

    // Lost and back before the delay: the list never said it waits.
    QSignalSpy waitingChanges(model, &ui::LiveListModel::waitingChanged);
    backend->reach(false);
    backend->reach(true);

    backend->reach(false);
    ASSERT_TRUE(waitFor([&] { return view->waitingLine()->isVisible(); }));
    EXPECT_EQ(waitingChanges.size(), 1);
    EXPECT_TRUE(model->isWaitingForDatabase());
    EXPECT_EQ(view->waitingLine()->text(), QStringLiteral("Veritabanının yanıtı bekleniyor…"));
    EXPECT_TRUE(view->busyBar()->isVisible());
    EXPECT_EQ(model->rowCount(), 1);

    backend->reach(true);
    ASSERT_TRUE(waitFor([&] { return !view->waitingLine()->isVisible(); }));
    EXPECT_FALSE(model->isWaitingForDatabase());
    EXPECT_FALSE(view->busyBar()->isVisible());
    EXPECT_EQ(model->rowCount(), 1);
}

} // namespace
} // namespace veltora::test
