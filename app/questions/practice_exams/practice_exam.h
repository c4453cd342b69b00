#pragma once

#include "platform/firestore/value.h"

#include <QString>

#include <array>
#include <optional>

namespace veltora::questions {

/// A practice exam of `practice_exams` as its list and editor read it: one document
/// with its title, description, target exam, duration, release time and questions.
struct PracticeExam
{
    static inline const QString collection = QStringLiteral("practice_exams");
    static constexpr int kOptionCount = 5;
    static constexpr int kDefaultDuration = 60;

    /// One question of an exam.
    struct Question
    {
        QString question;
        std::array<QString, kOptionCount> options;
        /// The stored correct option, kept as it is (also outside A to E) until one is
        /// chosen; null for a new question, which counts as A.
        firestore::Value correctOption = qint64(0);
        QString solution;

        /// The option shown as correct: the stored integer when it is 0 to 4, else none.
        std::optional<int> shownCorrect() const;
        static Question fromMap(const firestore::Value &entry);
        /// Five options always, texts as typed.
        firestore::Map toMap() const;
    };

    /// The duration field's text read as a whole decimal number (blanks around it and a
    /// sign allowed), else 60.
    static int durationOf(const QString &text);
    /// Why the stored questions cannot be edited (not a list, an entry that is no map),
    /// or an empty text.
    static QString questionsProblem(const firestore::Map &data);

    /// The card's title: `title`, or "Başlıksız Sınav".
    static QString displayTitle(const firestore::Map &data);
    /// "[KPSS_LISANS] • Yayın: dd.MM.yyyy HH:mm", the release "Belirsiz" when missing.
    static QString cardLine(const firestore::Map &data);
    static int questionCount(const firestore::Map &data);
};

} // namespace veltora::questions
