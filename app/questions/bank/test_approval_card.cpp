/*
 * Shows one practice test as a reusable card: status, subject, difficulty and exam chips, the
 * title, the uploader and question count, an optional revision note, and action buttons. The
 * widget tree is built once in the constructor, and setTest refills it, so a list can move one
 * card from test to test. Exam chips, the note and the approve and reject buttons are made only
 * when first needed, and are then hidden, never destroyed. Every button goes through calling(),
 * which reads m_actions at click time, so a click always acts on the test set last. setDeciding
 * toggles only the two decision buttons, and each setTest enables them again.
 */
#include "app/questions/bank/test_approval_card.h"

#include "app/questions/question_catalog.h"
#include "app/questions/test_status.h"
#include "app/ui/material_icon.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "app/ui/turkish_text.h"
#include "app/ui/wrapping_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace veltora::questions {

namespace {

// Filled buttons use the color as background with the theme text color; outlined buttons are
// transparent with text in the color. Both kinds get a border in the color at half opacity, and
// muted text and fill when disabled.
QPushButton *actionButton(const QString &text, const QColor &color, bool filled,
                          const std::function<void()> &action, QWidget *parent)
{
    auto button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    const QString fill = filled ? ui::Theme::css(color) : QStringLiteral("transparent");
    const QString textColor = filled ? ui::Theme::css(ui::Theme::text()) : ui::Theme::css(color);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2;"
                                         " border: 1px solid %3; border-radius: 10px;"
                                         " padding: 8px 14px; font-weight: 800;"
                                         " font-size: 12px; }"
                                         " QPushButton:disabled { color: %4;"
                                         " background: %5; }")
                              .arg(textColor, fill,
                                   ui::Theme::css(ui::Theme::withOpacity(color, 0.5)),
                                   ui::Theme::css(ui::Theme::withAlpha(ui::Theme::text(), 90)),
                                   ui::Theme::css(ui::Theme::withAlpha(ui::Theme::text(), 15))));
    // The parent is the connection's context, so the connection ends with the parent. An empty
    // action makes a click do nothing.
    QObject::connect(button, &QPushButton::clicked, parent, [action] {
        if (action)
            action();
    });
    return button;
}

// Same order as badgeText: published wins over rejected, and any other status counts as pending.
QColor statusColor(const PracticeTest &test)
{
    if (test.isPublished())
        return ui::Theme::green();
    if (test.derivedStatus() == TestStatus::rejected)
        return ui::Theme::red();
    return ui::Theme::orange();
}

} // namespace

QString TestApprovalCard::badgeText(const PracticeTest &test)
{
    // A published test is labelled approved whatever derivedStatus says.
    if (test.isPublished())
        return TestStatus::cardLabel(TestStatus::approved);
    if (test.derivedStatus() == TestStatus::rejected)
        return TestStatus::cardLabel(TestStatus::rejected);
    return TestStatus::cardLabel(TestStatus::pendingApproval);
}

// Delegates to the constructor that builds the widgets, then fills them.
TestApprovalCard::TestApprovalCard(const PracticeTest &test, bool headManager,
                                   const Actions &actions, QWidget *parent)
    : TestApprovalCard(parent)
{
    setTest(test, headManager, actions);
}

TestApprovalCard::TestApprovalCard(QWidget *parent)
    : ui::CardFrame(parent)
    , m_plainBorder(borderColor())
{
    // Made once and filled by setTest: a list hands its cards from row to row, and a tree
    // of styled widgets made for every row scrolled past costs far more than its fields.
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 14);
    column->setSpacing(8);

    m_chips = new QHBoxLayout;
    m_chips->setSpacing(6);
    m_status = ui::QuestionFormStyle::chip(QString(), ui::Theme::orange(), this);
    m_subject = ui::QuestionFormStyle::chip(QString(), ui::Theme::blue(), this);
    m_difficulty = ui::QuestionFormStyle::chip(QString(), ui::Theme::textSecondary(), this);
    m_chips->addWidget(m_status);
    m_chips->addWidget(m_subject);
    m_chips->addWidget(m_difficulty);
    // Exam chips that setTest adds later come after this stretch, so they sit at the row's right
    // end while the three fixed chips stay at the left.
    m_chips->addStretch(1);
    column->addLayout(m_chips);

    // Wrapping labels keep their heights: the list measures a card and lays it out at the
    // same width again.
    m_title = ui::QuestionFormStyle::wrappingLabel(QString(), ui::Theme::text(), 16,
                                                   QFont::ExtraBold, this);
    m_title->setObjectName(QStringLiteral("testTitle"));
    column->addWidget(m_title);

    auto info = new QHBoxLayout;
    m_uploader = ui::QuestionFormStyle::label(QString(), ui::Theme::textTertiary(), 12,
                                              QFont::Normal, this);
    m_size = ui::QuestionFormStyle::label(QString(), ui::Theme::textTertiary(), 12, QFont::Bold,
                                          this);
    info->addWidget(m_uploader);
    info->addSpacing(16);
    info->addWidget(m_size);
    info->addStretch(1);
    column->addLayout(info);

    // Kept so note() can insert into the column later.
    m_column = column;
    // The note of a test sent back and the decisions are made when a card first shows them.

    // The buttons call what the card shows now.
    auto buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_review = actionButton(QStringLiteral("TESTİ VE SORULARI İNCELE"), ui::Theme::cyan(), false,
                            calling(&Actions::onReview), this);
    m_edit = actionButton(QStringLiteral("DÜZENLE"), ui::Theme::blue(), false,
                          calling(&Actions::onEdit), this);
    buttons->addWidget(m_review);
    buttons->addWidget(m_edit);
    buttons->addStretch(1);
    m_delete = new QToolButton(this);
    m_delete->setIcon(
        ui::MaterialIcon::icon(QStringLiteral("delete_outline"), ui::Theme::red(), 22));
    m_delete->setToolTip(QStringLiteral("Testi Sil"));
    m_delete->setAutoRaise(true);
    m_delete->setCursor(Qt::PointingHandCursor);
    // The card never hides this button; an empty onDelete makes a click do nothing.
    connect(m_delete, &QToolButton::clicked, this, calling(&Actions::onDelete));
    buttons->addWidget(m_delete);
    column->addLayout(buttons);
    // Kept so note() can find the button row's index and makeDecisions can insert into it.
    m_buttons = buttons;
}

std::function<void()> TestApprovalCard::calling(std::function<void()> Actions::*action)
{
    // The closure keeps the member pointer, so each click runs whatever action the card holds at
    // that moment.
    return [this, action] {
        // A copy: what it runs may show another test on this card.
        if (const std::function<void()> run = m_actions.*action)
            run();
    };
}

QLabel *TestApprovalCard::note()
{
    // The first call makes the label and places it; later calls return the same label.
    if (!m_note) {
        m_note = ui::QuestionFormStyle::wrappingLabel(QString(), ui::Theme::rose(), 13,
                                                      QFont::DemiBold, this);
        m_note->setObjectName(QStringLiteral("rejectionNote"));
        m_note->setStyleSheet(
            QStringLiteral("QLabel { background: %1; border-radius: 10px;"
                           " padding: 8px 10px; }")
                .arg(ui::Theme::css(ui::Theme::withOpacity(ui::Theme::red(), 0.12))));
        // Between the uploader's line and the buttons.
        m_column->insertWidget(m_column->indexOf(m_buttons), m_note);
    }
    return m_note;
}

void TestApprovalCard::makeDecisions()
{
    // Made at most once; later calls return here.
    if (m_approveButton)
        return;
    m_approveButton = actionButton(QStringLiteral("ONAYLA"), ui::Theme::green(), true,
                                   calling(&Actions::onApprove), this);
    m_rejectButton = actionButton(QStringLiteral("REVİZE İSTE"), ui::Theme::orange(), true,
                                  calling(&Actions::onReject), this);
    // After the review and edit buttons.
    m_buttons->insertWidget(2, m_approveButton);
    m_buttons->insertWidget(3, m_rejectButton);
}

void TestApprovalCard::setTest(const PracticeTest &test, bool headManager, const Actions &actions)
{
    m_test = test;
    m_actions = actions;

    // pending drives both the orange border and whether decisions are offered.
    const bool pending = test.derivedStatus() == TestStatus::pendingApproval;
    if (pending)
        setBorderColor(ui::Theme::withOpacity(ui::Theme::orange(), 0.6), 1.5);
    else
        setBorderColor(m_plainBorder);

    m_status->setText(badgeText(test));
    const QColor status = statusColor(test);
    // The chip is restyled only when its color changes.
    if (status != m_statusColor) {
        m_statusColor = status;
        ui::QuestionFormStyle::setChipColor(m_status, status);
    }
    // The subject chip is hidden when the subject is absent or empty.
    const bool subject = test.subject && !test.subject->isEmpty();
    m_subject->setText(subject ? QuestionCatalog::subjectLabel(*test.subject) : QString());
    m_subject->setVisible(subject);
    m_difficulty->setText(QuestionCatalog::difficultyLabel(test.difficulty));

    // The exam chips: as many as the test names, the ones made before reused.
    const QStringList exams = test.cardExamKeys();
    // The chip list only grows; chips beyond what this test needs are hidden in the loop below.
    while (m_examChips.size() < exams.size()) {
        QLabel *chip = ui::QuestionFormStyle::chip(QString(), ui::Theme::cyan(), this);
        m_examChips.append({chip, ui::Theme::cyan()});
        m_chips->addWidget(chip);
    }
    for (int i = 0; i < m_examChips.size(); ++i) {
        ExamChip &chip = m_examChips[i];
        chip.label->setVisible(i < exams.size());
        if (i >= exams.size())
            continue;
        const QString &key = exams.at(i);
        const QString label = QuestionCatalog::examTypeLabel(key);
        // Keys that isKpss accepts get amber; all others get cyan.
        const QColor color = QuestionCatalog::isKpss(key) ? ui::Theme::amber() : ui::Theme::cyan();
        // When the catalog's label is the key itself, the key is shown in Turkish upper case
        // instead.
        chip.label->setText(label == key ? ui::TurkishText::toUpper(key) : label);
        if (color != chip.color) {
            chip.color = color;
            ui::QuestionFormStyle::setChipColor(chip.label, color);
        }
    }

    m_title->setText(test.displayTitle());
    m_uploader->setText(QStringLiteral("Yükleyen: ") + test.createdBy);
    m_size->setText(QString::number(test.questions.size()) + QStringLiteral(" Soru"));

    // A note is shown only for a rejected test that has a reason set.
    const bool noted = test.derivedStatus() == TestStatus::rejected && test.rejectionReason;
    if (noted)
        note()->setText(QStringLiteral("Yönetici Revize Notu: ") + *test.rejectionReason);
    else if (m_note)
        m_note->clear();
    if (m_note)
        m_note->setVisible(noted);

    // Decisions are offered only to a head manager, and only on a pending test; once made, the
    // buttons stay and are only hidden.
    m_offersDecision = headManager && pending;
    if (m_offersDecision)
        makeDecisions();
    if (m_approveButton) {
        m_approveButton->setVisible(m_offersDecision);
        m_rejectButton->setVisible(m_offersDecision);
    }
    // Any disabled state left from the card's previous test is undone.
    setDeciding(false);
}

void TestApprovalCard::setDeciding(bool deciding)
{
    // Before makeDecisions has run there are no buttons to toggle.
    if (!m_approveButton)
        return;
    m_approveButton->setEnabled(!deciding);
    m_rejectButton->setEnabled(!deciding);
}

QStringList TestApprovalCard::texts() const
{
    QStringList texts;
    // Labels come first, then push buttons; isVisibleTo(this) judges visibility within the card,
    // so the list is right even while the card itself is hidden. The delete button is a
    // QToolButton, so it is not collected.
    for (const QLabel *label : findChildren<QLabel *>()) {
        if (label->isVisibleTo(this))
            texts.append(label->text());
    }
    for (const QPushButton *button : findChildren<QPushButton *>()) {
        if (button->isVisibleTo(this))
            texts.append(button->text());
    }
    return texts;
}

} // namespace veltora::questions
