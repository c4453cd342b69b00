/*
 * Shows the rows of a LiveListModel as card widgets, but only for rows in view. Cards are made by
 * the binder, rebound when their row's data changes, and parked in a spare pool when they leave
 * the view. Every row has a height in m_heights (-1 while unmeasured, then estimated by the
 * average of measured ones) and a top in m_tops, so the scroll range covers the whole list. Model
 * signals mark heights unknown and cards stale, then schedule a layout. layoutCards runs up to
 * three single-column or grid passes; each updates the error, busy and empty overlays, places the
 * scroll bar to keep an anchor row at its offset, places and measures the visible cards, and may
 * ask the model to load more. The list can also scroll with an enclosing page, taking the height
 * of its rows.
 */
#include "app/ui/card_list_view.h"

#include "app/ui/live_list_model.h"
#include "app/ui/theme.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace veltora::ui {

using firestore::DocumentSnapshot;

namespace {

// Height given to unmeasured rows until at least one row has been measured.
constexpr int kFirstEstimate = 120;
// Vertical gap between the last card and the load-more button.
constexpr int kLoadMoreGap = 12;

/// The height of a list on a page while it shows no rows: room for its empty text or error.
constexpr int kBarePageListHeight = 160;

} // namespace

CardListView::CardListView(LiveListModel *model, CardBinder binder, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_model(model)
    , m_binder(std::move(binder))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(40);
    // Cards sit on the page as if there were no scroll area: the page's background
    // role, so that their labels draw with the window text colour they were given.
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(false);
    // The current index is set when a card is pressed (see eventFilter).
    m_selection = new QItemSelectionModel(m_model, this);

    m_errorPrefix = QStringLiteral("⚠️ Liste güncellenemedi: ");
    // The error line is a child of the scroll area itself, not of the viewport; updateStates sets
    // viewport margins so that it stands above the cards rather than over them.
    m_errorLine = new QLabel(this);
    m_errorLine->setObjectName(QStringLiteral("listError"));
    m_errorLine->setTextFormat(Qt::PlainText);
    m_errorLine->setWordWrap(true);
    m_errorLine->setContentsMargins(12, 8, 12, 8);
    QPalette errorPalette = m_errorLine->palette();
    errorPalette.setColor(QPalette::WindowText, Theme::red());
    m_errorLine->setPalette(errorPalette);
    m_errorLine->hide();

    m_busy = new QProgressBar(viewport());
    // A 0..0 range makes the bar an indeterminate busy indicator.
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setFixedHeight(4);
    m_busy->hide();

    m_waiting = new QLabel(QStringLiteral("Veritabanının yanıtı bekleniyor…"), viewport());
    m_waiting->setObjectName(QStringLiteral("listWaiting"));
    m_waiting->setTextFormat(Qt::PlainText);
    m_waiting->setWordWrap(true);
    m_waiting->setAlignment(Qt::AlignCenter);
    m_waiting->setContentsMargins(12, 12, 12, 12);
    QPalette waitingPalette = m_waiting->palette();
    waitingPalette.setColor(QPalette::WindowText, Theme::textSecondary());
    m_waiting->setPalette(waitingPalette);
    // Filled so that the line hides any rows drawn underneath it.
    m_waiting->setAutoFillBackground(true);
    m_waiting->hide();

    m_empty = new QLabel(viewport());
    m_empty->setObjectName(QStringLiteral("listEmpty"));
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setWordWrap(true);
    m_empty->setAlignment(Qt::AlignCenter);
    QPalette emptyPalette = m_empty->palette();
    emptyPalette.setColor(QPalette::WindowText, Theme::textTertiary());
    m_empty->setPalette(emptyPalette);
    m_empty->hide();

    m_loadMore = new QPushButton(QStringLiteral("Daha Fazla Yükle"), viewport());
    m_loadMore->setObjectName(QStringLiteral("loadMore"));
    m_loadMore->setCursor(Qt::PointingHandCursor);
    m_loadMore->hide();
    connect(m_loadMore, &QPushButton::clicked, m_model, &LiveListModel::loadMore);

    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                // Inserted rows start unmeasured, which keeps m_heights the same length as the
                // model and aligned with its rows.
                m_heights.insert(first, last - first + 1, -1);
                scheduleLayout();
            });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int last) {
                m_heights.remove(first, last - first + 1);
                scheduleLayout();
            });
    connect(m_model, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex &, int start, int end, const QModelIndex &, int row) {
                const QList<int> moved = m_heights.mid(start, end - start + 1);
                m_heights.remove(start, moved.size());
                // row counts positions before the moved rows are taken out, so when it lies below
                // them it shrinks by their number. Example: rows 2 and 3 moved to 6 land at 4 and
                // 5.
                const int to = row > start ? row - int(moved.size()) : row;
                for (int i = 0; i < moved.size(); ++i)
                    m_heights.insert(to + i, moved.at(i));
                scheduleLayout();
            });
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
                    // Changed data may change a card's height and content: the height becomes
                    // unknown and the row's id is marked stale, so the next pass rebinds and
                    // remeasures its card.
                    m_heights[row] = -1;
                    m_stale.insert(m_model->keyAt(row));
                }
                scheduleLayout();
            });
    // After a reset or a layout change, no stored height or binding can be trusted: every height
    // becomes unknown and every card on screen is rebound.
    const auto everything = [this] {
        resetHeights();
        for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it)
            m_stale.insert(it.key());
        scheduleLayout();
    };
    connect(m_model, &QAbstractItemModel::modelReset, this, everything);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, everything);
    // New rows are laid out before the event loop paints again.
    connect(m_model, &LiveListModel::rowsApplied, this, &CardListView::layoutCards);
    connect(m_model, &LiveListModel::delivered, this, &CardListView::layoutCards);
    connect(m_model, &LiveListModel::stateChanged, this, &CardListView::scheduleLayout);
    connect(m_model, &LiveListModel::waitingChanged, this, &CardListView::scheduleLayout);

    resetHeights();
    scheduleLayout();
}

CardListView::~CardListView() = default;

void CardListView::setSpacing(int pixels)
{
    m_spacing = pixels;
    scheduleLayout();
}

void CardListView::setContentMargins(const QMargins &margins)
{
    m_margins = margins;
    // The card width depends on the margins; -1 makes the next pass see a new width and remeasure
    // every row.
    m_measuredWidth = -1;
    scheduleLayout();
}

void CardListView::setEmptyText(const QString &text)
{
    m_emptyText = text;
    m_empty->setText(text);
    // A list laid out before it had a text shows its empty state only from now on.
    updateStates();
}

void CardListView::setErrorPrefix(const QString &prefix)
{
    m_errorPrefix = prefix;
    updateStates();
}

void CardListView::setErrorView(ErrorView view)
{
    m_errorView = view;
    m_errorLine->setAlignment(view == ErrorView::InPlace ? Qt::AlignCenter
                                                         : Qt::AlignLeft | Qt::AlignVCenter);
    updateStates();
}

void CardListView::setEmptyWhileLoading(bool emptyWhileLoading)
{
    m_emptyWhileLoading = emptyWhileLoading;
    updateStates();
}

void CardListView::setEmptyWidget(QWidget *widget)
{
    // The previous widget is deleted, and the new one is parented to the viewport, which takes
    // ownership of it.
    delete m_emptyWidget;
    m_emptyWidget = widget;
    if (widget) {
        widget->setParent(viewport());
        widget->hide();
    }
    updateStates();
}

QString CardListView::shownEmptyText() const
{
    // isVisibleTo(this) answers as if the view were shown, so the result holds while the view or
    // its window is hidden.
    return m_empty->isVisibleTo(this) ? m_emptyText : QString();
}

bool CardListView::isEmptyShown() const
{
    return m_empty->isVisibleTo(this) || (m_emptyWidget && m_emptyWidget->isVisibleTo(this));
}

QList<QWidget *> CardListView::cards() const
{
    // m_cards is a hash keyed by document id and holds no order, so cards are sorted by their
    // model row.
    QList<QPair<int, QWidget *>> byRow;
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it)
        byRow.append({m_model->rowOfKey(it.key()), it.value()});
    std::sort(byRow.begin(), byRow.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<QWidget *> cards;
    for (const auto &entry : byRow)
        cards.append(entry.second);
    return cards;
}

QWidget *CardListView::cardAt(int row) const
{
    if (row < 0 || row >= m_model->rowCount())
        return nullptr;
    // Only rows in view have a card; any other row gives null.
    return m_cards.value(m_model->keyAt(row));
}

int CardListView::rowOf(const QWidget *card) const
{
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
        if (it.value() == card)
            return m_model->rowOfKey(it.key());
    }
    return -1;
}

void CardListView::scrollToRow(int row)
{
    // A pending layout runs first, so m_tops matches the model's current rows.
    if (m_layoutPending)
        layoutCards();
    if (row < 0 || row >= m_tops.size())
        return;
    const qint64 top = m_tops.at(row);
    if (m_page) {
        // The page scrolls: the row's middle is brought into the page's view.
        const int half = heightOf(row) / 2;
        // In page mode the list does not scroll itself: the row's middle is mapped into page
        // coordinates and ensureVisible keeps half the row's height around it, which shows the
        // whole row when it fits.
        const QPoint at = viewport()->mapTo(m_page->widget(), QPoint(0, int(top) + half));
        m_page->ensureVisible(at.x(), at.y(), 0, half);
        return;
    }
    QScrollBar *bar = verticalScrollBar();
    const bool inView = top >= bar->value()
                        && top + heightOf(row) <= bar->value() + viewport()->height();
    if (inView)
        return;
    // Heights of rows never shown are estimates: the row itself is the fixed point.
    m_anchorRow = row;
    m_anchorId = m_model->keyAt(row);
    m_anchorOffset = 0;
    layoutCards();
}

void CardListView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A scroll bar that comes or goes while the cards are placed resizes the view.
    if (m_inLayout)
        scheduleLayout();
    else
        layoutCards();
}

void CardListView::scrollContentsBy(int, int)
{
    // layoutPass sets the bar's range and value itself; reacting to that would start the layout
    // again and move the anchor.
    if (m_placing)
        return;
    const QScrollBar *bar = verticalScrollBar();
    // Within 4 pixels of the maximum counts as the bottom, so a list that starts at its bottom
    // keeps following new rows.
    m_followsBottom = bar->value() >= bar->maximum() - 4;
    rememberAnchor();
    layoutCards();
}

void CardListView::setStartsAtBottom(bool atBottom)
{
    m_startsAtBottom = atBottom;
    m_followsBottom = true;
    scheduleLayout();
}

void CardListView::setScrollsWithPage(QScrollArea *page)
{
    m_page = page;
    // The page's bar does the scrolling: the list's own bar is off, its height is fixed by
    // layoutPass to the height of its rows, and it keeps one column.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_maximumColumns = 1;
    // Scrolling the page changes which rows fall in its view, so cards are placed again.
    connect(page->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &CardListView::scheduleLayout);
    page->viewport()->installEventFilter(this);
    scheduleLayout();
}

bool CardListView::viewportEvent(QEvent *event)
{
    const bool handled = QAbstractScrollArea::viewportEvent(event);
    // contentShown is emitted once, after the first paint that is neither loading nor busy.
    if (event->type() == QEvent::Paint && !m_contentShown
        && m_model->state() != LiveListModel::State::Loading && !m_busy->isVisible()) {
        // Told once the paint is done, so that what starts then does not hold it up.
        m_contentShown = true;
        QMetaObject::invokeMethod(this, &CardListView::contentShown, Qt::QueuedConnection);
    }
    return handled;
}

bool CardListView::eventFilter(QObject *watched, QEvent *event)
{
    if (m_page && watched == m_page->viewport() && event->type() == QEvent::Resize)
        scheduleLayout();
    if (event->type() == QEvent::MouseButtonPress) {
        // Each card gets this filter when created; any other watched object maps to row -1 and
        // selects nothing.
        const int row = rowOf(qobject_cast<QWidget *>(watched));
        if (row >= 0) {
            m_selection->setCurrentIndex(m_model->index(row), QItemSelectionModel::ClearAndSelect);
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void CardListView::scheduleLayout()
{
    // Requests made before the event loop turns are merged into one layout.
    if (m_layoutPending)
        return;
    m_layoutPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A layout that ran meanwhile clears m_layoutPending, and the queued call then does
            // nothing.
            if (m_layoutPending)
                layoutCards();
        },
        Qt::QueuedConnection);
}

void CardListView::resetHeights()
{
    m_heights = QList<int>(m_model->rowCount(), -1);
}

int CardListView::cardWidth() const
{
    // Never below 1, so heights are never asked for a zero or negative width.
    return qMax(1, viewport()->width() - m_margins.left() - m_margins.right());
}

int CardListView::heightOf(int row) const
{
    const int known = m_heights.at(row);
    if (known >= 0)
        return known;
    // Unknown heights take the mean of measured ones: rows measured at 100 and 140 make every
    // unmeasured row 120.
    return m_knownCount > 0 ? int(m_knownSum / m_knownCount) : kFirstEstimate;
}

int CardListView::measure(QWidget *card, const DocumentSnapshot &doc) const
{
    if (m_binder.heightFor)
        return m_binder.heightFor(doc, cardWidth());
    if (card->hasHeightForWidth())
        return card->heightForWidth(cardWidth());
    return card->sizeHint().height();
}

void CardListView::rebuildOffsets()
{
    // With a binder that measures from the document alone, every row is measured up front and
    // nothing is estimated.
    if (m_binder.heightFor) {
        for (int row = 0; row < m_heights.size(); ++row) {
            if (m_heights.at(row) < 0)
                m_heights[row] = m_binder.heightFor(m_model->snapshotAt(row), cardWidth());
        }
    }
    m_knownCount = 0;
    m_knownSum = 0;
    for (int height : std::as_const(m_heights)) {
        if (height >= 0) {
            ++m_knownCount;
            m_knownSum += height;
        }
    }
    m_tops.resize(m_heights.size());
    // Each row starts below the previous row plus the spacing. With a top margin of 8, heights 100
    // and 120 and spacing 10, the tops are 8 and 118.
    qint64 top = m_margins.top();
    for (int row = 0; row < m_heights.size(); ++row) {
        m_tops[row] = top;
        top += heightOf(row) + m_spacing;
    }
}

void CardListView::rememberAnchor()
{
    const int value = verticalScrollBar()->value();
    // At the very top, or while m_tops is out of step with the model, no anchor is kept: the plain
    // bar value is used, so a list at its top stays at its top.
    if (value <= 0 || m_tops.isEmpty() || m_tops.size() != m_model->rowCount()) {
        m_anchorId.clear();
        return;
    }
    auto it = std::upper_bound(m_tops.cbegin(), m_tops.cend(), qint64(value));
    // upper_bound finds the first row starting below the bar value, and the row before holds it.
    // With tops 8, 118 and 248 and value 130, the anchor is row 1 at offset 12.
    const int row = qMax(0, int(it - m_tops.cbegin()) - 1);
    m_anchorRow = row;
    m_anchorId = m_model->keyAt(row);
    m_anchorOffset = int(value - m_tops.at(row));
}

void CardListView::updateStates()
{
    const LiveListModel::State state = m_model->state();
    const bool error = state == LiveListModel::State::Error;
    // Line and InPlace show the error text. Busy shows the busy bar instead, and EmptyState the
    // empty text.
    const bool failed = error
                        && (m_errorView == ErrorView::Line || m_errorView == ErrorView::InPlace);
    if (failed)
        m_errorLine->setText(m_errorPrefix + m_model->errorText());
    m_errorLine->setVisible(failed);
    const QRect frame = contentsRect();
    // In the list's place: the text takes the whole frame and the cards none of it.
    const bool inPlace = failed && m_errorView == ErrorView::InPlace;
    const int errorHeight = !failed   ? 0
                            : inPlace ? frame.height()
                                      : m_errorLine->heightForWidth(frame.width());
    m_errorLine->setGeometry(frame.left(), frame.top(), frame.width(), errorHeight);
    // The viewport starts below the error line; InPlace gives the line the whole frame, so no
    // cards show.
    setViewportMargins(0, errorHeight, 0, 0);

    // A list read by scrolling whose filter showed none of the rows read so far reads on:
    // busy, not empty yet.
    const bool readingOn = m_loadsOnScroll && state == LiveListModel::State::Ready
                           && m_model->rowCount() == 0 && m_model->canLoadMore();
    // Shown rows whose database cannot be reached are waited on as a first answer is.
    const bool lost = state != LiveListModel::State::Loading && m_model->isWaitingForDatabase();
    // The busy bar shows while loading (unless the empty state stands in for it), for errors shown
    // as busy, while reading on for a filter, and while shown rows wait for the database.
    m_busy->setVisible((state == LiveListModel::State::Loading && !m_emptyWhileLoading)
                       || (error && m_errorView == ErrorView::Busy) || readingOn || lost);
    m_busy->setGeometry(0, 0, viewport()->width(), m_busy->height());
    // Rows kept from before stay readable: the line stands over the top of the list.
    m_waiting->setVisible(m_busy->isVisible() && m_model->isWaitingForDatabase());
    m_waiting->setGeometry(0, m_busy->height(), viewport()->width(),
                           m_waiting->heightForWidth(viewport()->width()));
    if (m_waiting->isVisible())
        m_waiting->raise();

    // The empty state appears only after an answer (or an error shown as empty, or loading shown
    // as empty), not while the first answer is still awaited.
    const bool settled = (state == LiveListModel::State::Ready && !readingOn)
                         || (error && m_errorView == ErrorView::EmptyState)
                         || (state == LiveListModel::State::Loading && m_emptyWhileLoading);
    const bool empty = settled && m_model->rowCount() == 0;
    const QRect emptyArea = viewport()->rect().marginsRemoved(m_margins);
    if (m_emptyWidget) {
        m_emptyWidget->setVisible(empty);
        // At the top of the list, as tall as it wants to be.
        const int height = m_emptyWidget->hasHeightForWidth()
                               ? m_emptyWidget->heightForWidth(emptyArea.width())
                               : m_emptyWidget->sizeHint().height();
        m_emptyWidget->setGeometry(emptyArea.left(), emptyArea.top(), emptyArea.width(), height);
    }
    // The text label stands in only when there is no empty widget and there is a text to show.
    m_empty->setVisible(empty && !m_emptyWidget && !m_emptyText.isEmpty());
    m_empty->setGeometry(emptyArea.marginsRemoved(QMargins(24, 24, 24, 24)));
    // The button is only for lists loaded by hand; lists loaded on scroll call loadMoreNearEnd
    // instead.
    m_loadMore->setVisible(!m_loadsOnScroll && state != LiveListModel::State::Loading
                           && m_model->canLoadMore());
}

void CardListView::layoutCards()
{
    // A layout requested from inside a pass is queued, not run re-entrantly.
    if (m_inLayout) {
        scheduleLayout();
        return;
    }
    // A list held at its bottom is placed again once its cards are measured.
    for (int pass = 0; pass < 3 && layoutPass(); ++pass) {
    }
    loadMoreNearEnd();
}

void CardListView::setLoadsOnScroll(bool loadsOnScroll)
{
    m_loadsOnScroll = loadsOnScroll;
    scheduleLayout();
}

void CardListView::loadMoreNearEnd()
{
    if (!m_loadsOnScroll || m_model->state() != LiveListModel::State::Ready
        || !m_model->canLoadMore())
        return;
    if (m_page) {
        // On a page the list is as tall as its rows: what is left of it below the page's view.
        const int listBottom
            = viewport()->mapTo(m_page->widget(), QPoint(0, viewport()->height())).y();
        const int viewBottom = m_page->verticalScrollBar()->value() + m_page->viewport()->height();
        // More than one view height of the list still lies below the page's view, so nothing is
        // loaded yet.
        if (listBottom - viewBottom > m_page->viewport()->height())
            return;
    } else {
        const QScrollBar *bar = verticalScrollBar();
        if (bar->maximum() - bar->value() > viewport()->height())
            return;
    }
    // After the layout under way: the next page's listener replaces the current one.
    QMetaObject::invokeMethod(
        m_model,
        [model = m_model] {
            if (model->canLoadMore())
                model->loadMore();
        },
        Qt::QueuedConnection);
}

bool CardListView::layoutPass()
{
    if (const int columns = columnCount(); columns > 1)
        return gridLayoutPass(columns);
    const QScopedValueRollback<bool> inLayout(m_inLayout, true);
    // Clearing the flag here makes the queued layout from scheduleLayout a no-op.
    m_layoutPending = false;
    updateStates();
    const int width = cardWidth();
    // A new width invalidates every height: all rows become unknown and every card shown is
    // rebound.
    if (width != m_measuredWidth) {
        m_measuredWidth = width;
        resetHeights();
        for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it)
            m_stale.insert(it.key());
    }
    rebuildOffsets();

    QScrollBar *bar = verticalScrollBar();
    const int viewHeight = viewport()->height();
    const auto contentHeight = [&] {
        qint64 end = m_tops.isEmpty() ? m_margins.top()
                                      : m_tops.last() + heightOf(int(m_tops.size()) - 1);
        if (m_loadMore->isVisibleTo(this))
            end += kLoadMoreGap + m_loadMore->sizeHint().height();
        return end + m_margins.bottom();
    };
    // m_placing hides these changes from scrollContentsBy. setRange may clamp the value, which is
    // why it is read back afterwards.
    const auto place = [&](qint64 value) {
        m_placing = true;
        bar->setPageStep(viewHeight);
        bar->setRange(0, int(qMax<qint64>(0, contentHeight() - viewHeight)));
        bar->setValue(int(value));
        m_placing = false;
    };
    qint64 value = bar->value();
    // The anchor row's new top plus its kept offset gives the bar value, so rows measured or
    // inserted above it do not move it on screen.
    if (!m_anchorId.isEmpty() && !m_page) {
        int row = m_anchorRow;
        if (row < 0 || row >= m_model->rowCount() || m_model->keyAt(row) != m_anchorId)
            row = m_model->rowOfKey(m_anchorId);
        if (row >= 0)
            value = m_tops.at(row) + m_anchorOffset;
    }
    const bool toBottom = m_startsAtBottom && m_followsBottom;
    if (toBottom)
        value = contentHeight() - viewHeight;
    place(value);
    value = bar->value();

    // A short list that starts at its bottom stands at the bottom of the view.
    qint64 shift = m_startsAtBottom ? qMax<qint64>(0, viewHeight - contentHeight()) : 0;
    // The rows from `windowTop` down for `windowHeight` pixels get cards.
    qint64 windowTop = value;
    qint64 windowHeight = viewHeight;
    if (m_page) {
        // As tall as the rows (room for the empty text or the error when there are none);
        // the part of the list in the page's view gets cards.
        const bool errorInPlace = m_errorView == ErrorView::InPlace
                                  && m_model->state() == LiveListModel::State::Error;
        const qint64 rowsHeight = errorInPlace ? 0
                                               : contentHeight() + 2 * frameWidth()
                                                     + viewportMargins().top();
        // With no rows, or when the error stands in the list's place, the list keeps 160 pixels
        // for that text.
        const qint64 least = m_model->rowCount() == 0 || errorInPlace ? kBarePageListHeight : 0;
        const int wanted = int(qBound<qint64>(least, rowsHeight, QWIDGETSIZE_MAX));
        if (height() != wanted)
            setFixedHeight(wanted);
        // Only the part of the page's view that the list reaches: what stands above the
        // list on the page takes the rest.
        const int listTop = viewport()->mapTo(m_page->widget(), QPoint(0, 0)).y();
        // The page's scroll position in list coordinates. With the list at 300 on the page, a page
        // value of 500 and a page view of 400, rows 200 to 600 get cards; at a page value of 100
        // only rows 0 to 200 do.
        const qint64 viewTop = m_page->verticalScrollBar()->value() - listTop;
        windowTop = qMax<qint64>(0, viewTop);
        windowHeight = qMax<qint64>(0, viewTop + m_page->viewport()->height() - windowTop);
        shift = value; // the list itself never scrolls: rows stand at their tops
    }

    // The rows in view get cards: their own when they had one, else a spare one.
    QHash<QString, QWidget *> placed;
    bool heightsChanged = false;
    const int rows = m_model->rowCount();
    // The row whose span holds windowTop, found like the anchor in rememberAnchor.
    int row = int(std::upper_bound(m_tops.cbegin(), m_tops.cend(), windowTop) - m_tops.cbegin())
              - 1;
    row = qMax(0, row);
    qint64 top = row < rows ? m_tops.at(row) : 0;
    for (; row < rows && top < windowTop + windowHeight; ++row) {
        const DocumentSnapshot &doc = m_model->snapshotAt(row);
        const QString id = m_model->keyAt(row);
        // Taking cards out of m_cards leaves in it only those whose rows are no longer in view.
        QWidget *card = m_cards.take(id);
        // A card is fresh when the row had none or its data changed. A spare card still shows
        // another row, so it is fresh too and gets bound.
        const bool fresh = !card || m_stale.contains(id);
        if (!card && !m_spare.isEmpty())
            card = m_spare.takeLast();
        if (!card) {
            card = m_binder.create(viewport());
            // The filter lets a press on the card select its row.
            card->installEventFilter(this);
        }
        if (fresh) {
            m_binder.bind(card, doc);
            m_stale.remove(id);
        }
        // Only fresh cards and unknown heights are measured; a measured height that differs from
        // the stored one calls for new offsets.
        if (fresh || m_heights.at(row) < 0) {
            const int height = measure(card, doc);
            heightsChanged = heightsChanged || height != m_heights.at(row);
            m_heights[row] = height;
        }
        // Cards are drawn at their top in content coordinates minus the bar value, plus the bottom
        // shift or, on a page, the bar value again.
        card->setGeometry(m_margins.left(), int(top - value + shift), width, m_heights.at(row));
        card->show();
        placed.insert(id, card);
        top += m_heights.at(row) + m_spacing;
    }
    // Cards left over are hidden and kept as spares for later rows, never deleted.
    for (QWidget *card : std::as_const(m_cards)) {
        card->hide();
        m_spare.append(card);
    }
    m_cards = placed;
    // Each stale id has been rebound or is out of view; an out-of-view row gets a fresh card when
    // it returns.
    m_stale.clear();

    if (heightsChanged) {
        // Measured cards shift the rows below them; the first row in view stays put.
        rebuildOffsets();
        place(value);
        // On a page the list's height follows the measured rows in another pass.
        if (m_page)
            return true;
    }
    if (m_loadMore->isVisibleTo(this)) {
        const qint64 end = m_tops.isEmpty() ? m_margins.top()
                                            : m_tops.last() + heightOf(int(m_tops.size()) - 1);
        const QSize hint = m_loadMore->sizeHint();
        m_loadMore->setGeometry(m_margins.left() + (width - hint.width()) / 2,
                                int(end + kLoadMoreGap - bar->value()), hint.width(),
                                hint.height());
    }
    rememberAnchor();
    // A list held at its bottom needs another pass when heights just changed or the bar did not
    // reach its maximum.
    return toBottom && (heightsChanged || bar->value() != bar->maximum());
}

void CardListView::setColumns(int minimumCardWidth, int maximumColumns)
{
    m_minimumCardWidth = qMax(1, minimumCardWidth);
    m_maximumColumns = qMax(1, maximumColumns);
    scheduleLayout();
}

int CardListView::columnCount() const
{
    if (m_maximumColumns <= 1)
        return 1;
    const int available = viewport()->width() - m_margins.left() - m_margins.right();
    // Columns of at least the minimum width, with spacing between them. Example: 1000 pixels,
    // spacing 20 and a minimum of 300 give (1020) / 320 = 3, capped by m_maximumColumns.
    const int fit = (available + m_spacing) / (m_minimumCardWidth + m_spacing);
    return qBound(1, fit, m_maximumColumns);
}

void CardListView::setCardAspectRatio(qreal widthPerHeight)
{
    m_aspectRatio = qMax<qreal>(0, widthPerHeight);
    m_measuredWidth = -1;
    scheduleLayout();
}

int CardListView::gridCardWidth(int columns) const
{
    const int available = viewport()->width() - m_margins.left() - m_margins.right();
    // Example: 1000 pixels in 3 columns with spacing 20 give (1000 - 40) / 3 = 320.
    return qMax(1, (available - m_spacing * (columns - 1)) / columns);
}

int CardListView::gridHeight(QWidget *card, const DocumentSnapshot &doc, int width) const
{
    // Example: width 320 at a ratio of 1.6 gives 200; the card is not asked.
    if (m_aspectRatio > 0)
        return qRound(width / m_aspectRatio);
    if (m_binder.heightFor)
        return m_binder.heightFor(doc, width);
    if (card->hasHeightForWidth())
        return card->heightForWidth(width);
    return card->sizeHint().height();
}

void CardListView::rebuildGridOffsets(int columns, int width)
{
    const int rows = int(m_heights.size());
    // Only when the aspect ratio or the binder can give a height is gridHeight called without a
    // card, since both return before the card is used.
    if (m_aspectRatio > 0 || m_binder.heightFor) {
        for (int row = 0; row < rows; ++row) {
            if (m_heights.at(row) < 0)
                m_heights[row] = gridHeight(nullptr, m_model->snapshotAt(row), width);
        }
    }
    m_knownCount = 0;
    m_knownSum = 0;
    for (int height : std::as_const(m_heights)) {
        m_knownCount += height >= 0 ? 1 : 0;
        // Unknown heights (-1) add 0 to the sum.
        m_knownSum += qMax(0, height);
    }
    // Every card of a row stands at the row's top; the row is as high as its tallest card.
    m_tops.resize(rows);
    qint64 top = m_margins.top();
    // Rows are grouped by the column count: rows 0–2, 3–5 and so on share a line and a top.
    for (int first = 0; first < rows; first += columns) {
        const int end = qMin(first + columns, rows);
        int lineHeight = 0;
        for (int row = first; row < end; ++row) {
            m_tops[row] = top;
            lineHeight = qMax(lineHeight, heightOf(row));
        }
        top += lineHeight + m_spacing;
    }
    // The end of the last line, without the spacing after it.
    m_gridEnd = rows > 0 ? top - m_spacing : m_margins.top();
}

QWidget *CardListView::cardForRow(int row, bool *fresh)
{
    const DocumentSnapshot &doc = m_model->snapshotAt(row);
    const QString &id = m_model->keyAt(row);
    QWidget *card = m_cards.take(id);
    *fresh = !card || m_stale.contains(id);
    if (!card && !m_spare.isEmpty())
        card = m_spare.takeLast();
    if (!card) {
        card = m_binder.create(viewport());
        card->installEventFilter(this);
    }
    if (*fresh) {
        m_binder.bind(card, doc);
        m_stale.remove(id);
    }
    return card;
}

bool CardListView::gridLayoutPass(int columns)
{
    const QScopedValueRollback<bool> inLayout(m_inLayout, true);
    m_layoutPending = false;
    updateStates();
    const int width = gridCardWidth(columns);
    if (width != m_measuredWidth) {
        m_measuredWidth = width;
        resetHeights();
        for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it)
            m_stale.insert(it.key());
    }
    rebuildGridOffsets(columns, width);

    QScrollBar *bar = verticalScrollBar();
    const int viewHeight = viewport()->height();
    const auto placeBar = [&](qint64 value) {
        qint64 end = m_gridEnd;
        if (m_loadMore->isVisibleTo(this))
            end += kLoadMoreGap + m_loadMore->sizeHint().height();
        m_placing = true;
        bar->setPageStep(viewHeight);
        bar->setRange(0, int(qMax<qint64>(0, end + m_margins.bottom() - viewHeight)));
        bar->setValue(int(value));
        m_placing = false;
    };
    qint64 value = bar->value();
    int anchorRow = -1;
    const int anchorOffset = m_anchorOffset;
    if (!m_anchorId.isEmpty()) {
        anchorRow = m_anchorRow;
        if (anchorRow < 0 || anchorRow >= m_model->rowCount()
            || m_model->keyAt(anchorRow) != m_anchorId)
            anchorRow = m_model->rowOfKey(m_anchorId);
        if (anchorRow >= 0)
            value = m_tops.at(anchorRow) + anchorOffset;
    }
    placeBar(value);
    value = bar->value();

    // The rows of cards in view get cards, a whole row at a time.
    QHash<QString, QWidget *> placed;
    bool heightsChanged = false;
    const int rows = m_model->rowCount();
    // The line in view at the bar value is found, then rounded down to its first row: with 3
    // columns, row 7 becomes 6.
    int first = int(std::upper_bound(m_tops.cbegin(), m_tops.cend(), value) - m_tops.cbegin()) - 1;
    first = qMax(0, first);
    first -= first % columns;
    qint64 top = first < rows ? m_tops.at(first) : 0;
    const int firstInView = first;
    // The first line's drawn position is kept, so that after remeasuring it can be drawn at the
    // same place.
    const qint64 drawnAt = top - value; // where the first row in view is drawn
    for (; first < rows && top < value + viewHeight; first += columns) {
        const int end = qMin(first + columns, rows);
        QList<QWidget *> line;
        int lineHeight = 0;
        for (int row = first; row < end; ++row) {
            bool fresh = false;
            QWidget *card = cardForRow(row, &fresh);
            if (fresh || m_heights.at(row) < 0) {
                const int height = gridHeight(card, m_model->snapshotAt(row), width);
                heightsChanged = heightsChanged || height != m_heights.at(row);
                m_heights[row] = height;
            }
            // Every card in a line is drawn as tall as the line's tallest card.
            lineHeight = qMax(lineHeight, m_heights.at(row));
            placed.insert(m_model->keyAt(row), card);
            line.append(card);
        }
        for (int column = 0; column < line.size(); ++column) {
            // Column c starts at the left margin plus c times the card width and spacing.
            line.at(column)->setGeometry(m_margins.left() + column * (width + m_spacing),
                                         int(top - value), width, lineHeight);
            line.at(column)->show();
        }
        top += lineHeight + m_spacing;
    }
    for (QWidget *card : std::as_const(m_cards)) {
        card->hide();
        m_spare.append(card);
    }
    m_cards = placed;
    m_stale.clear();

    bool again = false;
    // Rows above the view may have been remeasured. The anchor, or else the first line in view,
    // gives the new bar value, and another pass is needed if the first line would now be drawn
    // elsewhere.
    if (heightsChanged && firstInView < rows) {
        // Measured cards change the estimates of the rows above them too. The row that
        // holds the place (or else the first row in view) stays put; where the cards
        // drawn no longer stand where the bar says, they are placed again.
        rebuildGridOffsets(columns, width);
        placeBar(anchorRow >= 0 ? m_tops.at(anchorRow) + anchorOffset
                                : m_tops.at(firstInView) - drawnAt);
        again = m_tops.at(firstInView) - bar->value() != drawnAt;
    } else if (heightsChanged) {
        rebuildGridOffsets(columns, width);
        placeBar(value);
    }
    if (m_loadMore->isVisibleTo(this)) {
        const int available = viewport()->width() - m_margins.left() - m_margins.right();
        const QSize hint = m_loadMore->sizeHint();
        m_loadMore->setGeometry(m_margins.left() + (available - hint.width()) / 2,
                                int(m_gridEnd + kLoadMoreGap - bar->value()), hint.width(),
                                hint.height());
    }
    if (again) {
        // The next pass starts from the same place.
        if (anchorRow < 0)
            m_anchorId.clear();
        return true;
    }
    rememberAnchor();
    // The first card of the row at the top holds the place, so that the row's cards stay
    // in view when the number of columns changes.
    if (!m_anchorId.isEmpty()) {
        // Cards of one line share a top, so stepping back while the top is the same reaches the
        // line's first card. With 3 columns, an anchor at row 8 moves to row 6 with its offset
        // unchanged.
        while (m_anchorRow > 0 && m_tops.at(m_anchorRow - 1) == m_tops.at(m_anchorRow))
            --m_anchorRow;
        m_anchorId = m_model->keyAt(m_anchorRow);
    }
    return false;
}

} // namespace veltora::ui
