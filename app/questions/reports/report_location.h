#pragma once

#include "app/questions/question_edit.h"
#include "app/questions/reports/question_report.h"

#include <optional>

namespace veltora::questions {

/// Where a reported question stands in its test, and the values the correction starts
/// from: those of the located entry, else the report's own, else empty.
struct ReportLocation
{
    static inline const QString changedText = QStringLiteral(
        "Soru bu arada değişmiş; rapor güncel test ile karşılaştırılmalı.");

    enum class Outcome {
        Located,
        NoTest,      ///< the report names no test
        TestMissing, ///< the named test does not exist
        ReadFailed,  ///< the test could not be read
        NotFound,    ///< the test holds no matching question
    };

    Outcome outcome = Outcome::NoTest;
    std::optional<firestore::Map> test;
    std::optional<int> position; ///< the located question's
    bool byIndex = false;        ///< located by the report's index rather than its text
    /// Located by the index, where the test now holds a text other than the reported one.
    bool changedSinceReport = false;
    firestore::Value entry;      ///< the located entry as stored
    QString error;               ///< the read's error text

    /// Locates the report's question in `test` (none: missing or not read).
    static ReportLocation locate(const QuestionReport &report,
                                 const std::optional<firestore::Map> &test);
    static ReportLocation readFailed(const QString &error);

    /// The values of the correction; a correct option outside A to E becomes A.
    QuestionEdit startingEdit(const QuestionReport &report) const;
    /// The position to show: the located one, else the report's integer index.
    std::optional<int> shownPosition(const QuestionReport &report) const;
    /// A short note on why nothing was located, or that the located question is no
    /// longer the reported one; empty otherwise.
    QString note() const;
};

} // namespace veltora::questions
