#pragma once

#include "app/questions/question_edit_inputs.h"
#include "app/questions/reports/question_report.h"
#include "app/questions/reports/report_location.h"
#include "app/ui/edit_dialog.h"

#include <functional>

namespace veltora::questions {

/// The review of one question report: the student's complaint, and the reported
/// question as its test holds it (else as the report has it), ready to be corrected.
/// "TESTTEKİ SORUYU DÜZELT & RAPORU KAPAT" writes the corrected question into the test
/// and closes the report; it writes nothing when the question was not located or the
/// test no longer holds it as shown. A question found by the report's index that no
/// longer has the reported text is shown with a notice and the reported text, and
/// cannot be fixed from here. "Yalnızca Raporu Çözüldü Yap" closes the report
/// without touching the test.
class ReportReviewDialog : public ui::EditDialog
{
    Q_OBJECT

public:
    static inline const QString changedText = ReportLocation::changedText;
    static inline const QString notLocatedText = QStringLiteral(
        "Soru testte bulunamadı; test değiştirilmedi ve rapor açık kaldı.");
    static inline const QString fixedText = QStringLiteral(
        "Soru test içerisinde başarıyla güncellendi ve rapor çözüldü! 🎉");

    ReportReviewDialog(QWidget *anchor, const QuestionReport &report,
                       const ReportLocation &location, const QString &staffEmail,
                       std::function<void()> onResolveOnly);

    /// "Test: … • Soru #n".
    QString headLine() const;
    QuestionEdit currentEdit() const;

    ui::LabeledField *questionField() const { return m_inputs.question; }
    OptionChoiceRows *optionRows() const { return m_inputs.options; }
    ui::LabeledField *numericField() const { return m_inputs.answer; }
    ui::LabeledField *solutionField() const { return m_inputs.solution; }
    QPushButton *resolveOnlyButton() const { return m_resolveOnly; }

private:
    QCoro::Task<void> fixAndClose();

    QuestionReport m_report;
    ReportLocation m_location;
    QString m_staffEmail;
    QString m_headLine;
    /// The entry as the test holds it; after a written correction, the corrected one.
    firestore::Value m_shown;
    bool m_testFixed = false;
    QuestionEditInputs m_inputs;
    QPushButton *m_resolveOnly = nullptr;
};

} // namespace veltora::questions
