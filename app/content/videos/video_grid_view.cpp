/*
 * Shows the videos of a live list model as a grid of cards or a one-column table, creating widgets
 * only for rows inside the scroll page's visible area. Model changes schedule one layout on the
 * next event loop turn, while scrolling and resizing lay out at once. Each layout gives the widget
 * the fixed height of all rows, binds the visible rows to cards, and hides the others into a spare
 * pool. Near the bottom of the loaded rows it asks the model for its next page.
 */
#include "app/content/videos/video_grid_view.h"

#include "app/content/videos/academy_video.h"
#include "app/content/videos/video_card.h"
#include "app/content/videos/video_table_row.h"
#include "app/ui/live_list_model.h"
#include "platform/firestore/projection.h"

#include <QHash>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>

namespace veltora::content {

VideoGridView::VideoGridView(ui::LiveListModel *model, QScrollArea *page,
                             const QString &thumbnailBaseUrl, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_page(page)
    , m_thumbnailBase(thumbnailBaseUrl)
{
    setObjectName(QStringLiteral("VideoGridView"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(model, &QAbstractItemModel::rowsInserted, this, &VideoGridView::scheduleLayout);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &VideoGridView::scheduleLayout);
    connect(model, &QAbstractItemModel::rowsMoved, this, &VideoGridView::scheduleLayout);
    connect(model, &QAbstractItemModel::modelReset, this, &VideoGridView::scheduleLayout);
    connect(model, &QAbstractItemModel::dataChanged, this, &VideoGridView::scheduleLayout);
    // Scrolling changes which rows are visible without any model change, so it must lay out
    // directly.
    if (page) {
        connect(page->verticalScrollBar(), &QScrollBar::valueChanged, this,
                &VideoGridView::layoutCards);
    }
    scheduleLayout();
}

int VideoGridView::columnsFor(int width)
{
    // A width of 1201 gives 3 columns, 1200 or 751 give 2, and 750 gives 1.
    if (width > 1200)
        return 3;
    if (width > 750)
        return 2;
    return 1;
}

void VideoGridView::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    // Cards and table rows are different widget types, so neither the shown nor the spare widgets
    // can serve the new mode.
    qDeleteAll(m_shown);
    qDeleteAll(m_spare);
    m_shown.clear();
    m_spare.clear();
    layoutCards();
}

int VideoGridView::columns() const
{
    return m_mode == Mode::Table ? 1 : columnsFor(width());
}

int VideoGridView::itemHeight() const
{
    return m_mode == Mode::Table ? VideoTableRow::kHeight : VideoCard::kHeight;
}

int VideoGridView::spacing() const
{
    return m_mode == Mode::Table ? 0 : kSpacing;
}

VideoItemWidget *VideoGridView::cardFor(const QString &documentId) const
{
    for (VideoItemWidget *card : m_shown) {
        if (card->video().documentId == documentId)
            return card;
    }
    return nullptr;
}

int VideoGridView::contentHeight() const
{
    const int count = m_model->rowCount();
    // Rounds up: 7 rows in 3 columns need 3 lines. Spacing goes only between lines, hence the
    // final subtraction.
    const int lines = (count + columns() - 1) / columns();
    return lines > 0 ? lines * (itemHeight() + spacing()) - spacing() : 0;
}

void VideoGridView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutCards();
}

void VideoGridView::scheduleLayout()
{
    // Several model signals in one turn collapse into a single layout.
    if (m_layoutPending)
        return;
    m_layoutPending = true;
    QTimer::singleShot(0, this, &VideoGridView::layoutCards);
}

VideoItemWidget *VideoGridView::takeCard()
{
    // Reused cards already carry their signal connections, so only new ones are connected below.
    if (!m_spare.isEmpty())
        return m_spare.takeLast();
    VideoItemWidget *card = nullptr;
    if (m_mode == Mode::Table)
        card = new VideoTableRow(m_thumbnailBase, this);
    else
        card = new VideoCard(this);
    connect(card, &VideoItemWidget::editRequested, this, &VideoGridView::editRequested);
    connect(card, &VideoItemWidget::deleteRequested, this, &VideoGridView::deleteRequested);
    connect(card, &VideoItemWidget::openRequested, this, &VideoGridView::openRequested);
    return card;
}

void VideoGridView::layoutCards()
{
    m_layoutPending = false;
    const int height = contentHeight();
    // The fixed height lets the enclosing scroll area size its range to every row, not just the
    // bound ones.
    if (height != this->height())
        setFixedHeight(height);

    // The part of the grid inside the page's view; all of it without a page.
    QRect view = rect();
    if (m_page && m_page->viewport()) {
        QWidget *viewport = m_page->viewport();
        // The viewport's origin mapped into this widget's coordinates. An empty intersection means
        // the grid is scrolled out of sight and no row is bound.
        view = QRect(mapFrom(viewport, QPoint(0, 0)), viewport->size()).intersected(rect());
    }

    const int count = m_model->rowCount();
    const int columns = this->columns();
    const int pitch = itemHeight() + spacing();
    const int cardWidth = (width() - (columns - 1) * spacing()) / columns;
    QList<int> rows;
    QSet<QString> visible;
    if (!view.isEmpty()) {
        const int firstLine = view.top() / pitch;
        const int lastLine = view.bottom() / pitch;
        for (int line = firstLine; line <= lastLine; ++line) {
            for (int column = 0; column < columns; ++column) {
                const int row = line * columns + column;
                if (row < count) {
                    rows.append(row);
                    visible.insert(m_model->idAt(row));
                }
            }
        }
    }

    // Cards keep their video where they can, so covers are not fetched again.
    QHash<QString, VideoItemWidget *> previous;
    for (VideoItemWidget *card : std::as_const(m_shown)) {
        if (visible.contains(card->video().documentId)) {
            previous.insert(card->video().documentId, card);
        } else {
            card->hide();
            m_spare.append(card);
        }
    }
    QList<VideoItemWidget *> shown;
    for (const int row : std::as_const(rows)) {
        const firestore::DocumentSnapshot &doc = m_model->snapshotAt(row);
        // take removes the card, so a card kept for one document cannot also be bound to another
        // row.
        VideoItemWidget *card = previous.take(doc.id());
        if (!card)
            card = takeCard();
        // Only the fields it draws: the video's long texts stay encoded.
        card->bind(
            AcademyVideo::fromData(doc.id(), firestore::projected(doc, AcademyVideo::shownFields())));
        card->setGeometry((row % columns) * (cardWidth + spacing()), (row / columns) * pitch,
                          cardWidth, itemHeight());
        card->show();
        shown.append(card);
    }
    m_shown = shown;
    readAheadOf(view);
}

void VideoGridView::readAheadOf(const QRect &view)
{
    // A page ahead of the scrolling: once less than a view's height of rows is left below
    // the view, the model reads its next page.
    if (view.isEmpty() || m_model->state() != ui::LiveListModel::State::Ready
        || !m_model->canLoadMore())
        return;
    const int viewHeight = m_page && m_page->viewport() ? m_page->viewport()->height()
                                                        : view.height();
    // With 2000 px of rows, a view ending at 1200 and an 800 px viewport, 800 px remain, which is
    // not more than the viewport, so the next page is requested.
    if (height() - view.bottom() > viewHeight)
        return;
    // After the layout under way: the next page's listener replaces the current one.
    QMetaObject::invokeMethod(m_model, &ui::LiveListModel::loadMore, Qt::QueuedConnection);
}

} // namespace veltora::content
