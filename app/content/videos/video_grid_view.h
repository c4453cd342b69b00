#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace veltora::ui {
class LiveListModel;
} // namespace veltora::ui

namespace veltora::content {

class VideoItemWidget;

/// The library's videos over a live list, inside the page's scroll area, as a grid of
/// cards (three columns when the width exceeds 1200 pixels, two when it exceeds 750,
/// else one) or as table rows. The view is as tall as all its rows, but widgets exist
/// only for the videos in the scroll area's view and are bound again as the page
/// scrolls or the rows change; a card reads only the fields it draws. A model read a
/// page at a time reads its next page as the page's view nears the last rows.
class VideoGridView : public QWidget
{
    Q_OBJECT
public:
    enum class Mode { Cards, Table };
    static constexpr int kSpacing = 18;

    /// `thumbnailBaseUrl`: the platform's covers for table rows of videos without one.
    VideoGridView(ui::LiveListModel *model, QScrollArea *page, const QString &thumbnailBaseUrl,
                  QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);

    /// The number of columns at a width.
    static int columnsFor(int width);
    int columns() const;
    /// The widgets now in view, in row order.
    QList<VideoItemWidget *> cards() const { return m_shown; }
    /// The widget showing the document, or none when it is out of view.
    VideoItemWidget *cardFor(const QString &documentId) const;
    /// The grid's height for its rows at its width.
    int contentHeight() const;
    /// Lays the cards out now instead of with the next round of the event loop.
    void layoutCards();

signals:
    void editRequested(const QString &documentId);
    void deleteRequested(const QString &documentId, const QString &title);
    void openRequested(const QString &videoId);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void scheduleLayout();
    /// Asks the model for its next page when `view` (the part in sight) nears the end.
    void readAheadOf(const QRect &view);
    VideoItemWidget *takeCard();
    int itemHeight() const;
    int spacing() const;

    ui::LiveListModel *m_model;
    QPointer<QScrollArea> m_page;
    QString m_thumbnailBase;
    Mode m_mode = Mode::Cards;
    QList<VideoItemWidget *> m_shown;
    QList<VideoItemWidget *> m_spare;
    bool m_layoutPending = false;
};

} // namespace veltora::content
