#pragma once

#include "platform/firestore/listener_registration.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollBar;
class QStackedWidget;

namespace veltora::ui {
class AdminStatCard;
class AdminTabBar;
class LiveCount;
class LiveListModel;
class ScrollingPage;
class SearchField;
} // namespace veltora::ui

namespace veltora::content {

class VideoGridView;

/// The module screen "Video Yönetimi": the lesson videos of `academy_videos`, newest
/// first, as a grid of cards, with figures over all videos, a search, exam tabs and
/// subject chips; it opens the single-video editor and the bulk import, opens a video
/// on the platform and deletes videos after a question.
///
/// The whole library is read a page ahead of the scrolling; the figures are counted and
/// summed by the store and fill in as they come. While a search, tab or chip filters, the
/// store's worker picks the videos that pass from the fields a card shows, and the list
/// holds those.
class VideoManagementView : public QWidget
{
    Q_OBJECT
public:
    /// What the content area shows.
    enum class Content { Loading, Videos, NoVideos, NoMatches };

    explicit VideoManagementView(QWidget *parent = nullptr);
    ~VideoManagementView() override;

    ui::LiveListModel *model() const { return m_model; }
    VideoGridView *grid() const { return m_grid; }
    ui::SearchField *searchField() const { return m_search; }
    ui::AdminTabBar *examTabs() const { return m_examTabs; }
    QAbstractButton *subjectChip(const QString &label) const;
    QPushButton *cardModeButton() const { return m_cardMode; }
    QPushButton *tableModeButton() const { return m_tableMode; }
    QPushButton *bulkButton() const { return m_bulkButton; }
    QPushButton *addButton() const { return m_addButton; }
    QPushButton *firstVideoButton() const { return m_firstVideoButton; }
    QPushButton *clearSearchButton() const { return m_clearSearch; }
    Content content() const;
    /// The values of the four figures, in their order.
    QStringList statValues() const;
    /// Whether the store has worked out every figure.
    bool figuresCounted() const;

    QString examFilter() const { return m_examFilter; }
    QString subjectFilter() const { return m_subjectFilter; }
    QString searchText() const { return m_searchText; }

    void openAddVideoDialog(const QString &documentId = {});
    void openBulkAddDialog();
    /// Asks, then deletes the video.
    void deleteVideo(const QString &documentId, const QString &title);
    /// Opens the video's watch page in the system browser.
    void openVideo(const QString &videoId);

    /// The table's own sideways scroll bar, shown while the table is wider than the page.
    QScrollBar *tableScrollBar() const { return m_tableBar; }
    QWidget *tableHeader() const { return m_tableHeader; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildStats();
    QWidget *buildFilters();
    QWidget *buildEmptyState(bool noVideos);
    void placeStats();
    void setTableMode(bool table);
    void setSubjectFilter(const QString &subject);
    void applyFilter();
    void updateFromModel();
    /// Counts and sums the figures live, from now on.
    void startFigures();
    void figuresFailed();
    /// Has the store pick the videos that pass the filters, live.
    void startFilter();
    void filterFailed(const QString &text);
    QCoro::Task<void> openStored(QString documentId);
    /// Places the table header, the videos and the sideways bar; answers their height.
    int layoutVideos();
    QCoro::Task<void> runDelete(QString documentId, QString title);

    ui::LiveListModel *m_model = nullptr;
    ui::ScrollingPage *m_page = nullptr;
    VideoGridView *m_grid = nullptr;
    QStackedWidget *m_content = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_noVideos = nullptr;
    QWidget *m_noMatches = nullptr;
    QGridLayout *m_statsGrid = nullptr;
    QList<ui::AdminStatCard *> m_stats;
    int m_statsColumns = 0;
    ui::SearchField *m_search = nullptr;
    QPushButton *m_clearSearch = nullptr;
    ui::AdminTabBar *m_examTabs = nullptr;
    QList<QAbstractButton *> m_subjectChips;
    QPushButton *m_cardMode = nullptr;
    QPushButton *m_tableMode = nullptr;
    QWidget *m_tableHeader = nullptr;
    QWidget *m_videos = nullptr; ///< the cards or the table, with the table's scroll bar
    QScrollBar *m_tableBar = nullptr;
    QPushButton *m_bulkButton = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_firstVideoButton = nullptr;

    /// The figures: the videos, the KPSS and the YKS videos, and the sum of the views
    /// (-1 until it is summed).
    ui::LiveCount *m_videoCount = nullptr;
    ui::LiveCount *m_kpssCount = nullptr;
    ui::LiveCount *m_yksCount = nullptr;
    firestore::ListenerRegistration m_views;
    qint64 m_viewsSum = -1;
    bool m_figuresFailed = false;
    /// The store's pick of the videos that pass the filters, while they filter.
    firestore::ListenerRegistration m_filterListener;
    bool m_filtering = false;
    bool m_filterFailed = false;
    bool m_listed = false; ///< the list delivered once

    QString m_examFilter;
    QString m_subjectFilter;
    QString m_searchText;
};

} // namespace veltora::content
