#include "app/questions/question_type.h"

namespace veltora::questions {

// Only the exact numeric text gets its own label; any other value, even an empty one, reads as
// multiple choice.
QString QuestionType::label(const QString &type)
{
    if (type == numeric)
        return QStringLiteral("Sayısal Cevap");
    return QStringLiteral("Çoktan Seçmeli");
}

} // namespace veltora::questions
