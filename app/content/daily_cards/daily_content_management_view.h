#pragma once

#include "app/content/daily_cards/daily_content_card.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace veltora::ui {
class AdminColorPicker;
class AdminDropdown;
class AdminPanel;
class AdminPrimaryButton;
class AdminStatCard;
class AdminTabBar;
class AdminTextField;
class CardListView;
class FilterChipRow;
class LiveCount;
class LiveListModel;
class ScrollingPage;
} // namespace veltora::ui

namespace veltora::content {

class DailyMobileCardPreview;
class DailyPublishedShareTile;
class DailySharePreviewBox;

/// The module screen "Güncel Bilgi Radarı": daily information cards for the mobile
/// application's current-information screen. Three tabs: the card form with its live
/// previews, the share centre (how sharing works, the form's share text and the share
/// texts of the newest cards) and the published cards with search, category filter,
/// share dialog and deletion.
class DailyContentManagementView : public QWidget
{
    Q_OBJECT

public:
    enum Tab { CreateTab = 0, ShareTab = 1, PublishedTab = 2 };
    /// Wider than this, the form and the previews stand side by side and the published
    /// cards stand in two columns.
    static constexpr int kWideWidth = 1100;

    explicit DailyContentManagementView(QWidget *parent = nullptr);
    ~DailyContentManagementView() override;

    int currentTab() const { return m_tab; }
    void selectTab(int index);
    bool isWide() const;
    bool isSaving() const { return m_saving; }

    /// The form as it stands.
    DailyContentCard::Form form() const;
    ui::AdminTextField *titleField() const { return m_title; }
    ui::AdminTextField *descriptionField() const { return m_description; }
    ui::AdminTextField *examTipField() const { return m_examTip; }
    ui::AdminDropdown *categoryChooser() const { return m_category; }
    ui::AdminDropdown *tagChooser() const { return m_tag; }
    ui::AdminDropdown *targetChooser() const { return m_target; }
    ui::AdminColorPicker *colorPicker() const { return m_colorPicker; }
    ui::AdminPrimaryButton *publishButton() const { return m_publish; }
    ui::AdminTabBar *tabBar() const { return m_tabBar; }
    DailyMobileCardPreview *mobilePreview() const { return m_mobilePreview; }
    DailySharePreviewBox *formSharePreview() const { return m_formShare; }
    /// The values of the three figures.
    QStringList statValues() const;

    /// The share centre's and the published cards' widgets are there once their tab was
    /// first shown.
    /// The share centre's live preview and its copy button (none while the title is blank).
    DailySharePreviewBox *livePreview() const { return m_livePreview; }
    QWidget *liveCopyButton() const { return m_liveCopy; }
    QPushButton *goToFormButton() const { return m_goToForm; }
    QList<DailyPublishedShareTile *> shareTiles() const { return m_shareTiles; }
    bool isShareListLoading() const;

    ui::LiveListModel *publishedModel() const { return m_publishedModel; }
    ui::CardListView *publishedList() const { return m_publishedList; }
    ui::AdminTextField *searchField() const { return m_search; }
    ui::FilterChipRow *categoryChips() const { return m_chips; }
    QLabel *publishedError() const { return m_publishedError; }
    QString searchText() const { return m_searchText; }
    QString categoryFilter() const { return m_categoryFilter; }

    /// Saves the form as a new card.
    void saveContent();
    /// Opens the share dialog of a listed card.
    void showShareDialog(const QString &id);
    /// Asks, then deletes the card.
    void confirmDelete(const QString &id, const QString &storedTitle);

signals:
    /// After a save finished, written or not.
    void saveFinished(bool written);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildHeader(QWidget *parent);
    QWidget *buildStats(QWidget *parent);
    QWidget *buildCreateTab(QWidget *parent);
    QWidget *buildShareTab();
    QWidget *buildPublishedTab();
    /// Builds the share centre or the published cards in place of its stand-in, once.
    void buildTab(int index);
    void placeStats();
    void placeCreateTab();
    void placeShareTab();
    void placePublishedCards();
    void refreshPreviews();
    void refreshLivePreview();
    void rebuildShareList();
    void updateFigures();
    void updatePublished();
    void fitTabs();
    QCoro::Task<void> runSave();
    QCoro::Task<void> runDelete(QString id, QString storedTitle);
    void showSnack(const QString &text, bool isError = false);

    int m_tab = CreateTab;
    bool m_saving = false;
    bool m_wideLayout = false;
    int m_statsLayout = -1;
    QString m_categoryValue;
    QString m_tagValue;
    QString m_targetValue;
    QString m_colorValue;
    QString m_searchText;
    QString m_categoryFilter;

    ui::ScrollingPage *m_page = nullptr;
    QGridLayout *m_statsGrid = nullptr;
    QList<ui::AdminStatCard *> m_stats;
    ui::AdminTabBar *m_tabBar = nullptr;
    QStackedWidget *m_tabs = nullptr;

    ui::AdminTextField *m_title = nullptr;
    ui::AdminTextField *m_description = nullptr;
    ui::AdminTextField *m_examTip = nullptr;
    ui::AdminDropdown *m_category = nullptr;
    ui::AdminDropdown *m_tag = nullptr;
    ui::AdminDropdown *m_target = nullptr;
    ui::AdminColorPicker *m_colorPicker = nullptr;
    ui::AdminPrimaryButton *m_publish = nullptr;
    QGridLayout *m_createGrid = nullptr;
    ui::AdminPanel *m_formPanel = nullptr;
    ui::AdminPanel *m_mobilePanel = nullptr;
    ui::AdminPanel *m_sharePanel = nullptr;
    DailyMobileCardPreview *m_mobilePreview = nullptr;
    DailySharePreviewBox *m_formShare = nullptr;

    QGridLayout *m_shareGrid = nullptr;
    QWidget *m_channels = nullptr;
    QWidget *m_liveBox = nullptr;
    QVBoxLayout *m_liveColumn = nullptr;
    QHBoxLayout *m_liveHeading = nullptr;
    DailySharePreviewBox *m_livePreview = nullptr;
    QPointer<QWidget> m_liveCopy;
    QPushButton *m_goToForm = nullptr;
    QStackedWidget *m_shareListState = nullptr;
    QWidget *m_shareProgress = nullptr;
    QWidget *m_shareEmpty = nullptr;
    QWidget *m_shareListBox = nullptr;
    QVBoxLayout *m_shareListColumn = nullptr;
    QList<DailyPublishedShareTile *> m_shareTiles;

    ui::AdminTextField *m_search = nullptr;
    ui::FilterChipRow *m_chips = nullptr;
    QLabel *m_publishedError = nullptr;
    ui::CardListView *m_publishedList = nullptr;

    /// The figures: every card, and the cards of `m_today`.
    ui::LiveCount *m_totalCount = nullptr;
    ui::LiveCount *m_todayCount = nullptr;
    QString m_today;
    ui::LiveListModel *m_shareModel = nullptr;
    ui::LiveListModel *m_publishedModel = nullptr;
};

} // namespace veltora::content
