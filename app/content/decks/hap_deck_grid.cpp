/*
 * Shows a live, paged list of deck documents as a wrapping grid of painted tiles, and turns clicks
 * on a tile into open, edit or delete signals. A LiveListModel holds the snapshots. The filter,
 * the delegate and the click handling all read a deck through faceOf, which decodes a document
 * once per update time and keeps the result in m_faces, with an empty deck for one that fails to
 * read. Each delivery prunes that cache, recounts the unreadable decks and may ask for the next
 * page; scrolling and layout changes may ask too. Only opening a deck decodes its cards.
 */
#include "app/content/decks/hap_deck_grid.h"

#include "app/ui/live_list_model.h"
#include "app/ui/material_icon.h"
#include "app/ui/search_field.h"
#include "app/ui/theme.h"
#include "app/ui/turkish_text.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

namespace veltora::content {

namespace {

// Paints one tile from the row's face. It keeps the view only to reach faceAt and the grid size.
class DeckTileDelegate : public QStyledItemDelegate
{
public:
    explicit DeckTileDelegate(HapDeckGrid *view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // A row whose deck cannot be read paints nothing, so its cell stays empty.
        const std::optional<HapDeck> face = m_view->faceAt(index.row());
        if (!face)
            return;
        const HapDeck &deck = *face;
        const QColor color = QColor::fromRgba(deck.color);
        // The tile is the cell less kGap on the right and bottom, which leaves neighbouring tiles
        // 16 pixels apart.
        const QRect tile = option.rect.adjusted(0, 0, -HapDeckGrid::kGap, -HapDeckGrid::kGap);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(ui::Theme::withOpacity(color, 0.35), 1));
        painter->setBrush(ui::Theme::surface());
        // The half-pixel inset puts the 1-pixel antialiased border on whole pixels rather than
        // across two.
        painter->drawRoundedRect(QRectF(tile).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);

        // A 48-pixel square, 18 pixels in from the tile's corner, holds the glyph at 26 points on
        // a faint tint of the deck colour.
        const QRect glyphTile(tile.left() + 18, tile.top() + 18, 48, 48);
        painter->setPen(Qt::NoPen);
        painter->setBrush(ui::Theme::withOpacity(color, 0.18));
        painter->drawRoundedRect(glyphTile, 14, 14);
        painter->setFont(ui::MaterialIcon::font(26));
        painter->setPen(color);
        painter->drawText(glyphTile, Qt::AlignCenter, QString::fromUcs4(&deck.glyph, 1));

        // mouseReleaseEvent hit-tests with the same static rectangles, so the drawn icons and the
        // clickable areas match.
        ui::MaterialIcon::paint(painter, HapDeckGrid::editButtonRect(tile), QStringLiteral("edit"),
                                ui::Theme::textSecondary(), 20);
        ui::MaterialIcon::paint(painter, HapDeckGrid::deleteButtonRect(tile),
                                QStringLiteral("delete_outline"), ui::Theme::red(), 20);

        const int textLeft = tile.left() + 18;
        const int textWidth = tile.width() - 36;
        painter->setFont(ui::Theme::bodyFont(11, QFont::ExtraBold, 1));
        painter->setPen(color);
        painter->drawText(QRect(textLeft, tile.top() + 80, textWidth, 18),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(ui::TurkishText::toUpper(deck.lesson),
                                                            Qt::ElideRight, textWidth));
        painter->setFont(ui::Theme::bodyFont(16, QFont::Bold));
        painter->setPen(ui::Theme::text());
        painter->drawText(QRect(textLeft, tile.top() + 100, textWidth, 26),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(deck.title, Qt::ElideRight, textWidth));
        painter->setFont(ui::Theme::bodyFont(12, QFont::DemiBold));
        painter->setPen(ui::Theme::textTertiary());
        // The count comes from cardCount, since a face carries no cards.
        painter->drawText(QRect(textLeft, tile.bottom() - 36, textWidth, 20),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          QString::number(deck.cardCount) + QStringLiteral(" Kart"));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        const QSize grid = m_view->gridSize();
        // The grid size is invalid until updateGrid first runs; the fallback cell is 200 wide and
        // 196 high, the tile height plus the gap.
        return grid.isValid() ? grid : QSize(200, HapDeckGrid::kTileHeight + HapDeckGrid::kGap);
    }

private:
    HapDeckGrid *m_view;
};

} // namespace

HapDeckGrid::HapDeckGrid(QWidget *parent)
    : QListView(parent)
{
    setObjectName(QStringLiteral("hapDeckGrid"));
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setCursor(Qt::PointingHandCursor);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_model = new ui::LiveListModel(this);
    m_model->setPageSize(kPage);
    // A snapshot becomes a row only if it reads as a deck, matches m_lesson when one is set, and
    // holds the needle in its title or lesson. Unreadable decks therefore never get a row.
    m_model->setFilter([this](const firestore::DocumentSnapshot &doc) {
        const std::optional<HapDeck> &deck = faceOf(doc);
        return deck && (!m_lesson || deck->lesson == *m_lesson)
               && (ui::SearchField::matches(deck->title, m_needle)
                   || ui::SearchField::matches(deck->lesson, m_needle));
    });
    setModel(m_model);
    setItemDelegate(new DeckTileDelegate(this));
    // The cache is pruned and recounted first, so unreadableCount is current when delivered is
    // emitted.
    connect(m_model, &ui::LiveListModel::delivered, this, [this] {
        countUnreadable();
        readAhead();
        emit delivered();
    });
    // A new page may not fill the viewport, and scrolling or a range change may bring the end into
    // view, so each of these re-checks whether to read ahead.
    connect(m_model, &ui::LiveListModel::rowsApplied, this, &HapDeckGrid::readAhead);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &HapDeckGrid::readAhead);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &HapDeckGrid::readAhead);
}

void HapDeckGrid::setQuery(const firestore::Query &query, std::optional<QString> lesson)
{
    // The lesson is set before the model gets its query, so the filter applies it to the new rows.
    // The previous query's faces and unreadable count are dropped.
    m_lesson = std::move(lesson);
    m_faces.clear();
    m_unreadable = 0;
    m_model->setQuery(query);
}

void HapDeckGrid::stop()
{
    m_model->stop();
}

void HapDeckGrid::setSearch(const QString &needle)
{
    // An unchanged needle skips refiltering every row.
    if (needle == m_needle)
        return;
    m_needle = needle;
    m_model->refilter();
}

bool HapDeckGrid::isLoading() const
{
    return m_model->state() == ui::LiveListModel::State::Loading;
}

QList<HapDeck> HapDeckGrid::decks() const
{
    QList<HapDeck> decks;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (const std::optional<HapDeck> deck = faceAt(row))
            decks.append(*deck);
    }
    return decks;
}

std::optional<HapDeck> HapDeckGrid::faceAt(int row) const
{
    if (row < 0 || row >= m_model->rowCount())
        return std::nullopt;
    return faceOf(m_model->snapshotAt(row));
}

// A cached face is returned only when its update time matches the snapshot's; otherwise the face
// is decoded again and stored. A failing document is stored as an empty deck, so it is logged once
// per version rather than on every paint.
const std::optional<HapDeck> &HapDeckGrid::faceOf(const firestore::DocumentSnapshot &doc) const
{
    auto it = m_faces.find(doc.path());
    if (it != m_faces.end() && it->updated == doc.updateTime())
        return it->deck;
    Face face{doc.updateTime(), std::nullopt};
    try {
        face.deck = HapDeck::faceOf(doc);
    } catch (const std::exception &e) {
        qDebug().noquote() << "Deste okunamadı (" + doc.id()
                                  + "): " + QString::fromStdString(e.what());
    }
    return m_faces.insert(doc.path(), std::move(face))->deck;
}

void HapDeckGrid::countUnreadable()
{
    // Pruning starts only once the cache holds more than a page beyond the current documents; with
    // 90 documents, that means above 135 entries.
    const QList<firestore::DocumentSnapshot> &documents = m_model->documents();
    // Faces of decks no longer read go.
    if (m_faces.size() > documents.size() + kPage) {
        QHash<QString, Face> kept;
        for (const firestore::DocumentSnapshot &doc : documents) {
            if (const auto it = m_faces.constFind(doc.path()); it != m_faces.cend())
                kept.insert(doc.path(), *it);
        }
        m_faces = std::move(kept);
    }
    int unreadable = 0;
    // faceOf decodes only the documents not cached at their current update time.
    for (const firestore::DocumentSnapshot &doc : documents)
        unreadable += !faceOf(doc).has_value();
    m_unreadable = unreadable;
}

void HapDeckGrid::readAhead()
{
    if (m_model->state() != ui::LiveListModel::State::Ready || !m_model->canLoadMore())
        return;
    const QScrollBar *bar = verticalScrollBar();
    // Reads ahead only when the unscrolled distance is at most one viewport. With a maximum of
    // 2000, a value of 1500 and a 600-pixel viewport, 500 pixels remain, so the next page is
    // requested.
    if (bar->maximum() - bar->value() > viewport()->height())
        return;
    // After the delivery or layout under way: the next page's listener replaces this one.
    QMetaObject::invokeMethod(
        m_model,
        [model = QPointer<ui::LiveListModel>(m_model)] {
            // The guarded pointer drops the call if the model is gone. The state is checked again
            // because it may change before the queued call runs.
            if (model && model->state() == ui::LiveListModel::State::Ready && model->canLoadMore())
                model->loadMore();
        },
        Qt::QueuedConnection);
}

int HapDeckGrid::columnCount() const
{
    const int available = viewport()->width();
    // A 720-pixel viewport gives 3 columns and 600 gives 2. Exactly 450 gives 1, because both
    // limits are strict.
    return available > 700 ? 3 : available > 450 ? 2 : 1;
}

QRect HapDeckGrid::editButtonRect(const QRect &tile)
{
    // Both buttons are 32 pixels square and 16 below the tile's top. Edit ends 48 pixels from the
    // right edge; delete starts 4 pixels after it and ends 12 from the edge.
    return {tile.right() - 80, tile.top() + 16, 32, 32};
}

QRect HapDeckGrid::deleteButtonRect(const QRect &tile)
{
    return {tile.right() - 44, tile.top() + 16, 32, 32};
}

QRect HapDeckGrid::tileRect(int row) const
{
    return visualRect(model()->index(row, 0)).adjusted(0, 0, -kGap, -kGap);
}

void HapDeckGrid::updateGrid()
{
    // The view wraps its tiles within its largest viewport less a scroll bar's width,
    // whether the bar shows or not: the columns share that width, or the last one would
    // not fit and wrap onto the next row.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                         verticalScrollBar());
    // For example, a maximum viewport 1000 wide, a 15-pixel bar extent and 3 columns give a room
    // of 985 and cells 328 wide.
    const int room = maximumViewportSize().width() - bar;
    setGridSize(QSize(qMax(1, room / columnCount()), kTileHeight + kGap));
}

void HapDeckGrid::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    updateGrid();
}

void HapDeckGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    // A release outside any row, or on a row whose deck no longer reads, goes to the base handler.
    const std::optional<HapDeck> face = index.isValid() ? faceAt(index.row()) : std::nullopt;
    if (event->button() != Qt::LeftButton || !face) {
        QListView::mouseReleaseEvent(event);
        return;
    }
    const QRect tile = tileRect(index.row());
    // The buttons lie inside the tile, so they are tested first. A release in the gap around the
    // tile does nothing but is still accepted.
    if (editButtonRect(tile).contains(point)) {
        emit editRequested(*face);
    } else if (deleteButtonRect(tile).contains(point)) {
        emit deleteRequested(*face);
    } else if (tile.contains(point)) {
        // The cards are read as the deck opens.
        try {
            emit openRequested(HapDeck::fromFirestore(m_model->snapshotAt(index.row())));
        } catch (const std::exception &) {
            // The deck was changed into one that cannot be read: it has no tile now.
        }
    }
    event->accept();
}

} // namespace veltora::content
