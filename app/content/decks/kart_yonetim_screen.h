#pragma once

#include "app/content/decks/hap_deck.h"
#include "app/ui/elided_label.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QVariantAnimation;

namespace veltora::content {

class HapCardSheet;

/// The card editor of one deck, a full page: the deck's cards as tiles (question over
/// answer), a sheet to add or edit a card, and removal by swiping a tile to the left.
/// Every change is written as the deck's whole card list, and only while the stored
/// cards are still the ones the page shows: when another desktop changed them, nothing
/// is written and the page shows the stored cards instead.
class KartYonetimScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTileStep = 220; ///< a tile and the space under it
    static constexpr int kScrollMs = 500;
    static inline const QString kChangedElsewhere = QStringLiteral(
        "Deste başka bir yerde değiştirildi; güncel kartlar gösteriliyor. Değişikliği "
        "yeniden yapın.");
    static inline const QString kBusySaving = QStringLiteral(
        "Önceki değişiklik kaydediliyor; kart silinmedi. Kayıt bitince tekrar kaydırın.");

    KartYonetimScreen(const HapDeck &deck, std::optional<int> initialIndex,
                      QWidget *parent = nullptr);
    ~KartYonetimScreen() override;

    const HapDeck &deck() const { return m_deck; }
    /// The cards shown, in deck order.
    const QList<FlashInfo> &cards() const { return m_cards; }
    /// The deck's name and its number of cards, as the top bar shows them in full.
    QString titleText() const { return m_title->fullText() + m_count->text(); }
    QListView *cardList() const { return m_list; }
    QPushButton *backButton() const { return m_back; }
    QPushButton *newCardButton() const { return m_newCard; }
    QPushButton *firstCardButton() const { return m_firstCard; }
    bool showsEmptyDeck() const;
    bool isSaving() const { return m_saving; }

    /// Opens the card sheet: for a new card without an index, else for the card there.
    HapCardSheet *openCardBottomSheet(std::optional<int> index = std::nullopt);
    /// Removes the card at `index` and writes the deck's cards (a finished swipe).
    void removeCard(int index);

signals:
    /// The back arrow was pressed.
    void closeRequested();
    /// A write of the cards ended (stored, refused or failed).
    void saveFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    /// Writes `cards` against the cards shown; raises on failure.
    QCoro::Task<void> saveCards(QList<FlashInfo> cards);
    void showCards(const QList<FlashInfo> &cards);
    void scrollToInitial();
    void placeFloatingButton();

    HapDeck m_deck;
    std::optional<int> m_initialIndex;
    QList<FlashInfo> m_cards;
    bool m_saving = false;
    ui::ElidedLabel *m_title = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_back = nullptr;
    QStackedWidget *m_body = nullptr;
    QListView *m_list = nullptr;
    QPushButton *m_firstCard = nullptr;
    QPushButton *m_newCard = nullptr;
    QVariantAnimation *m_scroll = nullptr;
    int m_swipeRow = -1;
    QPoint m_pressPoint;
    int m_swipeOffset = 0;
};

} // namespace veltora::content
