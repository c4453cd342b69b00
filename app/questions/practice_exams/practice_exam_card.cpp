/*
 * Builds one row-shaped card: a round badge with the question count, a stretching column with the
 * title and detail line, and edit and delete buttons. The constructor lays out empty widgets.
 * setExam fills the texts from a raw exam map through PracticeExam's helpers and stores the two
 * callbacks. It can be called again to point the same card at other data.
 */
#include "app/questions/practice_exams/practice_exam_card.h"

#include "app/questions/practice_exams/practice_exam.h"
#include "app/ui/material_icon.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace veltora::questions {

PracticeExamCard::PracticeExamCard(QWidget *parent)
    : ui::CardFrame(parent)
{
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(14);
    m_count = ui::QuestionFormStyle::label(QString(), ui::Theme::cyan(), 15, QFont::ExtraBold, this);
    m_count->setAlignment(Qt::AlignCenter);
    // A 44 by 44 label with a 22 pixel radius in the style sheet below draws as a circle.
    m_count->setFixedSize(44, 44);
    m_count->setStyleSheet(
        QStringLiteral("QLabel { background: %1; border-radius: 22px; }")
            .arg(ui::Theme::css(ui::Theme::withOpacity(ui::Theme::cyan(), 0.15))));
    row->addWidget(m_count);
    auto column = new QVBoxLayout;
    column->setSpacing(4);
    m_title = ui::QuestionFormStyle::label(QString(), ui::Theme::text(), 15, QFont::Bold, this);
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    m_line = ui::QuestionFormStyle::label(QString(), ui::Theme::textTertiary(), 12, QFont::Normal,
                                          this);
    m_line->setWordWrap(true);
    column->addWidget(m_line);
    // Stretch factor 1 gives the text column the spare width, which keeps the buttons at the right
    // edge.
    row->addLayout(column, 1);
    m_edit = new QToolButton(this);
    m_edit->setAutoRaise(true);
    m_edit->setCursor(Qt::PointingHandCursor);
    m_edit->setToolTip(QStringLiteral("Düzenle"));
    m_edit->setIcon(ui::MaterialIcon::icon(QStringLiteral("edit"), ui::Theme::blue(), 22));
    m_edit->setIconSize(QSize(22, 22));
    connect(m_edit, &QToolButton::clicked, this, [this] {
        // The callback is checked because a click can arrive before setExam has supplied one.
        if (m_onEdit)
            m_onEdit();
    });
    row->addWidget(m_edit);
    m_delete = new QToolButton(this);
    m_delete->setAutoRaise(true);
    m_delete->setCursor(Qt::PointingHandCursor);
    m_delete->setToolTip(QStringLiteral("Sil"));
    m_delete->setIcon(ui::MaterialIcon::icon(QStringLiteral("delete"), ui::Theme::red(), 22));
    m_delete->setIconSize(QSize(22, 22));
    connect(m_delete, &QToolButton::clicked, this, [this] {
        if (m_onDelete)
            m_onDelete();
    });
    row->addWidget(m_delete);
}

void PracticeExamCard::setExam(const firestore::Map &data, std::function<void()> onEdit,
                               std::function<void()> onDelete)
{
    // Each call replaces the callbacks, so a reused card never calls the previous exam's handlers.
    m_onEdit = std::move(onEdit);
    m_onDelete = std::move(onDelete);
    // The badge, title and line are recomputed from the map on every call, so the card shows only
    // the latest data passed in.
    m_count->setText(QString::number(PracticeExam::questionCount(data)));
    m_title->setText(PracticeExam::displayTitle(data));
    m_line->setText(PracticeExam::cardLine(data));
}

QString PracticeExamCard::countText() const
{
    return m_count->text();
}

QString PracticeExamCard::titleText() const
{
    return m_title->text();
}

QString PracticeExamCard::lineText() const
{
    return m_line->text();
}

} // namespace veltora::questions
