#include "test_approval_card.h"

#include "theme.h"
#include "material_icon.h"
#include "question_catalog.h"
#include "question_form_style.h"
#include "test_status.h"
#include "turkish_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace veltora::questions {

namespace {

QPushButton *actionButton(const QString &text, const QColor &color, bool filled,
                          const std::function<void()> &action, QWidget *parent)
{
    auto button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    const QString fill = filled ? Theme::css(color) : QStringLiteral("transparent");
    const QString textColor = filled ? Theme::css(Theme::text()) : Theme::css(color);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2;"
                                         " border: 1px solid %3; border-radius: 10px;"
                                         " padding: 8px 14px; font-weight: 800;"
                                         " font-size: 12px; }"
                                         " QPushButton:disabled { color: %4;"
                                         " background: %5; }")
                              .arg(textColor, fill, Theme::css(Theme::withOpacity(color, 0.5)),
                                   Theme::css(Theme::withAlpha(Theme::text(), 90)),
                                   Theme::css(Theme::withAlpha(Theme::text(), 15))));
    QObject::connect(button, &QPushButton::clicked, parent, [action] {
        if (action)
            action();
    });
    return button;
}

QColor statusColor(const PracticeTest &test)
{
    if (test.isPublished())
        return Theme::green();
    if (test.derivedStatus() == TestStatus::rejected)
        return Theme::red();
    return Theme::orange();
}

} // namespace

QString TestApprovalCard::badgeText(const PracticeTest &test)
{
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

TestApprovalCard::TestApprovalCard(QWidget *parent)
    : CardFrame(parent)
    , m_plainBorder(borderColor())
{
    auto outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
}

void TestApprovalCard::setTest(const PracticeTest &test, bool headManager, const Actions &actions)
{
    m_test = test;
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
    if (pending)
        setBorderColor(Theme::withOpacity(Theme::orange(), 0.6), 1.5);
    else
        setBorderColor(m_plainBorder);

    auto column = new QVBoxLayout(card);
    column->setContentsMargins(18, 16, 18, 14);
    column->setSpacing(8);

    auto chips = new QHBoxLayout;
    chips->setSpacing(6);
    chips->addWidget(QuestionFormStyle::chip(badgeText(test), statusColor(test), card));
    if (test.subject && !test.subject->isEmpty()) {
        chips->addWidget(QuestionFormStyle::chip(QuestionCatalog::subjectLabel(*test.subject),
                                                 Theme::blue(), card));
    }
    chips->addWidget(QuestionFormStyle::chip(QuestionCatalog::difficultyLabel(test.difficulty),
                                             Theme::textSecondary(), card));
    chips->addStretch(1);
    for (const QString &key : test.cardExamKeys()) {
        const QString label = QuestionCatalog::examTypeLabel(key);
        const QColor color = QuestionCatalog::isKpss(key) ? Theme::amber()
                                                          : Theme::cyan();
        chips->addWidget(
            QuestionFormStyle::chip(label == key ? TurkishText::toUpper(key) : label, color, card));
    }
    column->addLayout(chips);

    auto title = QuestionFormStyle::label(test.displayTitle(), Theme::text(), 16,
                                          QFont::ExtraBold, card);
    title->setObjectName(QStringLiteral("testTitle"));
    title->setWordWrap(true);
    column->addWidget(title);

    auto info = new QHBoxLayout;
    info->addWidget(QuestionFormStyle::label(QStringLiteral("Yükleyen: ") + test.createdBy,
                                             Theme::textTertiary(), 12, QFont::Normal, card));
    info->addSpacing(16);
    info->addWidget(
        QuestionFormStyle::label(QString::number(test.questions.size()) + QStringLiteral(" Soru"),
                                 Theme::textTertiary(), 12, QFont::Bold, card));
    info->addStretch(1);
    column->addLayout(info);

    if (test.derivedStatus() == TestStatus::rejected && test.rejectionReason) {
        auto note = QuestionFormStyle::label(QStringLiteral("Yönetici Revize Notu: ")
                                                 + *test.rejectionReason,
                                             Theme::rose(), 13, QFont::DemiBold, card);
        note->setObjectName(QStringLiteral("rejectionNote"));
        note->setWordWrap(true);
        note->setStyleSheet(
            QStringLiteral("QLabel { background: %1; border-radius: 10px;"
                           " padding: 8px 10px; }")
                .arg(Theme::css(Theme::withOpacity(Theme::red(), 0.12))));
        column->addWidget(note);
    }

    auto buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_review = actionButton(QStringLiteral("TESTİ VE SORULARI İNCELE"), Theme::cyan(), false,
                            actions.onReview, card);
    m_edit = actionButton(QStringLiteral("DÜZENLE"), Theme::blue(), false, actions.onEdit, card);
    buttons->addWidget(m_review);
    buttons->addWidget(m_edit);
    if (headManager && pending) {
        m_approve = actionButton(QStringLiteral("ONAYLA"), Theme::green(), true,
                                 actions.onApprove, card);
        m_reject = actionButton(QStringLiteral("REVİZE İSTE"), Theme::orange(), true,
                                actions.onReject, card);
        buttons->addWidget(m_approve);
        buttons->addWidget(m_reject);
    }
    buttons->addStretch(1);
    m_delete = new QToolButton(card);
    m_delete->setIcon(MaterialIcon::icon(QStringLiteral("delete_outline"), Theme::red(), 22));
    m_delete->setToolTip(QStringLiteral("Testi Sil"));
    m_delete->setAutoRaise(true);
    m_delete->setCursor(Qt::PointingHandCursor);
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
    if (m_approve)
        m_approve->setEnabled(!deciding);
    if (m_reject)
        m_reject->setEnabled(!deciding);
}

QStringList TestApprovalCard::texts() const
{
    QStringList texts;
    for (const QLabel *label : findChildren<QLabel *>())
        texts.append(label->text());
    for (const QPushButton *button : findChildren<QPushButton *>())
        texts.append(button->text());
    return texts;
}

} // namespace veltora::questions
