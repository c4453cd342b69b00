/*
 * Builds a column of option rows, one per letter up to TestQuestion::kManualOptionCount, and keeps
 * pointers to each row, marker and field in parallel arrays indexed by option. The correct index
 * lives only in m_correct. setCorrectIndex stores it and showCorrect restyles every row from it. A
 * marker click does the same and also emits correctChanged, so callers that set the index in code
 * get no signal and can tell a user's pick from a restored value.
 */
#include "app/questions/option_choice_rows.h"

#include "app/ui/material_icon.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace veltora::questions {

OptionChoiceRows::OptionChoiceRows(const Params &params, QWidget *parent)
    : QWidget(parent)
{
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (int i = 0; i < TestQuestion::kManualOptionCount; ++i) {
        const QString letter = TestQuestion::optionLetter(i);
        auto row = new QWidget(this);
        row->setObjectName(QStringLiteral("optionRow"));
        row->setAttribute(Qt::WA_StyledBackground);
        auto line = new QHBoxLayout(row);
        line->setContentsMargins(8, 4, 12, 4);
        line->setSpacing(8);
        auto marker = new QToolButton(row);
        marker->setCursor(Qt::PointingHandCursor);
        marker->setToolTip(params.markerTip);
        marker->setAutoRaise(true);
        marker->setIconSize(QSize(22, 22));
        // Capturing i by value binds each marker to its own option. The click stores the index
        // before emitting, so a slot that reads correctIndex() already sees the new value.
        connect(marker, &QToolButton::clicked, this, [this, i] {
            setCorrectIndex(i);
            emit correctChanged(i);
        });
        line->addWidget(marker);
        auto label = ui::QuestionFormStyle::label(params.label.arg(letter), ui::Theme::text(), 14,
                                                  QFont::Bold, row);
        label->setObjectName(QStringLiteral("optionLabel"));
        line->addWidget(label);
        auto field = new QLineEdit(row);
        // With an empty hint no placeholder is set at all.
        if (!params.hint.isEmpty())
            field->setPlaceholderText(params.hint.arg(letter));
        field->setFrame(false);
        field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1;"
                                            " border: none; font-size: 14px; padding: 6px; }")
                                 .arg(ui::Theme::css(ui::Theme::text())));
        line->addWidget(field, 1);
        column->addWidget(row);
        m_rows[i] = row;
        m_markers[i] = marker;
        m_fields[i] = field;
    }
    // Paints the initial state, with m_correct at its default so the first row starts out marked
    // correct.
    showCorrect();
}

QString OptionChoiceRows::optionText(int index) const
{
    // std::array::at throws std::out_of_range for an index outside the arrays instead of reading
    // past them.
    return m_fields.at(index)->text();
}

void OptionChoiceRows::setOptionText(int index, const QString &text)
{
    m_fields.at(index)->setText(text);
}

std::array<QString, TestQuestion::kManualOptionCount> OptionChoiceRows::options() const
{
    std::array<QString, TestQuestion::kManualOptionCount> texts;
    for (int i = 0; i < TestQuestion::kManualOptionCount; ++i)
        texts[i] = m_fields.at(i)->text();
    return texts;
}

void OptionChoiceRows::setCorrectIndex(int index)
{
    // Any int is stored. An index that matches no row, such as -1, leaves every row in the plain
    // unmarked style.
    m_correct = index;
    showCorrect();
}

QColor OptionChoiceRows::rowColor(int index) const
{
    // This is the same colour showCorrect writes into the row's style sheet, so it reports what is
    // painted: green at 15% opacity for the correct row, the input fill for the others.
    return index == m_correct ? ui::Theme::withOpacity(ui::Theme::green(), 0.15)
                              : ui::Theme::inputFill();
}

void OptionChoiceRows::showCorrect()
{
    // Every row is rewritten on each change, which clears the old highlight without tracking the
    // previous index.
    for (int i = 0; i < TestQuestion::kManualOptionCount; ++i) {
        const bool correct = i == m_correct;
        const QColor border = correct ? ui::Theme::green() : ui::Theme::hairline();
        m_rows[i]->setStyleSheet(QStringLiteral("#optionRow { background: %1; border: 1px solid"
                                                " %2; border-radius: 12px; }")
                                     .arg(ui::Theme::css(rowColor(i)), ui::Theme::css(border)));
        m_markers[i]->setIcon(
            ui::MaterialIcon::icon(correct ? QStringLiteral("check_circle")
                                           : QStringLiteral("radio_button_unchecked"),
                                   correct ? ui::Theme::green() : ui::Theme::textTertiary(), 22));
    }
}

} // namespace veltora::questions
