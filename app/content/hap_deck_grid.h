#pragma once

#include "app/content/hap_deck.h"

#include <QListView>

namespace veltora::content {

/// The deck tiles of one lesson: 3 columns when more than 700 pixels are available, 2
/// when more than 450, else 1; tiles 180 high and 16 apart. A tile shows the deck's
/// glyph on its colour, the edit and delete buttons, the lesson, the title and the
/// number of cards. Tiles are painted, so thousands of decks scroll smoothly.
class HapDeckGrid : public QListView
{
    Q_OBJECT

public:
    static constexpr int kTileHeight = 180;
    static constexpr int kGap = 16;

    explicit HapDeckGrid(QWidget *parent = nullptr);

    void setDecks(const QList<HapDeck> &decks);
    const QList<HapDeck> &decks() const { return m_decks; }
    int columnCount() const;
    /// Where a tile's buttons are, in the tile's rectangle.
    static QRect editButtonRect(const QRect &tile);
    static QRect deleteButtonRect(const QRect &tile);
    /// The rectangle of the tile of `row` in the viewport.
    QRect tileRect(int row) const;

signals:
    void openRequested(const veltora::content::HapDeck &deck);
    void editRequested(const veltora::content::HapDeck &deck);
    void deleteRequested(const veltora::content::HapDeck &deck);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void updateGrid();

    QList<HapDeck> m_decks;
};

} // namespace veltora::content
