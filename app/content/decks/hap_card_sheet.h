#pragma once

#include "app/content/decks/flash_info.h"

#include "app/ui/edit_dialog.h"

#include <functional>
#include <optional>

namespace veltora::ui {
class AdminTextField;
} // namespace veltora::ui

namespace veltora::content {

/// The sheet that adds a card to a deck or edits one: the front "Soru (Ön Yüz)" and the
/// back "Cevap (Arka Yüz)". Saving trims both sides and refuses an empty one; the card
/// keeps its id, a new card takes the current time in milliseconds. It closes only
/// after `save` has stored the card.
class HapCardSheet : public ui::EditDialog
{
    Q_OBJECT

public:
    using Save = std::function<QCoro::Task<void>(FlashInfo card)>;

    static inline const QString kEmptySides = QStringLiteral(
        "Soru ve cevap alanları boş bırakılamaz.");

    HapCardSheet(QWidget *anchor, const QColor &deckColor, std::optional<FlashInfo> card, Save save);

    ui::AdminTextField *questionField() const { return m_question; }
    ui::AdminTextField *answerField() const { return m_answer; }
    bool isEdit() const { return m_card.has_value(); }

private:
    QCoro::Task<void> saveCard();

    std::optional<FlashInfo> m_card;
    Save m_save;
    QWidget *m_anchor = nullptr;
    ui::AdminTextField *m_question = nullptr;
    ui::AdminTextField *m_answer = nullptr;
};

} // namespace veltora::content
