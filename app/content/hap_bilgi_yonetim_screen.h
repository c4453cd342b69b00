#pragma once

#include "app/content/hap_deck.h"
#include "app/content/hap_report.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace veltora::ui {
class AdminHeader;
class CardListView;
class LiveListModel;
class PageScaffold;
class SearchField;
} // namespace veltora::ui

namespace veltora::content {

class HapDeckGrid;
class HapDeckSheet;
class KartYonetimScreen;

/// The module screen "Hap Bilgi Yönetimi", the quick-info deck studio. Its tab
/// "DESTELER" leads from the exam group to the lessons and to a lesson's deck grid, with
/// the deck sheet and the removal of decks; a deck opens its card editor as a full page.
/// The tab "HATA BİLDİRİMLERİ" lists the pending card reports with their decisions.
/// The decks are read once and again after every change, not watched.
class HapBilgiYonetimScreen : public QWidget
{
    Q_OBJECT

public:
    enum Level { ExamGroupLevel = 0, LessonLevel = 1, DeckLevel = 2 };

    explicit HapBilgiYonetimScreen(QWidget *parent = nullptr);
    ~HapBilgiYonetimScreen() override;

    bool isLoading() const { return m_loading; }
    const QList<HapDeck> &decks() const { return m_decks; }
    int level() const { return m_level; }
    QString examGroup() const { return m_examGroup; }
    QString lesson() const { return m_lesson; }
    /// The lessons of the lesson level, in order: those of the shown decks in deck order,
    /// then the rest of the exam group's lessons.
    QStringList shownLessons() const;
    /// The decks of the deck grid, in order.
    QList<HapDeck> shownDecks() const;
    /// The red line under the tabs ("N deste okunamadı."); hidden while all decks read.
    QLabel *unreadableLine() const { return m_unreadable; }
    ui::PageScaffold *scaffold() const { return m_scaffold; }
    ui::AdminHeader *lessonHeader() const { return m_lessonHeader; }
    ui::AdminHeader *deckHeader() const { return m_deckHeader; }
    QPushButton *backButton() const;
    QWidget *examGroupTile(const QString &key) const;
    QWidget *lessonRow(const QString &lesson) const;
    HapDeckGrid *deckGrid() const { return m_grid; }
    ui::SearchField *searchField() const { return m_search; }
    QPushButton *newDeckButton() const { return m_newDeck; }
    bool showsNoDecks() const;
    ui::LiveListModel *reports() const { return m_reportModel; }
    ui::CardListView *reportList() const { return m_reportList; }
    /// The card editor shown as a full page, or null.
    KartYonetimScreen *cardEditor() const { return m_editor; }

    void chooseExamGroup(const QString &key);
    void chooseLesson(const QString &lesson);
    /// The back arrow of the lesson or deck level.
    void goBack();
    /// Reads every deck again.
    void fetchDecks();
    HapDeckSheet *openDeckBottomSheet(std::optional<HapDeck> deck = std::nullopt);
    void deleteDeck(const HapDeck &deck);
    KartYonetimScreen *openCardEditor(const HapDeck &deck,
                                      std::optional<int> initialIndex = std::nullopt);
    /// "Düzenle" of a report: opens the editor at the reported card.
    void editReportedCard(const HapReport &report);
    void resolveReport(const QString &reportId, bool resolved);

signals:
    /// A load of the decks ended, successfully or not.
    void decksLoaded();

private:
    QWidget *buildDeckTab();
    QWidget *buildExamGroupLevel();
    QWidget *buildLessonLevel();
    QWidget *buildDeckLevel();
    QWidget *buildReportTab();
    QCoro::Task<void> loadDecks();
    void refresh();
    void rebuildLessons();
    bool passesFilter(const HapDeck &deck) const;
    std::optional<HapDeck> deckById(const QString &id) const;
    void closeCardEditor();

    QList<HapDeck> m_decks;
    bool m_loading = true;
    QString m_searchText;
    int m_level = ExamGroupLevel;
    QString m_examGroup;
    QString m_lesson;

    QStackedWidget *m_pages = nullptr;
    ui::PageScaffold *m_scaffold = nullptr;
    QLabel *m_unreadable = nullptr;
    QStackedWidget *m_levels = nullptr;
    QList<QPair<QString, QWidget *>> m_groupTiles;
    ui::AdminHeader *m_lessonHeader = nullptr;
    QPushButton *m_lessonBack = nullptr;
    QVBoxLayout *m_lessonColumn = nullptr;
    QList<QPair<QString, QWidget *>> m_lessonRows;
    ui::AdminHeader *m_deckHeader = nullptr;
    QPushButton *m_deckBack = nullptr;
    ui::SearchField *m_search = nullptr;
    QPushButton *m_newDeck = nullptr;
    QStackedWidget *m_gridStack = nullptr;
    HapDeckGrid *m_grid = nullptr;
    ui::LiveListModel *m_reportModel = nullptr;
    ui::CardListView *m_reportList = nullptr;
    KartYonetimScreen *m_editor = nullptr;
};

} // namespace veltora::content
