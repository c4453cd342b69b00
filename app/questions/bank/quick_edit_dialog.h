#pragma once

#include "app/questions/question_edit_inputs.h"
#include "app/ui/edit_dialog.h"

namespace veltora::questions {

/// Corrects one question of a stored test completely: text, options with the correct
/// one or the numeric answer, and the solution. Saving replaces that one entry of the
/// test's questions, and only while the entry is still the one shown; when someone
/// changed it meanwhile, the dialog shows the stored question and asks for the edit
/// again.
class QuickEditDialog : public ui::EditDialog
{
    Q_OBJECT

public:
    static inline const QString conflictText = QStringLiteral(
        "Bu soru siz düzenlerken değiştirildi; güncel hali yüklendi. Lütfen düzeltmenizi "
        "yeniden yapın.");
    static inline const QString goneText = QStringLiteral(
        "Bu test artık bulunmuyor; değişiklik kaydedilmedi.");

    QuickEditDialog(QWidget *anchor, const QString &testId, int position,
                    const firestore::Value &entry);

    /// The edit as the fields hold it now.
    QuestionEdit currentEdit() const;

    ui::LabeledField *questionField() const { return m_inputs.question; }
    OptionChoiceRows *optionRows() const { return m_inputs.options; }
    ui::LabeledField *numericField() const { return m_inputs.answer; }
    ui::LabeledField *solutionField() const { return m_inputs.solution; }

private:
    QCoro::Task<void> save();
    void fill(const firestore::Value &entry);

    QPointer<QWidget> m_anchor;
    QString m_testId;
    int m_position = 0;
    firestore::Value m_shown;
    QuestionEditInputs m_inputs;
};

} // namespace veltora::questions
