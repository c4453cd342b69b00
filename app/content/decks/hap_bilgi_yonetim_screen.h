#pragma once

#include "app/content/decks/hap_deck.h"
#include "app/content/decks/hap_report.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace veltora::ui {
class AdminHeader;
class CardListView;
class LiveCount;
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
/// Each level reads only what it shows: the lesson level the lessons of the exam group's
/// decks (found in the store's index, two decks read per lesson) with a live count for
/// each; the deck grid one lesson's decks a page at a time; a deck's cards as it opens.
class HapBilgiYonetimScreen : public QWidget
{
    Q_OBJECT

public:
    enum Level { ExamGroupLevel = 0, LessonLevel = 1, DeckLevel = 2 };

    explicit HapBilgiYonetimScreen(QWidget *parent = nullptr);
    ~HapBilgiYonetimScreen() override;

    /// Whether the level shown still waits for what it shows: the lesson level for its
    /// lessons and their counts, the deck grid for its first page.
    bool isLoading() const;
    int level() const { return m_level; }
    QString examGroup() const { return m_examGroup; }
    QString lesson() const { return m_lesson; }
    /// The lessons of the lesson level, in order: those of the shown decks in deck order,
    /// then the rest of the exam group's lessons.
    QStringList shownLessons() const;
    /// The decks of the deck grid read so far, in order, without their cards.
    QList<HapDeck> shownDecks() const;
    /// The number of decks of a row of the lesson level; -1 until it is counted.
    qint64 lessonDeckCount(const QString &lesson) const;
    /// The red line under the tabs ("N deste okunamadı."), for the decks of the grid read
    /// so far; hidden while all of them read.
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
    KartYonetimScreen *cardEditor() const;

    void chooseExamGroup(const QString &key);
    void chooseLesson(const QString &lesson);
    /// The back arrow of the lesson or deck level.
    void goBack();
    /// Reads what the level shows again.
    void fetchDecks();
    HapDeckSheet *openDeckBottomSheet(std::optional<HapDeck> deck = std::nullopt);
    void deleteDeck(const HapDeck &deck);
    /// Opens the editor of `deck`, read with its cards.
    KartYonetimScreen *openCardEditor(const HapDeck &deck,
                                      std::optional<int> initialIndex = std::nullopt);
    /// Reads the deck `deckId` with its cards and opens its editor (at the card
    /// `cardId`, when given); says so when the deck or the card is gone.
    void openDeck(const QString &deckId, std::optional<QString> cardId = std::nullopt);
    /// "Düzenle" of a report: opens the editor at the reported card.
    void editReportedCard(const HapReport &report);
    void resolveReport(const QString &reportId, bool resolved);

signals:
    /// What the level shows was read, successfully or not.
    void decksLoaded();

private:
    QWidget *buildDeckTab();
    QWidget *buildExamGroupLevel();
    QWidget *buildLessonLevel();
    QWidget *buildDeckLevel();
    QWidget *buildReportTab();
    /// Listens to what the level shows, and to nothing else.
    void listen();
    void refresh();
    void rebuildLessons();
    void showLoadFailure(const QString &text);
    /// Shows the count of a lesson's decks on its row's chip.
    void showLessonCount(const QString &lesson);
    /// Whether the deck of a report is known to be gone; looks it up the first time.
    bool deckGone(const QString &deckId);
    void closeCardEditor();

    /// Reads the lessons of the exam group's decks again, in the background.
    void readLessons();
    /// Counts the exam group's decks from now on.
    void countGroup();
    /// Works the decks without a lesson out of the counts, once all are there.
    void countsChanged();
    void clearLessonRows();

    /// The lessons of the chosen exam group's decks, in deck order, once read.
    std::optional<QStringList> m_deckLessons;
    int m_lessonReading = 0; ///< the reading of the lessons whose answer is awaited
    /// The group's decks counted by the store, at the lesson level.
    ui::LiveCount *m_groupCount = nullptr;
    /// Of those decks, the ones of no lesson row (they read as "Bilinmiyor").
    qint64 m_unnamedDecks = 0;
    QHash<QString, ui::LiveCount *> m_lessonCounts;
    QHash<QString, QLabel *> m_lessonChips;
    /// Decks of reports looked up: whether each is stored.
    QHash<QString, bool> m_deckStored;
    QSet<QString> m_deckAsked;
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
    QPointer<KartYonetimScreen> m_editor;
};

} // namespace veltora::content
