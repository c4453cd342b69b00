/*
 * Builds a read-only review dialog for one practice test: a header row with a coloured status
 * badge and an info line, then a scrolling column of question cards. The constructor lays out the
 * fixed widgets and fills them once from the given test. When a database is configured, it also
 * subscribes to the test's document and refills on each delivery. showTest() is the single refill
 * path: it rewrites the badge and the info line, discards every old card and builds new ones
 * through questionCard(). The shown* accessors report what is currently on screen.
 */
#include "test_review_dialog.h"

#include "backends.h"
#include "practice_test_store.h"

#include "card_frame.h"
#include "dark_theme.h"
#include "firestore.h"
#include "question_catalog.h"
#include "question_form_style.h"
#include "test_status.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veltora::questions {

namespace {

// Turns on wrapping and mouse selection and returns the same label, so it can wrap a construction
// call directly.
QLabel *selectable(QLabel *label)
{
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

TestReviewDialog::TestReviewDialog(QWidget *anchor, const PracticeTest &test)
    : ModalDialog(anchor, {.title = test.displayTitle(),
                           .icon = QStringLiteral("fact_check"),
                           .iconColor = DarkTheme::cyan(),
                           .width = 760})
    , m_opened(test)
{
    auto header = new QHBoxLayout;
    m_badge = QuestionFormStyle::label(QString(), DarkTheme::text(), 12, QFont::Bold, surface());
    m_badge->setObjectName(QStringLiteral("reviewBadge"));
    header->addWidget(m_badge);
    m_info = QuestionFormStyle::label(QString(), DarkTheme::textTertiary(), 12, QFont::Normal,
                                      surface());
    m_info->setObjectName(QStringLiteral("reviewInfo"));
    m_info->setWordWrap(true);
    // Stretch factor 1 gives the info line the remaining width to wrap in, while the badge keeps
    // its natural size.
    header->addWidget(m_info, 1);
    content()->addLayout(header);

    auto scroll = new QScrollArea(surface());
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Keeps the scroll area at least 420 pixels tall, however few cards there are.
    scroll->setMinimumHeight(420);
    auto list = new QWidget;
    m_questions = new QVBoxLayout(list);
    m_questions->setContentsMargins(0, 0, 8, 0);
    m_questions->setSpacing(10);
    scroll->setWidget(list);
    content()->addWidget(scroll);
    addButton(QStringLiteral("Kapat"), false);

    // Fills the dialog from the given test first, so it is complete before any database delivery,
    // or without one.
    showTest(test);
    if (services::Backends::hasDatabase()) {
        // The id is copied into the lambda because `test` is a reference that need not outlive the
        // constructor.
        const QString id = test.id;
        m_listener
            = PracticeTestStore::watchTest(this, id,
                                           [this, id](const firestore::DocumentSnapshot &doc) {
                                               // A deleted document brings back the fields the
                                               // dialog was opened with instead of an empty view.
                                               showTest(doc.exists()
                                                            ? PracticeTest::fromData(id, doc.data())
                                                            : m_opened);
                                           });
    }
}

QString TestReviewDialog::badgeText(const PracticeTest &test)
{
    // Published is checked before the derived status, so a published test never shows as rejected.
    if (test.isPublished())
        return QStringLiteral("Yayında");
    if (test.derivedStatus() == TestStatus::rejected)
        return QStringLiteral("Revize İstendi");
    return QStringLiteral("Onay Bekliyor");
}

QString TestReviewDialog::infoLine(const PracticeTest &opened, int questionCount)
{
    // With no subject, nothing follows "Ders: ".
    const QString subject = opened.subject ? QuestionCatalog::subjectLabel(*opened.subject)
                                           : QString();
    const QString difficultyLabel = QuestionCatalog::difficultyLabel(opened.difficulty);
    // A label equal to the stored text counts as no label and shows "Orta"; any other label is
    // shown as given.
    const QString difficulty = difficultyLabel == opened.difficulty ? QStringLiteral("Orta")
                                                                    : difficultyLabel;
    // Subject, difficulty and uploader come from the opened test; only the count follows the live
    // document.
    return QStringLiteral("Ders: ") + subject + QStringLiteral(" • Zorluk: ") + difficulty
           + QStringLiteral(" • Toplam: ") + QString::number(questionCount)
           + QStringLiteral(" Soru • Yükleyen: ") + opened.createdBy;
}

QString TestReviewDialog::shownBadge() const
{
    return m_badge->text();
}

QString TestReviewDialog::shownInfo() const
{
    return m_info->text();
}

int TestReviewDialog::shownQuestionCount() const
{
    return m_shownCount;
}

void TestReviewDialog::showTest(const PracticeTest &current)
{
    // Follows the same order as badgeText(), green when published, red when rejected and orange
    // otherwise, so the colour always matches the text.
    const QColor color = current.isPublished() ? DarkTheme::green()
                         : current.derivedStatus() == TestStatus::rejected ? DarkTheme::red()
                                                                          : DarkTheme::orange();
    m_badge->setText(badgeText(current));
    // The background is the badge colour at 15% opacity.
    m_badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2;"
                                          " border-radius: 8px; padding: 3px 8px; }")
                               .arg(QuestionFormStyle::rgba(color),
                                    QuestionFormStyle::rgba(DarkTheme::withOpacity(color, 0.15))));
    m_info->setText(infoLine(m_opened, int(current.questions.size())));
    m_shownCount = int(current.questions.size());

    // Every old card and the old stretch are taken out before rebuilding, otherwise each delivery
    // would stack another set. A stretch item has no widget, so only the item itself is deleted.
    while (QLayoutItem *item = m_questions->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (current.questions.isEmpty()) {
        auto none = QuestionFormStyle::label(QStringLiteral("Bu testte kayıtlı soru bulunamadı."),
                                             DarkTheme::textTertiary(), 14, QFont::Normal,
                                             surface());
        none->setAlignment(Qt::AlignCenter);
        m_questions->addWidget(none);
    }
    for (int i = 0; i < current.questions.size(); ++i)
        m_questions->addWidget(questionCard(current.questions.at(i), i));
    // The trailing stretch keeps the cards packed at the top when they are shorter than the scroll
    // area.
    m_questions->addStretch(1);
    relayout();
}

QWidget *TestReviewDialog::questionCard(const TestQuestion &question, int index)
{
    auto card = new CardFrame;
    auto column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(6);
    // Numbering starts at 1, so index 0 shows "SORU #1".
    const QString number = QStringLiteral("SORU #") + QString::number(index + 1);
    column->addWidget(QuestionFormStyle::chip(number, DarkTheme::cyan(), card),
                      0, Qt::AlignLeft);
    column->addWidget(selectable(QuestionFormStyle::label(question.questionText, DarkTheme::text(),
                                                          14, QFont::Normal, card)));
    if (question.isMultipleChoice()) {
        for (int i = 0; i < question.options.size(); ++i) {
            // At most one option is marked. An index past the list, such as 5 with 4 options,
            // marks none.
            const bool correct = i == question.correctOptionIndex;
            // For example, index 1 with the option "12" reads "B)  12".
            QString text = TestQuestion::optionLetter(i) + QStringLiteral(")  ")
                           + question.options.at(i);
            if (correct)
                text += QStringLiteral("   ✓ DOĞRU CEVAP");
            column->addWidget(selectable(QuestionFormStyle::label(
                text, correct ? DarkTheme::green() : DarkTheme::textSecondary(), 13,
                correct ? QFont::Bold : QFont::Normal, card)));
        }
    } else {
        // Questions that are not multiple choice show the numeric answer, which is empty when none
        // was stored.
        column->addWidget(selectable(QuestionFormStyle::label(
            QStringLiteral("Doğru Sayısal Cevap: ") + question.correctAnswer, DarkTheme::green(),
            13, QFont::Bold, card)));
    }
    // A solution made only of spaces is treated as absent.
    if (!question.solutionText.trimmed().isEmpty()) {
        column->addWidget(selectable(QuestionFormStyle::label(
            QStringLiteral("💡 Çözüm: ") + question.solutionText, QuestionFormStyle::amber(), 13,
            QFont::Normal, card)));
    }
    return card;
}

} // namespace veltora::questions
