/*
 * Builds the review dialog for one question report. It shows a head line with the test title and
 * question number, then a scrolling column holding the complaint, the location note, the reported
 * text when the question has changed, and inputs seeded from ReportLocation::startingEdit.
 * Submitting runs fixAndClose, which writes the edited entry into the test through
 * QuestionReportStore::fixQuestion and then resolves the report. The extra footer button only
 * dismisses the dialog and calls the caller's resolve-only callback. The dialog opens itself at
 * the end of construction, and m_shown and m_testFixed carry state from one submit attempt to the
 * next.
 */
#include "app/questions/reports/report_review_dialog.h"

#include "app/questions/option_choice_rows.h"
#include "app/questions/reports/question_report_store.h"
#include "app/ui/labeled_field.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"
#include "app/ui/wrapping_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veltora::questions {

using firestore::Map;
using firestore::Value;

ReportReviewDialog::ReportReviewDialog(QWidget *anchor, const QuestionReport &report,
                                       const ReportLocation &location, const QString &staffEmail,
                                       std::function<void()> onResolveOnly)
    : ui::EditDialog(anchor,
                     {.title = QStringLiteral("SORUYU DÜZELT & RAPORU ÇÖZÜMLE"),
                      .submitLabel = QStringLiteral("TESTTEKİ SORUYU DÜZELT && RAPORU KAPAT"),
                      .cancelLabel = QStringLiteral("Vazgeç"),
                      .submitColor = ui::Theme::green(),
                      .width = 760},
                     [this] { return fixAndClose(); })
    , m_report(report)
    , m_location(location)
    , m_staffEmail(staffEmail)
    , m_shown(location.entry)
{
    setObjectName(QStringLiteral("ReportReviewDialog"));
    setDismissible(false);
    setFillsHeight(true);
    addCloseIcon();

    QString title = QStringLiteral("Test");
    // The title comes from the test's own "title" when the test was read and has one, then from
    // the report's testTitle, and otherwise is the plain word "Test".
    if (location.test && location.test->contains(QStringLiteral("title")))
        title = TestQuestion::textForm(location.test->value(QStringLiteral("title")));
    else if (report.data.contains(QStringLiteral("testTitle")))
        title = report.text(QStringLiteral("testTitle"));
    m_headLine = QStringLiteral("Test: ") + title + QLatin1Char(' ');
    // Positions are 0-based in the data and shown 1-based: position 2 reads "Soru #3". Without a
    // position the head line ends in a space, which the label trims but headLine() keeps.
    if (const std::optional<int> position = location.shownPosition(report))
        m_headLine += QStringLiteral("• Soru #") + QString::number(*position + 1);
    // What the student and the documents wrote is broken anywhere inside a long run, and it
    // scrolls with the form: a long complaint never pushes the buttons off a low window.
    const auto outside = [](QLabel *label, const QString &text) {
        label->setText(ui::WrappingLabel::breakable(text));
        label->setWordWrap(true);
        return label;
    };
    auto head = outside(ui::QuestionFormStyle::label(QString(), ui::Theme::textSecondary(), 13,
                                                     QFont::DemiBold, surface()),
                        m_headLine.trimmed());
    head->setObjectName(QStringLiteral("reportHeadLine"));
    content()->addWidget(head);

    auto scroll = new QScrollArea(surface());
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The inner widget has no parent until setWidget hands it to the scroll area below.
    auto inner = new QWidget;
    auto column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 10, 0);
    column->setSpacing(12);

    auto complaint = new QWidget(inner);
    complaint->setObjectName(QStringLiteral("complaintBox"));
    // A plain QWidget paints its style sheet's background and border only with this attribute set.
    complaint->setAttribute(Qt::WA_StyledBackground);
    complaint->setStyleSheet(
        QStringLiteral("#complaintBox { background: %1; border: 1px solid"
                       " %2; border-radius: 12px; }")
            .arg(ui::Theme::css(ui::Theme::withOpacity(ui::Theme::orange(), 0.10)),
                 ui::Theme::css(ui::Theme::withOpacity(ui::Theme::orange(), 0.35))));
    auto complaintColumn = new QVBoxLayout(complaint);
    complaintColumn->setContentsMargins(14, 10, 14, 10);
    complaintColumn->addWidget(outside(ui::QuestionFormStyle::label(QString(), ui::Theme::orange(),
                                                                    13, QFont::Bold, complaint),
                                       QStringLiteral("Öğrencinin Şikayeti: ") + report.reason()));
    const QString note = report.text(QStringLiteral("note"));
    // A note made only of whitespace adds no detail line; any other note is shown untrimmed, in
    // quotes.
    if (!note.trimmed().isEmpty()) {
        complaintColumn->addWidget(
            outside(ui::QuestionFormStyle::label(QString(), ui::Theme::text(), 13, QFont::Normal,
                                                 complaint),
                    QStringLiteral("Detay: \"") + note + QLatin1Char('"')));
    }
    column->addWidget(complaint);
    // note() is empty only for a located question that is unchanged, so the marker appears for
    // every other outcome.
    if (!location.note().isEmpty()) {
        auto marker = outside(ui::QuestionFormStyle::label(QString(), ui::Theme::orange(), 12,
                                                           QFont::DemiBold, inner),
                              location.note());
        marker->setObjectName(QStringLiteral("locationNote"));
        column->addWidget(marker);
    }
    // The form holds the test's current entry, so the text the student reported is shown apart and
    // made selectable for comparing.
    if (location.changedSinceReport) {
        auto reported = outside(ui::QuestionFormStyle::label(QString(), ui::Theme::text(), 13,
                                                             QFont::Normal, inner),
                                QStringLiteral("Rapordaki soru: ")
                                    + report.text(QStringLiteral("questionText")));
        reported->setObjectName(QStringLiteral("reportedQuestion"));
        reported->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(reported);
    }
    const QuestionEdit edit = location.startingEdit(report);
    // Set before the inputs are built, because it decides whether the numeric answer field or the
    // option rows are created.
    m_inputs.numeric = edit.numeric;
    column->addWidget(ui::QuestionFormStyle::sectionTitle(QStringLiteral("SORU METNİ"), inner));
    m_inputs.question = ui::LabeledField::text(QString(), 4, inner, TestQuestion::kMaxTextLength);
    m_inputs.question->setPlaceholderText(
        QStringLiteral("Soru metnini buraya yazın veya düzeltin..."));
    column->addWidget(m_inputs.question);
    if (m_inputs.numeric) {
        column->addWidget(
            ui::QuestionFormStyle::sectionTitle(QStringLiteral("DOĞRU SAYISAL CEVAP"), inner));
        m_inputs.answer = ui::LabeledField::text(QString(), 1, inner);
        m_inputs.answer->setPlaceholderText(QStringLiteral("Örn: 42"));
        column->addWidget(m_inputs.answer);
    } else {
        column->addWidget(ui::QuestionFormStyle::sectionTitle(
            QStringLiteral("ŞIKLAR VE DOĞRU CEVAP SEÇİMİ (Yeşil olan doğru cevaptır)"), inner));
        m_inputs.options = new OptionChoiceRows({.hint = QStringLiteral("%1 şıkkı metni..."),
                                                 .markerTip = QStringLiteral(
                                                     "Doğru şık olarak işaretle")},
                                                inner);
        column->addWidget(m_inputs.options);
    }
    column->addWidget(
        ui::QuestionFormStyle::sectionTitle(QStringLiteral("SORU ÇÖZÜMÜ / AÇIKLAMA (İSTEĞE BAĞLI)"),
                                            inner));
    m_inputs.solution = ui::LabeledField::text(QString(), 3, inner, TestQuestion::kMaxTextLength);
    m_inputs.solution->setPlaceholderText(
        QStringLiteral("Öğrencilerin göreceği doğru çözüm açıklaması..."));
    column->addWidget(m_inputs.solution);
    // Called once every input exists, with the starting values computed above.
    m_inputs.show(edit);
    column->addStretch(1);
    scroll->setWidget(inner);
    content()->addWidget(scroll, 1);

    m_resolveOnly = new QPushButton(QStringLiteral("Yalnızca Raporu Çözüldü Yap"), surface());
    m_resolveOnly->setObjectName(QStringLiteral("resolveOnly"));
    m_resolveOnly->setCursor(Qt::PointingHandCursor);
    m_resolveOnly->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: transparent;"
                       " border: 1px solid %1; border-radius: 10px;"
                       " padding: 9px 14px; font-weight: 700; }"
                       " QPushButton:disabled { color: %2;"
                       " border-color: %2; }")
            .arg(ui::Theme::css(ui::Theme::green()), ui::Theme::css(ui::Theme::textFaint())));
    // Inserted just before the submit button, so the two buttons sit side by side in the footer.
    footer()->insertWidget(footer()->indexOf(submitButton()), m_resolveOnly);
    // Disabled while the dialog is busy, so a resolve-only cannot start during a fix.
    connect(this, &ui::EditDialog::busyChanged, m_resolveOnly, &QWidget::setDisabled);
    // The test no longer holds the reported question there: nothing to fix from here.
    submitButton()->setEnabled(!location.changedSinceReport);
    // Whenever a busy period ends, the submit button is disabled again for a changed question,
    // whatever state the busy period left behind.
    connect(this, &ui::EditDialog::busyChanged, this, [this](bool busy) {
        if (!busy && m_location.changedSinceReport)
            submitButton()->setEnabled(false);
    });
    connect(m_resolveOnly, &QPushButton::clicked, this, [this, onResolveOnly] {
        // Dismisses first, so the callback runs with the dialog already closed.
        dismiss();
        if (onResolveOnly)
            onResolveOnly();
    });
    open();
}

QString ReportReviewDialog::headLine() const
{
    // The untrimmed head line, which can end in a space when no position is known.
    return m_headLine;
}

QuestionEdit ReportReviewDialog::currentEdit() const
{
    return m_inputs.edit();
}

QCoro::Task<void> ReportReviewDialog::fixAndClose()
{
    // Throws before any write, so neither the test nor the report is touched when nothing was
    // located.
    if (m_location.outcome != ReportLocation::Outcome::Located || !m_location.position)
        throw InputError(notLocatedText);
    // The dialog may be gone after either co_await, so every member needed later is copied into
    // locals first, and later access goes only through self.
    QPointer<ReportReviewDialog> self(this);
    const QString testId = m_report.text(QStringLiteral("testId"));
    const QString reportId = m_report.id;
    const QString email = m_staffEmail;
    const int position = *m_location.position;
    const Value shown = m_shown;
    // The edit is applied over m_shown, the entry as last known to be in the test.
    const Map edited = currentEdit().applyTo(shown.toMap());
    // Only a question found by its index can have been replaced by another since the
    // student saw it; one found by its text is that text.
    std::optional<QString> reportedText;
    // Once the correction is written, the test holds the corrected text, so a retry must not
    // compare it with the reported text again.
    if (m_location.byIndex && !m_testFixed && m_report.data.contains(QStringLiteral("questionText")))
        reportedText = m_report.text(QStringLiteral("questionText"));
    // Any result other than Fixed throws changedText before the report is resolved, so the report
    // stays open.
    const QuestionReportStore::FixResult result
        = co_await QuestionReportStore::fixQuestion(testId, position, shown, edited, reportedText,
                                                    email);
    if (result != QuestionReportStore::FixResult::Fixed)
        throw InputError(changedText);
    // The test holds the correction now: a retry after a failed report update finds it.
    if (self) {
        self->m_shown = edited;
        self->m_testFixed = true;
    }
    const QString status = QuestionReport::resolved;
    const std::optional<QString> note = QuestionReport::resolutionNote;
    // If this call throws, m_testFixed is already set, so the next submit writes the same
    // correction without the reported-text check.
    co_await QuestionReportStore::resolve(reportId, status, email, note);
    // The success message goes on the dialog's parent widget rather than on the dialog itself.
    if (self) {
        ui::TransientMessageBar::show(self->parentWidget(), fixedText,
                                      ui::TransientMessageBar::Kind::Success);
    }
}

} // namespace veltora::questions
