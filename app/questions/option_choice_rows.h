#pragma once

#include "app/questions/test_question.h"

#include <QWidget>

#include <array>

class QLineEdit;
class QToolButton;

namespace veltora::questions {

/// Five option rows A to E, each with a marker button that makes its option the correct
/// one, the letter and the option's field. The correct row is green with a filled
/// check; a correct index outside A to E marks no row until one is chosen.
class OptionChoiceRows : public QWidget
{
    Q_OBJECT

public:
    struct Params
    {
        /// The field's hint for a letter; "%1" stands for the letter.
        QString hint;
        QString markerTip;
        /// The label before the field, which stays while the field holds text; "%1"
        /// stands for the letter.
        QString label = QStringLiteral("%1)");
    };

    explicit OptionChoiceRows(const Params &params, QWidget *parent = nullptr);

    QString optionText(int index) const;
    void setOptionText(int index, const QString &text);
    std::array<QString, TestQuestion::kManualOptionCount> options() const;
    int correctIndex() const { return m_correct; }
    void setCorrectIndex(int index);

    QLineEdit *field(int index) const { return m_fields.at(index); }
    QToolButton *marker(int index) const { return m_markers.at(index); }
    /// The row's highlight colour (green for the correct one), as painted.
    QColor rowColor(int index) const;

signals:
    void correctChanged(int index);

private:
    void showCorrect();

    int m_correct = 0;
    std::array<QWidget *, TestQuestion::kManualOptionCount> m_rows{};
    std::array<QToolButton *, TestQuestion::kManualOptionCount> m_markers{};
    std::array<QLineEdit *, TestQuestion::kManualOptionCount> m_fields{};
};

} // namespace veltora::questions
