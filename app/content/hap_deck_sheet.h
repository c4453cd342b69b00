#pragma once

#include "app/content/hap_deck.h"

#include "app/ui/edit_dialog.h"

#include <optional>

namespace veltora::ui {
class AdminDropdown;
class AdminTextField;
} // namespace veltora::ui

namespace veltora::content {

/// The sheet that creates a deck or edits one: its title, exam group and lesson. The
/// deck takes the lesson's glyph and colour; a new deck is ordered after every loaded
/// deck and starts without cards, an edited one keeps its order and cards.
class HapDeckSheet : public ui::EditDialog
{
    Q_OBJECT

public:
    static inline const QString kNoLesson = QStringLiteral("Lütfen bir ders seçin!");

    /// `nextOrder` is the order a new deck takes.
    HapDeckSheet(QWidget *anchor, std::optional<HapDeck> deck, qint64 nextOrder);

    ui::AdminTextField *titleField() const { return m_title; }
    ui::AdminDropdown *groupMenu() const { return m_group; }
    ui::AdminDropdown *lessonMenu() const { return m_lesson; }
    bool isEdit() const { return m_deck.has_value(); }
    /// The fields the sheet would write now.
    firestore::Map fields() const;

private:
    void chooseGroup(const QString &group);
    QCoro::Task<void> saveDeck();

    std::optional<HapDeck> m_deck;
    qint64 m_nextOrder = 1;
    QWidget *m_anchor = nullptr;
    QString m_groupValue;
    std::optional<QString> m_lessonValue;
    ui::AdminTextField *m_title = nullptr;
    ui::AdminDropdown *m_group = nullptr;
    ui::AdminDropdown *m_lesson = nullptr;
};

} // namespace veltora::content
