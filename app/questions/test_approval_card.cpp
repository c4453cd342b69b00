/*
 * Builds, and can rebuild, a card for one practice test in an approval list. The card shows
 * status, subject, difficulty and exam-type chips, the title, the uploader and question count, a
 * rejection note, and action buttons wired to the caller's callbacks. The parent-only constructor
 * lays out an empty frame; setTest replaces the whole content widget on each call, so it can
 * redraw the card for new data. Approve and reject buttons exist only for head managers on pending
 * tests, and setDeciding toggles only those two. texts collects the card's label and push-button
 * texts.
 */
#include "app/questions/test_approval_card.h"

#include "app/questions/question_catalog.h"
#include "app/questions/test_status.h"
#include "app/ui/material_icon.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "app/ui/turkish_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace veltora::questions {

namespace {

// Filled buttons use the color as the background with the theme's text color, while outlined ones
// show the color as text on a transparent background; both use the color at half opacity for the
// border.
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
    // The connection is tied to the parent, so it ends when the card content is deleted; an empty
    // action makes a click do nothing.
    QObject::connect(button, &QPushButton::clicked, parent, [action] {
        if (action)
            action();
    });
    return button;
}

QColor statusColor(const PracticeTest &test)
{
    // A published test shows green whatever its derived status; otherwise rejected shows red and
    // every other status orange.
    if (test.isPublished())
        return ui::Theme::green();
    if (test.derivedStatus() == TestStatus::rejected)
        return ui::Theme::red();
    return ui::Theme::orange();
}

} // namespace

QString TestApprovalCard::badgeText(const PracticeTest &test)
{
    // Checks in the same order as statusColor, so a badge's text and color always agree.
    if (test.isPublished())
        return TestStatus::cardLabel(TestStatus::approved);
    if (test.derivedStatus() == TestStatus::rejected)
        return TestStatus::cardLabel(TestStatus::rejected);
    return TestStatus::cardLabel(TestStatus::pendingApproval);
}

TestApprovalCard::TestApprovalCard(const PracticeTest &test, bool headManager,
                                   const Actions &actions, QWidget *parent)
    : TestApprovalCard(parent)
{
    setTest(test, headManager, actions);
}

// m_plainBorder keeps the frame's border from construction, so setTest can restore it once a test
// is no longer pending.
TestApprovalCard::TestApprovalCard(QWidget *parent)
    : ui::CardFrame(parent)
    , m_plainBorder(borderColor())
{
    // No margins: the content widget fills the card.
    auto outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
}

void TestApprovalCard::setTest(const PracticeTest &test, bool headManager, const Actions &actions)
{
    m_test = test;
    // Cleared because the new content may not build these buttons; setDeciding checks them for
    // null.
    m_approve = nullptr;
    m_reject = nullptr;
    if (m_content) {
        // Out of the tree at once; it goes when the event loop comes round, since one of
        // its buttons may be the sender of what led here.
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    m_content->hide();

    QWidget *const card = m_content;

    const bool pending = test.derivedStatus() == TestStatus::pendingApproval;
    // Pending tests get an orange border 1.5 wide; every other status gets the plain border back.
    if (pending)
        setBorderColor(ui::Theme::withOpacity(ui::Theme::orange(), 0.6), 1.5);
    else
        setBorderColor(m_plainBorder);

    auto column = new QVBoxLayout(card);
    column->setContentsMargins(18, 16, 18, 14);
    column->setSpacing(8);

    auto chips = new QHBoxLayout;
    chips->setSpacing(6);
    chips->addWidget(ui::QuestionFormStyle::chip(badgeText(test), statusColor(test), card));
    // A missing or empty subject adds no chip.
    if (test.subject && !test.subject->isEmpty()) {
        chips->addWidget(ui::QuestionFormStyle::chip(QuestionCatalog::subjectLabel(*test.subject),
                                                     ui::Theme::blue(), card));
    }
    chips->addWidget(ui::QuestionFormStyle::chip(QuestionCatalog::difficultyLabel(test.difficulty),
                                                 ui::Theme::textSecondary(), card));
    chips->addStretch(1);
    // When examTypeLabel gives back the key itself, the key is shown uppercased with Turkish
    // casing; keys for which isKpss holds get amber, all others cyan.
    for (const QString &key : test.cardExamKeys()) {
        const QString label = QuestionCatalog::examTypeLabel(key);
        const QColor color = QuestionCatalog::isKpss(key) ? ui::Theme::amber() : ui::Theme::cyan();
        chips->addWidget(
            ui::QuestionFormStyle::chip(label == key ? ui::TurkishText::toUpper(key) : label, color,
                                        card));
    }
    column->addLayout(chips);

    auto title = ui::QuestionFormStyle::label(test.displayTitle(), ui::Theme::text(), 16,
                                              QFont::ExtraBold, card);
    title->setObjectName(QStringLiteral("testTitle"));
    title->setWordWrap(true);
    column->addWidget(title);

    auto info = new QHBoxLayout;
    info->addWidget(ui::QuestionFormStyle::label(QStringLiteral("Yükleyen: ") + test.createdBy,
                                                 ui::Theme::textTertiary(), 12, QFont::Normal,
                                                 card));
    info->addSpacing(16);
    info->addWidget(ui::QuestionFormStyle::label(QString::number(test.questions.size())
                                                     + QStringLiteral(" Soru"),
                                                 ui::Theme::textTertiary(), 12, QFont::Bold, card));
    info->addStretch(1);
    column->addLayout(info);

    // Shown only for a rejected test that has a stored reason.
    if (test.derivedStatus() == TestStatus::rejected && test.rejectionReason) {
        auto note = ui::QuestionFormStyle::label(QStringLiteral("Yönetici Revize Notu: ")
                                                     + *test.rejectionReason,
                                                 ui::Theme::rose(), 13, QFont::DemiBold, card);
        note->setObjectName(QStringLiteral("rejectionNote"));
        note->setWordWrap(true);
        note->setStyleSheet(
            QStringLiteral("QLabel { background: %1; border-radius: 10px;"
                           " padding: 8px 10px; }")
                .arg(ui::Theme::css(ui::Theme::withOpacity(ui::Theme::red(), 0.12))));
        column->addWidget(note);
    }

    auto buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_review = actionButton(QStringLiteral("TESTİ VE SORULARI İNCELE"), ui::Theme::cyan(), false,
                            actions.onReview, card);
    m_edit = actionButton(QStringLiteral("DÜZENLE"), ui::Theme::blue(), false, actions.onEdit, card);
    buttons->addWidget(m_review);
    buttons->addWidget(m_edit);
    // Only a head manager sees these buttons, and only on a pending test; otherwise m_approve and
    // m_reject stay null.
    if (headManager && pending) {
        m_approve = actionButton(QStringLiteral("ONAYLA"), ui::Theme::green(), true,
                                 actions.onApprove, card);
        m_reject = actionButton(QStringLiteral("REVİZE İSTE"), ui::Theme::orange(), true,
                                actions.onReject, card);
        buttons->addWidget(m_approve);
        buttons->addWidget(m_reject);
    }
    buttons->addStretch(1);
    m_delete = new QToolButton(card);
    m_delete->setIcon(
        ui::MaterialIcon::icon(QStringLiteral("delete_outline"), ui::Theme::red(), 22));
    m_delete->setToolTip(QStringLiteral("Testi Sil"));
    m_delete->setAutoRaise(true);
    m_delete->setCursor(Qt::PointingHandCursor);
    // Copied into a local so the lambda holds its own copy; the connection ends with the content
    // widget.
    const std::function<void()> onDelete = actions.onDelete;
    connect(m_delete, &QToolButton::clicked, card, [onDelete] {
        if (onDelete)
            onDelete();
    });
    buttons->addWidget(m_delete);
    column->addLayout(buttons);
    // Built apart and shown at once: widgets added to a shown one would appear only
    // when the event loop comes round, and the card must be measured now.
    layout()->addWidget(card);
    card->show();
}

void TestApprovalCard::setDeciding(bool deciding)
{
    // Touches only the decision buttons, leaving review, edit and delete enabled, and does nothing
    // on cards that have none.
    if (m_approve)
        m_approve->setEnabled(!deciding);
    if (m_reject)
        m_reject->setEnabled(!deciding);
}

QStringList TestApprovalCard::texts() const
{
    QStringList texts;
    // The old content was unparented in setTest, so this finds only the current content; labels
    // come first, then push buttons, and the text-less delete tool button is not included.
    for (const QLabel *label : findChildren<QLabel *>())
        texts.append(label->text());
    for (const QPushButton *button : findChildren<QPushButton *>())
        texts.append(button->text());
    return texts;
}

} // namespace veltora::questions
