#pragma once

#include <QString>

namespace veltora::questions {

/// The stored `type` texts of a question.
class QuestionType
{
public:
    static inline const QString multipleChoice = QStringLiteral("multiple_choice");
    static inline const QString numeric = QStringLiteral("numeric");

    /// The label of the manual form's type box.
    static QString label(const QString &type);
};

} // namespace veltora::questions
