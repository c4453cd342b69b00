#pragma once

#include "app/content/decks/hap_deck.h"

#include "platform/firestore/query.h"

#include <QHash>
#include <QListView>

#include <optional>

namespace veltora::ui {
class LiveListModel;
} // namespace veltora::ui

namespace veltora::content {

/// The deck tiles of one lesson: 3 columns when more than 700 pixels are available, 2
/// when more than 450, else 1; tiles 180 high and 16 apart. A tile shows the deck's
/// glyph on its colour, the edit and delete buttons, the lesson, the title and the
/// number of cards. The decks are read a page at a time, the next page while the last
/// screenful of the read ones comes into view; a tile decodes only what it draws.
class HapDeckGrid : public QListView
{
    Q_OBJECT

public:
    static constexpr int kTileHeight = 180;
    static constexpr int kGap = 16;
    /// Decks per page: more than three screenfuls of the widest grid.
    static constexpr int kPage = 45;

    explicit HapDeckGrid(QWidget *parent = nullptr);

    /// Lists the decks of `query`, from its first page; with `lesson`, only those that
    /// read as decks of it (for a lesson that decks without one read as).
    void setQuery(const firestore::Query &query, std::optional<QString> lesson = std::nullopt);
    /// Stops listening; the tiles stay.
    void stop();
    /// Shows only the decks whose title or lesson holds `needle` (as SearchField folds it).
    void setSearch(const QString &needle);
    ui::LiveListModel *deckModel() const { return m_model; }
    /// Until the first page of the query has come.
    bool isLoading() const;
    /// The decks of the tiles, in order, as their tiles draw them (without cards).
    QList<HapDeck> decks() const;
    /// How many of the decks read so far cannot be read as a deck; they have no tile.
    int unreadableCount() const { return m_unreadable; }
    int columnCount() const;
    /// Where a tile's buttons are, in the tile's rectangle.
    static QRect editButtonRect(const QRect &tile);
    static QRect deleteButtonRect(const QRect &tile);
    /// The rectangle of the tile of `row` in the viewport.
    QRect tileRect(int row) const;
    /// What the tile of `row` draws; none for a deck that cannot be read.
    std::optional<HapDeck> faceAt(int row) const;

signals:
    /// A tile was tapped: the deck with its cards, read now.
    void openRequested(const veltora::content::HapDeck &deck);
    void editRequested(const veltora::content::HapDeck &deck);
    void deleteRequested(const veltora::content::HapDeck &deck);
    /// After each delivery of the query, or its failure.
    void delivered();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Face
    {
        firestore::Timestamp updated;
        std::optional<HapDeck> deck;
    };
    const std::optional<HapDeck> &faceOf(const firestore::DocumentSnapshot &doc) const;
    void updateGrid();
    /// Reads the next page when the end of the tiles is less than a screen away.
    void readAhead();
    void countUnreadable();

    ui::LiveListModel *m_model = nullptr;
    QString m_needle;
    std::optional<QString> m_lesson;
    int m_unreadable = 0;
    /// The faces of the decks read, by document path, for the version read.
    mutable QHash<QString, Face> m_faces;
};

} // namespace veltora::content
