/*
 * Builds the review dialog for one practice test and keeps it in step with the stored test. The
 * constructor lays out a status badge, an info line, a scrolling column of question cards and the
 * footer buttons, then calls showTest with the test it was given. When a database is available, it
 * also watches the test's document and calls showTest again on each delivery. showTest replaces
 * m_current, restyles the header, shows or hides the decision buttons and rebuilds every card from
 * the stored "questions" array. The footer and per-question buttons read m_current when clicked,
 * so they act on what is shown at that moment.
 */
#include "app/questions/bank/test_review_dialog.h"

#include "app/questions/practice_test_store.h"
#include "app/services/backends.h"
#include "app/ui/layout_cleaner.h"

#include "app/questions/bank/quick_edit_dialog.h"
#include "app/questions/question_catalog.h"
#include "app/questions/test_status.h"
#include "app/ui/card_frame.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "platform/firestore/firestore.h"

#include <QPushButton>

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veltora::questions {

namespace {

// Makes a label wrap and lets the mouse select its text, so question text can be copied. It
// returns the same label, so the call can wrap a factory call.
QLabel *selectable(QLabel *label)
{
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

/// One stored option: a round badge with its letter and the option's text; the correct
/// one is green, its badge filled, its text bold and marked "DOĞRU CEVAP".
QWidget *optionRow(const TestQuestion &question, int index, QWidget *parent)
{
    // A row is marked correct only when its index equals correctOptionIndex; an index outside the
    // options, such as -1, leaves every row plain.
    const bool correct = index == question.correctOptionIndex;
    const QColor green = ui::Theme::green();
    auto row = new QWidget(parent);
    row->setObjectName(QStringLiteral("reviewOptionRow"));
    // A plain QWidget paints a style-sheet background only with this attribute set, and the
    // "#reviewOptionRow" selector keeps the border off the labels inside.
    row->setAttribute(Qt::WA_StyledBackground);
    row->setStyleSheet(
        QStringLiteral("#reviewOptionRow { background: %1; border: 1px solid %2;"
                       " border-radius: 10px; }")
            .arg(ui::Theme::css(correct ? ui::Theme::withOpacity(green, 0.15)
                                        : ui::Theme::inputFill()),
                 ui::Theme::css(correct ? green : ui::Theme::hairline())));
    auto line = new QHBoxLayout(row);
    line->setContentsMargins(8, 6, 12, 6);
    line->setSpacing(10);
    constexpr int kBadge = 26;
    const QColor letterColor = correct ? ui::Theme::background() : ui::Theme::textSecondary();
    auto badge = ui::QuestionFormStyle::label(TestQuestion::optionLetter(index), letterColor, 13,
                                              QFont::Bold, row);
    badge->setObjectName(QStringLiteral("optionBadge"));
    badge->setFixedSize(kBadge, kBadge);
    badge->setAlignment(Qt::AlignCenter);
    // A radius of half the fixed 26 px side, 13 px, turns the square badge into a circle. The
    // correct option's badge is filled green with its letter in the background colour; the others
    // are transparent with a faint outline.
    badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3;"
                                        " border-radius: %4px; }")
                             .arg(ui::Theme::css(letterColor),
                                  ui::Theme::css(correct ? green : QColor(Qt::transparent)),
                                  ui::Theme::css(correct ? green : ui::Theme::textFaint()))
                             .arg(kBadge / 2));
    line->addWidget(badge, 0, Qt::AlignTop);
    // options.at(index) needs index in range; the only caller loops up to options.size(), so it
    // always is.
    auto text = selectable(ui::QuestionFormStyle::label(question.options.at(index),
                                                        correct ? green : ui::Theme::textSecondary(),
                                                        13, correct ? QFont::Bold : QFont::Normal,
                                                        row));
    text->setObjectName(QStringLiteral("optionText"));
    line->addWidget(text, 1);
    if (correct) {
        auto mark = ui::QuestionFormStyle::label(QStringLiteral("✓ DOĞRU CEVAP"), green, 11,
                                                 QFont::ExtraBold, row);
        mark->setObjectName(QStringLiteral("correctMark"));
        line->addWidget(mark, 0, Qt::AlignVCenter);
    }
    return row;
}

} // namespace

// m_opened keeps the fields given at opening for the info line and for when the document
// disappears; m_current starts equal to it and is replaced by each delivery.
TestReviewDialog::TestReviewDialog(QWidget *anchor, const PracticeTest &test, bool headManager,
                                   const Actions &actions)
    : ui::ModalDialog(anchor, {.title = test.displayTitle(),
                               .icon = QStringLiteral("fact_check"),
                               .iconColor = ui::Theme::cyan(),
                               .width = 760,
                               .elidedTitle = true})
    , m_opened(test)
    , m_current(test)
    , m_headManager(headManager)
    , m_actions(actions)
{
    addCloseIcon();
    auto header = new QHBoxLayout;
    m_badge = ui::QuestionFormStyle::label(QString(), ui::Theme::text(), 12, QFont::Bold, surface());
    m_badge->setObjectName(QStringLiteral("reviewBadge"));
    header->addWidget(m_badge);
    m_info = ui::QuestionFormStyle::label(QString(), ui::Theme::textTertiary(), 12, QFont::Normal,
                                          surface());
    m_info->setObjectName(QStringLiteral("reviewInfo"));
    m_info->setWordWrap(true);
    header->addWidget(m_info, 1);
    content()->addLayout(header);

    // The cards sit in a resizable scroll area, so a long test scrolls inside the dialog; at least
    // 420 px are reserved for the list.
    auto scroll = new QScrollArea(surface());
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMinimumHeight(420);
    auto list = new QWidget;
    // m_questions is the layout that showTest clears and refills on every delivery.
    m_questions = new QVBoxLayout(list);
    m_questions->setContentsMargins(0, 0, 8, 0);
    m_questions->setSpacing(10);
    scroll->setWidget(list);
    content()->addWidget(scroll);
    // Each footer action closes the dialog before it starts, with the fields shown then.
    const auto closeThen = [this](QPushButton *button,
                                  std::function<void(const PracticeTest &)> action) {
        // The shown test is copied before reject(), so the action gets the fields from the moment
        // of the click, whatever reject() does to the dialog. An empty action is simply skipped
        // after reject() has run.
        connect(button, &QPushButton::clicked, this, [this, action] {
            const PracticeTest shown = m_current;
            reject();
            if (action)
                action(shown);
        });
    };
    m_editTest = addButton(QStringLiteral("Tüm Testi Düzenle"), false);
    // Drops any connection that addButton made from this button to the dialog, leaving closeThen's
    // handler as the button's only link to this dialog.
    m_editTest->disconnect(this);
    closeThen(m_editTest, m_actions.onEditTest);
    // The plain close button keeps whatever addButton wires up for a non-accepting button.
    addButton(QStringLiteral("Kapat"), false);
    m_reject = addButton(QStringLiteral("REVİZE İSTE"), false);
    m_reject->disconnect(this);
    m_reject->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent;"
                                           " border: 1px solid %1; border-radius: 10px;"
                                           " padding: 9px 14px; font-weight: 800; }")
                                .arg(ui::Theme::css(ui::Theme::orange())));
    closeThen(m_reject, m_actions.onReject);
    // In Qt button text, "&&" shows one literal ampersand instead of marking a shortcut letter.
    m_approve = addButton(QStringLiteral("ONAYLA && YAYINLA"), false);
    m_approve->disconnect(this);
    m_approve->setStyleSheet(
        QStringLiteral("QPushButton { color: %2; background: %1;"
                       " border: none; border-radius: 10px;"
                       " padding: 10px 18px; font-weight: 800; }")
            .arg(ui::Theme::css(ui::Theme::green()), ui::Theme::css(ui::Theme::text())));
    closeThen(m_approve, m_actions.onApprove);

    // The opened fields are shown at once, so the dialog is filled before the first delivery
    // arrives, and also when there is no database.
    showTest(test);
    if (services::Backends::hasDatabase()) {
        const QString id = test.id;
        // The registration is held in a member for as long as the dialog exists.
        m_listener
            = PracticeTestStore::watchTest(this, id,
                                           [this, id](const firestore::DocumentSnapshot &doc) {
                                               // A missing document falls back to the opened fields
                                               // instead of an empty test; a present one is parsed
                                               // under the same id.
                                               showTest(doc.exists()
                                                            ? PracticeTest::fromData(id, doc.data())
                                                            : m_opened);
                                           });
    }
}

QString TestReviewDialog::badgeText(const PracticeTest &test)
{
    // Published is checked first, so a published test reads "Yayında" whatever derivedStatus says;
    // any status other than rejected reads as waiting.
    if (test.isPublished())
        return QStringLiteral("Yayında");
    if (test.derivedStatus() == TestStatus::rejected)
        return QStringLiteral("Revize İstendi");
    return QStringLiteral("Onay Bekliyor");
}

QString TestReviewDialog::infoLine(const PracticeTest &opened, int questionCount)
{
    // The subject, difficulty and uploader come from `opened`, and only the count comes from the
    // caller; a test without a subject leaves the subject part empty.
    const QString subject = opened.subject ? QuestionCatalog::subjectLabel(*opened.subject)
                                           : QString();
    const QString difficultyLabel = QuestionCatalog::difficultyLabel(opened.difficulty);
    // A label equal to the key itself is replaced by "Orta". For example, if
    // difficultyLabel("xyz") returns "xyz", the line reads "Zorluk: Orta".
    const QString difficulty = difficultyLabel == opened.difficulty ? QStringLiteral("Orta")
                                                                    : difficultyLabel;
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

void TestReviewDialog::editQuestion(int index)
{
    // Entries are read from the stored data at call time, so an index from a card built before a
    // newer delivery is checked again here. An index at or past the current end is ignored.
    const firestore::Array entries = m_current.data.value(QStringLiteral("questions")).toArray();
    if (index < 0 || index >= entries.size())
        return;
    // The quick edit gets the test id, the position and the raw entry; it is parented to this
    // dialog and no pointer to it is kept.
    new QuickEditDialog(this, m_current.id, index, entries.at(index));
}

void TestReviewDialog::showTest(const PracticeTest &current)
{
    m_current = current;
    // Approve and reject are offered only to a head manager and only while the test waits for
    // approval. Each delivery checks this again, so the buttons vanish once the status moves on.
    const bool deciding = m_headManager && current.derivedStatus() == TestStatus::pendingApproval;
    m_approve->setVisible(deciding);
    m_reject->setVisible(deciding);
    // The badge colour follows the same order as badgeText: green for published, red for rejected,
    // orange otherwise.
    const QColor color = current.isPublished()                             ? ui::Theme::green()
                         : current.derivedStatus() == TestStatus::rejected ? ui::Theme::red()
                                                                           : ui::Theme::orange();
    m_badge->setText(badgeText(current));
    m_badge->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2;"
                       " border-radius: 8px; padding: 3px 8px; }")
            .arg(ui::Theme::css(color), ui::Theme::css(ui::Theme::withOpacity(color, 0.15))));
    // The info line always describes the opened test but counts the current questions; for
    // example, 12 parsed questions give "Toplam: 12 Soru".
    m_info->setText(infoLine(m_opened, int(current.questions.size())));
    m_shownCount = int(current.questions.size());

    // The fix-button list is emptied before the cards are rebuilt, so it again holds one button
    // per card in question order.
    m_fixButtons.clear();
    ui::LayoutCleaner::clearLater(m_questions);
    const firestore::Value stored = current.data.value(QStringLiteral("questions"));
    // A "questions" field that exists but is not an array gets a warning instead of cards;
    // otherwise an empty parse gets the no-questions note.
    if (!stored.isNull() && stored.type() != firestore::Value::Type::Array) {
        auto unreadable = ui::QuestionFormStyle::label(
            QStringLiteral("⚠ Bu testin soru listesi okunamadı (beklenmeyen biçim)."),
            ui::Theme::orange(), 14, QFont::DemiBold, surface());
        unreadable->setAlignment(Qt::AlignCenter);
        m_questions->addWidget(unreadable);
    } else if (current.questions.isEmpty()) {
        auto none = ui::QuestionFormStyle::label(QStringLiteral(
                                                     "Bu testte kayıtlı soru bulunamadı."),
                                                 ui::Theme::textTertiary(), 14, QFont::Normal,
                                                 surface());
        none->setAlignment(Qt::AlignCenter);
        m_questions->addWidget(none);
    }
    // Cards are built from the raw array entries, so each card can list the problems found in its
    // own entry.
    const firestore::Array entries = stored.toArray();
    for (int i = 0; i < entries.size(); ++i)
        m_questions->addWidget(questionCard(entries.at(i), i));
    // The trailing stretch keeps a few cards packed at the top of the scroll area.
    m_questions->addStretch(1);
    relayout();
}

QWidget *TestReviewDialog::questionCard(const firestore::Value &entry, int index)
{
    // The entry is parsed for display, while TestQuestion::problems below reads the raw entry to
    // list its notes.
    const TestQuestion question = TestQuestion::fromValue(entry);
    auto card = new ui::CardFrame;
    auto column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(6);
    // Numbers shown to people start at 1: index 0 shows as "SORU #1".
    const QString number = QStringLiteral("SORU #") + QString::number(index + 1);
    auto head = new QHBoxLayout;
    head->addWidget(ui::QuestionFormStyle::chip(number, ui::Theme::cyan(), card), 0, Qt::AlignLeft);
    head->addStretch(1);
    auto fix = new QPushButton(QStringLiteral("Bu Soruyu Düzelt"), card);
    fix->setCursor(Qt::PointingHandCursor);
    fix->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent;"
                                      " border: 1px solid %2; border-radius: 8px;"
                                      " padding: 4px 10px; font-weight: 700; }")
                           .arg(ui::Theme::css(ui::Theme::cyan()),
                                ui::Theme::css(ui::Theme::withOpacity(ui::Theme::cyan(), 0.4))));
    // Each fix button carries only its index; editQuestion looks the entry up again when the
    // button is clicked.
    connect(fix, &QPushButton::clicked, this, [this, index] { editQuestion(index); });
    m_fixButtons.append(fix);
    head->addWidget(fix);
    column->addLayout(head);
    for (const QString &note : TestQuestion::problems(entry))
        column->addWidget(
            ui::QuestionFormStyle::label(note, ui::Theme::orange(), 12, QFont::DemiBold, card));
    column->addWidget(
        selectable(ui::QuestionFormStyle::label(question.questionText, ui::Theme::text(), 14,
                                                QFont::Normal, card)));
    // Multiple-choice questions list every stored option; all other questions show the numeric
    // answer instead.
    if (question.isMultipleChoice()) {
        for (int i = 0; i < question.options.size(); ++i)
            column->addWidget(optionRow(question, i, card));
    } else {
        column->addWidget(
            selectable(ui::QuestionFormStyle::label(QStringLiteral("Doğru Sayısal Cevap: ")
                                                        + question.correctAnswer,
                                                    ui::Theme::green(), 13, QFont::Bold, card)));
    }
    // A solution made only of whitespace is left out.
    if (!question.solutionText.trimmed().isEmpty()) {
        column->addWidget(selectable(
            ui::QuestionFormStyle::label(QStringLiteral("💡 Çözüm: ") + question.solutionText,
                                         ui::Theme::amber(), 13, QFont::Normal, card)));
    }
    return card;
}

} // namespace veltora::questions
