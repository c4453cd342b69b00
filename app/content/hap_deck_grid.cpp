/*
 * Shows decks as a wrapping grid of painted tiles. The grid keeps its own list of decks, and the
 * model and the delegate both read that list through its address, so setDecks() only replaces the
 * list and resets the model. Each cell is a tile plus a gap on its right and bottom, and the
 * column count follows the viewport width. One pair of static functions places the edit and delete
 * buttons both for painting and for hit-testing a released click, which becomes one of three
 * signals.
 */
#include "app/content/hap_deck_grid.h"

#include "app/ui/material_icon.h"
#include "app/ui/theme.h"
#include "app/ui/turkish_text.h"

#include <QAbstractListModel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace veltora::content {

namespace {

// Exposes the grid's deck list as rows without holding a copy. The list outlives the model because
// the grid owns the list and is the model's parent.
class DeckModel : public QAbstractListModel
{
public:
    explicit DeckModel(const QList<HapDeck> *decks, QObject *parent)
        : QAbstractListModel(parent)
        , m_decks(decks)
    {}
    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : int(m_decks->size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.row() < m_decks->size())
            return m_decks->at(index.row()).title;
        return {};
    }
    // The list is replaced from outside, so the model only announces a reset; views then re-read
    // the row count and the items.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    const QList<HapDeck> *m_decks;
};

class DeckTileDelegate : public QStyledItemDelegate
{
public:
    DeckTileDelegate(const QList<HapDeck> *decks, QListView *view)
        : QStyledItemDelegate(view)
        , m_decks(decks)
        , m_view(view)
    {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        if (index.row() >= m_decks->size())
            return;
        const HapDeck &deck = m_decks->at(index.row());
        const QColor color = QColor::fromRgba(deck.color);
        // Shrinking the cell by kGap leaves that gap empty. tileRect() applies the same shrink, so
        // clicks see the same tile.
        const QRect tile = option.rect.adjusted(0, 0, -HapDeckGrid::kGap, -HapDeckGrid::kGap);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(ui::Theme::withOpacity(color, 0.35), 1));
        painter->setBrush(ui::Theme::surface());
        // Inset by half a pixel so the 1-pixel antialiased border falls on whole pixels.
        painter->drawRoundedRect(QRectF(tile).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);

        const QRect glyphTile(tile.left() + 18, tile.top() + 18, 48, 48);
        painter->setPen(Qt::NoPen);
        painter->setBrush(ui::Theme::withOpacity(color, 0.18));
        painter->drawRoundedRect(glyphTile, 14, 14);
        painter->setFont(ui::MaterialIcon::font(26));
        painter->setPen(color);
        painter->drawText(glyphTile, Qt::AlignCenter, QString::fromUcs4(&deck.glyph, 1));

        // mouseReleaseEvent() hit-tests these same rectangles, computed from the tile the same
        // way.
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
        painter->drawText(QRect(textLeft, tile.bottom() - 36, textWidth, 20),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          QString::number(deck.cards.size()) + QStringLiteral(" Kart"));
        painter->restore();
    }

    // Each item fills the whole grid cell. Before a grid size is set, it falls back to 200 wide
    // and one tile plus its gap high.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        const QSize grid = m_view->gridSize();
        return grid.isValid() ? grid : QSize(200, HapDeckGrid::kTileHeight + HapDeckGrid::kGap);
    }

private:
    const QList<HapDeck> *m_decks;
    QListView *m_view;
};

} // namespace

HapDeckGrid::HapDeckGrid(QWidget *parent)
    : QListView(parent)
{
    setObjectName(QStringLiteral("hapDeckGrid"));
    // Icon mode with left-to-right flow and wrapping lays items out in rows of cells; Adjust lays
    // them out again when the view is resized.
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
    setModel(new DeckModel(&m_decks, this));
    setItemDelegate(new DeckTileDelegate(&m_decks, this));
}

void HapDeckGrid::setDecks(const QList<HapDeck> &decks)
{
    m_decks = decks;
    static_cast<DeckModel *>(model())->reset();
    updateGrid();
}

// For example, 800 pixels give 3 columns and 600 give 2, while exactly 450 gives 1 because the
// bounds are strict.
int HapDeckGrid::columnCount() const
{
    const int available = viewport()->width();
    return available > 700 ? 3 : available > 450 ? 2 : 1;
}

QRect HapDeckGrid::editButtonRect(const QRect &tile)
{
    return {tile.right() - 80, tile.top() + 16, 32, 32};
}

// Both buttons are 32 pixels square and 16 below the tile's top; the edit button ends 4 pixels
// before the delete button begins.
QRect HapDeckGrid::deleteButtonRect(const QRect &tile)
{
    return {tile.right() - 44, tile.top() + 16, 32, 32};
}

QRect HapDeckGrid::tileRect(int row) const
{
    return visualRect(model()->index(row, 0)).adjusted(0, 0, -kGap, -kGap);
}

// Cells divide the viewport width evenly: 900 pixels and 3 columns give 300-by-196 cells, which
// hold 284-by-180 tiles. qMax keeps the width at least 1 while the viewport has no width.
void HapDeckGrid::updateGrid()
{
    const int columns = columnCount();
    const int width = qMax(1, viewport()->width() / columns);
    setGridSize(QSize(width, kTileHeight + kGap));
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
    // Other buttons, clicks outside every cell and rows beyond the list all keep the list view's
    // own handling.
    if (event->button() != Qt::LeftButton || !index.isValid() || index.row() >= m_decks.size()) {
        QListView::mouseReleaseEvent(event);
        return;
    }
    // Copied so the deck stays valid even if a receiver replaces the list during the emit.
    const HapDeck deck = m_decks.at(index.row());
    const QRect tile = tileRect(index.row());
    // The buttons are tested before the tile because they lie inside it. A click in a cell's gap
    // matches none of the three and emits nothing, but is still accepted.
    if (editButtonRect(tile).contains(point))
        emit editRequested(deck);
    else if (deleteButtonRect(tile).contains(point))
        emit deleteRequested(deck);
    else if (tile.contains(point))
        emit openRequested(deck);
    event->accept();
}

} // namespace veltora::content
