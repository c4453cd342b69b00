#pragma once

#include "platform/firestore/document_snapshot.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QSet>

#include <functional>

class QItemSelectionModel;
class QScrollArea;
class QLabel;
class QProgressBar;
class QPushButton;

namespace veltora::ui {

class LiveListModel;

/// A column of cards (or, with setColumns(), rows of several cards on a wide view) over a
/// LiveListModel that makes widgets only for the rows in view:
/// cards scrolled out of view are handed to the rows coming into view and bound again.
/// Cards may differ in height. The view shows a busy bar while the model loads, a text
/// when it has no rows, a red line with the error while the query fails (the last rows
/// stay) and a "load more" row when the model may have more.
///
/// A module shows a live list of cards like this:
/// \code
///     auto model = new LiveListModel(this);
///     model->setQuery(store.newestFirst());
///     auto list = new CardListView(model, {
///         .create = [](QWidget *parent) { return new NoteCard(parent); },
///         .bind = [](QWidget *card, const firestore::DocumentSnapshot &doc) {
///             static_cast<NoteCard *>(card)->show(doc);
///         },
///     }, this);
///     list->setEmptyText(QStringLiteral("Henüz not yok."));
/// \endcode
class CardListView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    struct CardBinder
    {
        /// Makes an unbound card; the view owns it.
        std::function<QWidget *(QWidget *parent)> create;
        /// Shows `doc` on a card made by `create` (a reused card shows another row before).
        /// The card is measured right after: widgets that a bind adds to a shown card
        /// appear only when the event loop comes round, so build them apart and add them
        /// shown, or make them once in `create` and only fill them here.
        std::function<void(QWidget *card, const firestore::DocumentSnapshot &doc)> bind;
        /// The card's height for `doc` at `width`, without a card. When not given, a bound
        /// card is measured and rows never shown count with the average measured height.
        std::function<int(const firestore::DocumentSnapshot &doc, int width)> heightFor;
    };

    CardListView(LiveListModel *model, CardBinder binder, QWidget *parent = nullptr);
    ~CardListView() override;

    LiveListModel *model() const { return m_model; }
    /// The selected rows; a click on a card selects its row. Follows the rows' moves.
    QItemSelectionModel *selectionModel() const { return m_selection; }

    void setSpacing(int pixels);
    void setContentMargins(const QMargins &margins);
    /// The text of an empty list, shown in the place of the cards.
    void setEmptyText(const QString &text);
    /// Shows `widget` for an empty list instead of the text; the view takes it over and
    /// deletes the one shown before.
    void setEmptyWidget(QWidget *widget);
    /// The text shown for an empty list; empty while it is not shown.
    QString shownEmptyText() const;
    /// Whether the list shows its empty state.
    bool isEmptyShown() const;

    /// The cards now in view, in row order.
    QList<QWidget *> cards() const;
    /// The card showing `row`, or none when the row is out of view.
    QWidget *cardAt(int row) const;
    /// The row a card shows, or -1.
    int rowOf(const QWidget *card) const;
    /// Scrolls so that `row` is in view.
    void scrollToRow(int row);
    /// The list starts at its bottom and stays there while new rows arrive, as long as
    /// the user has not scrolled up (a chat with its newest message lowest).
    void setStartsAtBottom(bool atBottom);
    /// Whether a list that starts at its bottom is held there (the user has not scrolled up).
    bool followsBottom() const { return m_startsAtBottom && m_followsBottom; }

    /// What a failed query shows.
    enum class ErrorView {
        /// A red line with the prefix and the error above the rows shown before (the default).
        Line,
        /// The empty state when there are no rows; rows shown before stay, without the line.
        EmptyState,
        /// The red prefix and error, centred, in the place of the list.
        InPlace,
        /// The busy bar, as while the query loads.
        Busy,
    };
    void setErrorView(ErrorView view);
    ErrorView errorView() const { return m_errorView; }
    /// The words before the query's error in the red line (the default says the list could
    /// not be brought up to date).
    void setErrorPrefix(const QString &prefix);
    /// A failed query with no rows shows the empty state instead of the red line; rows that
    /// were shown before the failure stay, without the line.
    void setEmptyOnError(bool emptyOnError)
    {
        setErrorView(emptyOnError ? ErrorView::EmptyState : ErrorView::Line);
    }
    /// Shows the empty state instead of the busy bar until the query first delivers.
    void setEmptyWhileLoading(bool emptyWhileLoading);

    /// Reads a model with a page size further by itself, without the "load more" row:
    /// when its last rows come into view (in the list's own view, or in the page's with
    /// setScrollsWithPage) it asks the model for the next page. A whole collection listed
    /// this way draws its first cards from the first page.
    void setLoadsOnScroll(bool loadsOnScroll);
    /// Puts the list on `page`, a page that scrolls as a whole: the list is as tall as its
    /// rows, has no scroll range of its own (the wheel goes on to the page), and only the rows
    /// in the page's view have cards. One column only.
    void setScrollsWithPage(QScrollArea *page);

    /// Places the cards in rows of up to `maximumColumns` cards, as many as fit with
    /// `minimumCardWidth` pixels each and the spacing between them (at least one). The
    /// cards of one row share its top and the height of its tallest card, and share the
    /// width evenly. One column (the default) is the usual list. A list that starts at its
    /// bottom (setStartsAtBottom) is meant for one column.
    void setColumns(int minimumCardWidth, int maximumColumns);
    /// The cards per row now, from the view's width.
    int columnCount() const;
    /// With more than one column: cards `widthPerHeight` times as wide as high, whatever
    /// their content; 0 (the default) measures them as in the list.
    void setCardAspectRatio(qreal widthPerHeight);

    QLabel *errorLine() const { return m_errorLine; }
    QPushButton *loadMoreButton() const { return m_loadMore; }
    QProgressBar *busyBar() const { return m_busy; }
    /// The line under the busy bar while the model waits for the database.
    QLabel *waitingLine() const { return m_waiting; }

    /// Lays the cards out now instead of with the next round of the event loop.
    void layoutCards();
    /// Whether the list has drawn what its model delivered (see contentShown()).
    bool hasShownContent() const { return m_contentShown; }

signals:
    /// Once, right after the first paint that shows what the model delivered: its first
    /// cards, its empty state or its error, not the busy bar. Work that would only hold
    /// that paint up (counting a large collection, say) can start here.
    void contentShown();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleLayout();
    /// Places the cards once; true when a list held at its bottom is not there yet.
    bool layoutPass();
    void resetHeights();
    void rebuildOffsets();
    int heightOf(int row) const;
    int measure(QWidget *card, const firestore::DocumentSnapshot &doc) const;
    int cardWidth() const;
    void rememberAnchor();
    void updateStates();
    /// With setLoadsOnScroll: the next page when the view is within a screen of the end.
    void loadMoreNearEnd();
    /// Places the cards of a list of several columns once (layoutPass() for the grid).
    bool gridLayoutPass(int columns);
    void rebuildGridOffsets(int columns, int width);
    int gridCardWidth(int columns) const;
    int gridHeight(QWidget *card, const firestore::DocumentSnapshot &doc, int width) const;
    /// The card of `row`: its own, a spare one or a new one, bound (and `fresh` set) when
    /// it is new to the row or the row changed.
    QWidget *cardForRow(int row, bool *fresh);

    LiveListModel *m_model;
    CardBinder m_binder;
    QItemSelectionModel *m_selection = nullptr;
    int m_spacing = 12;
    QMargins m_margins;
    QString m_emptyText;
    QString m_errorPrefix;
    ErrorView m_errorView = ErrorView::Line;
    bool m_emptyWhileLoading = false;
    bool m_loadsOnScroll = false;
    bool m_contentShown = false;

    /// Heights of the rows, -1 where unknown; the tops follow from them.
    QList<int> m_heights;
    QList<qint64> m_tops;
    int m_knownCount = 0;
    qint64 m_knownSum = 0;
    int m_measuredWidth = -1;

    /// Cards bound to rows, by document path, and cards waiting for a row.
    QHash<QString, QWidget *> m_cards;
    QList<QWidget *> m_spare;
    QSet<QString> m_stale;

    /// The row at the top of the view (its document path) and how far it is scrolled past,
    /// kept across updates.
    QString m_anchorId;
    int m_anchorOffset = 0;
    int m_anchorRow = -1;
    bool m_layoutPending = false;
    bool m_placing = false;
    bool m_startsAtBottom = false;
    bool m_followsBottom = true;
    bool m_inLayout = false;

    /// The grid: the least width of a card, the most cards per row, the cards' shape and
    /// the bottom of its last row.
    int m_minimumCardWidth = 0;
    int m_maximumColumns = 1;
    qreal m_aspectRatio = 0;
    qint64 m_gridEnd = 0;

    /// The page the list scrolls with, or none.
    QPointer<QScrollArea> m_page;

    QLabel *m_errorLine = nullptr;
    QLabel *m_empty = nullptr;
    QPointer<QWidget> m_emptyWidget;
    QPushButton *m_loadMore = nullptr;
    QProgressBar *m_busy = nullptr;
    QLabel *m_waiting = nullptr;
};

} // namespace veltora::ui
