/*
 * Builds the bottom-rising edit dialog for one deck card and turns its submit into a save. The
 * constructor creates the question and answer fields, tints their focus with the deck colour, and
 * fills them when a card is given. On submit, saveCard checks the trimmed sides, builds the
 * FlashInfo and awaits the caller's Save.
 */
#include "app/content/decks/hap_card_sheet.h"

#include "app/ui/admin_text_field.h"
#include "app/ui/transient_message_bar.h"

#include <QDateTime>
#include <QPointer>

namespace veltora::content {

// The dialog's submit runs saveCard, so checking and the awaited save happen there; the title
// shows whether a card is edited or added.
HapCardSheet::HapCardSheet(QWidget *anchor, const QColor &deckColor, std::optional<FlashInfo> card,
                           Save save)
    : ui::EditDialog(anchor,
                     {.title = card ? QStringLiteral("📝 Kartı Düzenle")
                                    : QStringLiteral("🎴 Yeni Kart Ekle"),
                      .submitLabel = QStringLiteral("KAYDET"),
                      .submitColor = deckColor,
                      .width = 560},
                     [this] { return saveCard(); })
    , m_card(std::move(card))
    , m_save(std::move(save))
    , m_anchor(anchor)
{
    setObjectName(QStringLiteral("HapCardSheet"));
    setRisesFromBottom(true);
    m_question = new ui::AdminTextField({.label = QStringLiteral("Soru (Ön Yüz)"),
                                         .maxLines = 3,
                                         .maxLength = 1000,
                                         .upperCaseLabel = false},
                                        this);
    m_answer = new ui::AdminTextField({.label = QStringLiteral("Cevap (Arka Yüz)"),
                                       .maxLines = 4,
                                       .maxLength = 1000,
                                       .upperCaseLabel = false},
                                      this);
    // Their focus border takes the deck's colour.
    m_question->setFocusColor(deckColor);
    m_answer->setFocusColor(deckColor);
    content()->addWidget(m_question);
    content()->addWidget(m_answer);
    // Only an edited card fills the fields, so a new card starts with both sides empty.
    if (m_card) {
        m_question->setText(m_card->question);
        m_answer->setText(m_card->answer);
    }
    relayout();
}

QCoro::Task<void> HapCardSheet::saveCard()
{
    const QString question = m_question->text().trimmed();
    const QString answer = m_answer->text().trimmed();
    // Both sides are checked after trimming, so text made only of spaces counts as empty; the
    // warning shows on the anchor, and the thrown InputError ends saveCard before save is called.
    if (question.isEmpty() || answer.isEmpty()) {
        ui::TransientMessageBar::show(m_anchor, kEmptySides, ui::TransientMessageBar::Kind::Warning);
        throw InputError(kEmptySides);
    }
    // An edited card keeps its id; a new card takes the current milliseconds as text, so a save at
    // 1234567 ms gives the id "1234567".
    const FlashInfo card{m_card ? m_card->id : QString::number(QDateTime::currentMSecsSinceEpoch()),
                         question, answer};
    // The sheet may close while the save runs: keep the callback in this frame.
    const Save save = m_save;
    co_await save(card);
}

} // namespace veltora::content
