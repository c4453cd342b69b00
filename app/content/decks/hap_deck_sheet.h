#pragma once

#include "app/content/decks/hap_deck.h"

#include "app/ui/edit_dialog.h"

#include <optional>

namespace veltora::ui {
class AdminDropdown;
class AdminTextField;
} // namespace veltora::ui

namespace veltora::content {

/// The sheet, rising from the window's bottom, that creates a deck or edits one: its
/// title, exam group and lesson. The deck takes the lesson's glyph and colour; a new deck
/// is ordered after every stored deck (read as it is saved) and starts without cards, an
/// edited one keeps its order and cards.
class HapDeckSheet : public ui::EditDialog
{
    Q_OBJECT

public:
    static inline const QString kNoLesson = QStringLiteral("Lütfen bir ders seçin!");

    HapDeckSheet(QWidget *anchor, std::optional<HapDeck> deck);

    ui::AdminTextField *titleField() const { return m_title; }
    ui::AdminDropdown *groupMenu() const { return m_group; }
    ui::AdminDropdown *lessonMenu() const { return m_lesson; }
    bool isEdit() const { return m_deck.has_value(); }
    /// The fields the sheet would write now, a new deck's with the order `nextOrder`.
    firestore::Map fields(qint64 nextOrder = 1) const;

private:
    void chooseGroup(const QString &group);
    QCoro::Task<void> saveDeck();

    std::optional<HapDeck> m_deck;
    QWidget *m_anchor = nullptr;
    QString m_groupValue;
    std::optional<QString> m_lessonValue;
    ui::AdminTextField *m_title = nullptr;
    ui::AdminDropdown *m_group = nullptr;
    ui::AdminDropdown *m_lesson = nullptr;
};

} // namespace veltora::content
