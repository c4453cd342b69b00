/*
 * Edits one question of a stored test in place. The constructor reads once whether the entry is
 * numeric, builds either an answer field or option rows accordingly, and fills them from the
 * entry. save applies the fields to the entry that was shown and hands the store a builder that
 * replaces that entry. A missing test throws InputError with goneText; an unwritten change reloads
 * the stored question and throws it with conflictText.
 */
#include "app/questions/bank/quick_edit_dialog.h"

#include "app/questions/option_choice_rows.h"
#include "app/questions/practice_test_store.h"
#include "app/ui/labeled_field.h"
#include "app/ui/question_form_style.h"
#include "app/ui/transient_message_bar.h"

#include "app/ui/theme.h"

#include <QLabel>

namespace veltora::questions {

using firestore::Map;
using firestore::Value;

// The title counts from 1: position 0 shows "Soru #1".
QuickEditDialog::QuickEditDialog(QWidget *anchor, const QString &testId, int position,
                                 const Value &entry)
    : ui::EditDialog(anchor,
                     {.title = QStringLiteral("Soru #") + QString::number(position + 1)
                               + QStringLiteral(" Düzenle"),
                      .submitLabel = QStringLiteral("Kaydet"),
                      .width = 640},
                     [this] { return save(); })
    , m_anchor(anchor)
    , m_testId(testId)
    , m_position(position)
    , m_shown(entry)
{
    setObjectName(QStringLiteral("QuickEditDialog"));
    // The kind read here decides which answer widgets exist; fill does not rebuild them later.
    m_inputs.numeric = QuestionEdit::fromEntry(entry.toMap()).numeric;
    m_inputs.question = ui::LabeledField::text(QStringLiteral("Soru Metni"), 3, surface(),
                                               TestQuestion::kMaxTextLength);
    m_inputs.question->setPlaceholderText(QStringLiteral("Soru metni..."));
    content()->addWidget(m_inputs.question);
    if (m_inputs.numeric) {
        m_inputs.answer = ui::LabeledField::text(QStringLiteral("Doğru Sayısal Cevap"), 1,
                                                 surface());
        m_inputs.answer->setPlaceholderText(QStringLiteral("Örn: 10"));
        content()->addWidget(m_inputs.answer);
    } else {
        content()->addWidget(ui::QuestionFormStyle::label(
            QStringLiteral("Şıklar & Doğru Cevap (Radyo butona basarak doğruyu seçin)"),
            ui::Theme::textSecondary(), 12, QFont::DemiBold, surface()));
        m_inputs.options = new OptionChoiceRows({.hint = QStringLiteral("%1 şıkkı"),
                                                 .markerTip = QStringLiteral("Doğru şık")},
                                                surface());
        content()->addWidget(m_inputs.options);
    }
    m_inputs.solution = ui::LabeledField::text(QStringLiteral("Çözüm / Açıklama"), 2, surface(),
                                               TestQuestion::kMaxTextLength);
    m_inputs.solution->setPlaceholderText(QStringLiteral("Çözüm açıklaması..."));
    content()->addWidget(m_inputs.solution);
    // fill comes after every field exists, because it writes into all of them.
    fill(entry);
    open();
}

void QuickEditDialog::fill(const Value &entry)
{
    // m_shown is what save hands on as the version seen, so after a conflict the next save
    // compares against the reloaded question.
    m_shown = entry;
    const QuestionEdit edit = QuestionEdit::fromEntry(entry.toMap());
    m_inputs.show(edit);
    // The new contents can change the fields' heights.
    relayout();
}

QuestionEdit QuickEditDialog::currentEdit() const
{
    return m_inputs.edit();
}

QCoro::Task<void> QuickEditDialog::save()
{
    // The dialog may be closed while the store call is awaited; self turns null in that case.
    QPointer<QuickEditDialog> self(this);
    const int position = m_position;
    const Value shown = m_shown;
    // The fields are read before the await, so the saved edit is what the fields held at the
    // click.
    const Map edited = currentEdit().applyTo(shown.toMap());
    // Named arguments only: GCC 12 destroys temporaries of a co_await twice.
    const QString id = m_testId;
    // The store calls this with the test as stored at that moment; shown lets replaceEntry compare
    // the entry at position with what the dialog showed.
    const PracticeTestStore::EditBuilder build = [position, shown, edited](const Map &current) {
        return QuestionEdit::replaceEntry(current, position, shown, edited);
    };
    const PracticeTestStore::Edit result = co_await PracticeTestStore::edit(id, build);
    if (!self)
        co_return;
    // No current document: the test no longer exists.
    if (!result.current)
        throw InputError(goneText);
    if (!result.written) {
        const firestore::Array stored = result.current->value(QStringLiteral("questions")).toArray();
        // The stored list may have become shorter; if position is past its end, the fields keep
        // the user's edit.
        if (position < stored.size())
            fill(stored.at(position));
        throw InputError(conflictText);
    }
    // Only reached when the store reports the edit as written.
    ui::TransientMessageBar::show(parentWidget(), QStringLiteral("Soru başarıyla güncellendi! ✅"),
                                  ui::TransientMessageBar::Kind::Success);
}

} // namespace veltora::questions
