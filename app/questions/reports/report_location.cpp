/*
 * Finds a reported question among its test's "questions" array and records how the search ended in
 * Outcome. It tries the report's integer index first when that index is in range, and otherwise
 * matches the trimmed question text. startingEdit then builds the correction's starting values
 * from the located entry, falling back key by key to the report's own data. shownPosition and note
 * read the same result for display, and readFailed builds a result that carries only the read's
 * error.
 */
#include "app/questions/reports/report_location.h"

#include "app/questions/question_type.h"

namespace veltora::questions {

using firestore::Array;
using firestore::Map;
using firestore::Value;

ReportLocation ReportLocation::locate(const QuestionReport &report, const std::optional<Map> &test)
{
    ReportLocation location;
    // A report without a testId keeps the default NoTest outcome and no test, so note() gives the
    // no-test warning.
    if (report.text(QStringLiteral("testId")).isEmpty())
        return location;
    if (!test) {
        location.outcome = Outcome::TestMissing;
        return location;
    }
    location.test = test;
    // Preset to NotFound; it becomes Located only if one of the two searches below sets position.
    location.outcome = Outcome::NotFound;
    const Array questions = test->value(QStringLiteral("questions")).toArray();
    const std::optional<int> index = report.questionIndex();
    // The index is used only when it lies inside the array: with 5 questions, index 4 is taken,
    // while 5 or -1 falls through to the text search.
    if (index && *index >= 0 && *index < questions.size()) {
        location.position = *index;
        location.byIndex = true;
    } else {
        // The text search takes the first trimmed match, so among duplicate texts the lowest
        // position wins.
        const QString wanted = report.text(QStringLiteral("questionText")).trimmed();
        for (int i = 0; i < questions.size(); ++i) {
            const QString text = TestQuestion::textForm(
                questions.at(i).toMap().value(QStringLiteral("questionText")));
            if (text.trimmed() == wanted) {
                location.position = i;
                break;
            }
        }
    }
    if (location.position) {
        location.outcome = Outcome::Located;
        location.entry = questions.at(*location.position);
        // A report without questionText is never flagged as changed, and a text match cannot
        // differ from the reported text.
        if (location.byIndex && report.data.contains(QStringLiteral("questionText"))) {
            const QString stored = TestQuestion::textForm(
                location.entry.toMap().value(QStringLiteral("questionText")));
            location.changedSinceReport
                = stored.trimmed() != report.text(QStringLiteral("questionText")).trimmed();
        }
    }
    return location;
}

ReportLocation ReportLocation::readFailed(const QString &error)
{
    ReportLocation location;
    location.outcome = Outcome::ReadFailed;
    location.error = error;
    return location;
}

QuestionEdit ReportLocation::startingEdit(const QuestionReport &report) const
{
    // For any outcome but Located the entry map is empty, so every value comes from the report's
    // data.
    const Map entry = outcome == Outcome::Located ? this->entry.toMap() : Map();
    const auto valueOf = [&](const QString &key) {
        const auto it = entry.constFind(key);
        // The fallback works key by key: a located entry without "solutionText" takes the report's
        // solutionText, while keys the entry has always win.
        return it != entry.cend() ? it.value() : report.data.value(key);
    };
    QuestionEdit edit;
    edit.questionText = TestQuestion::textForm(valueOf(QStringLiteral("questionText")));
    edit.solutionText = TestQuestion::textForm(valueOf(QStringLiteral("solutionText")));
    const Array options = valueOf(QStringLiteral("options")).toArray();
    // Options past kManualOptionCount are dropped, and missing ones keep QuestionEdit's defaults.
    for (int i = 0; i < TestQuestion::kManualOptionCount && i < options.size(); ++i)
        edit.options[i] = TestQuestion::textForm(options.at(i));
    const qint64 correct = valueOf(QStringLiteral("correctOptionIndex")).toInt(0);
    // A stored index outside the option range falls back to 0; for example, -1 becomes 0, as does
    // a missing value read through toInt(0).
    edit.correctOptionIndex = correct < 0 || correct >= TestQuestion::kManualOptionCount
                                  ? 0
                                  : int(correct);
    edit.correctAnswer = TestQuestion::textForm(valueOf(QStringLiteral("correctAnswer")));
    // The type is read only from a located entry; the report's own data is never consulted for it.
    edit.numeric = outcome == Outcome::Located
                   && entry.value(QStringLiteral("type")).toString() == QuestionType::numeric;
    return edit;
}

std::optional<int> ReportLocation::shownPosition(const QuestionReport &report) const
{
    // Falls back to the report's index even when that index was out of range or nothing was
    // located.
    return position ? position : report.questionIndex();
}

QString ReportLocation::note() const
{
    switch (outcome) {
    case Outcome::Located:
        // A located question that still has the reported text gives an empty note.
        return changedSinceReport ? QStringLiteral("⚠ ") + changedText : QString();
    case Outcome::NoTest:
        return QStringLiteral("⚠ Raporda test bilgisi yok; soru rapordaki haliyle gösteriliyor.");
    case Outcome::TestMissing:
        return QStringLiteral("⚠ Rapordaki test silinmiş; soru rapordaki haliyle gösteriliyor.");
    case Outcome::ReadFailed:
        return QStringLiteral("⚠ Test yüklenirken hata: ") + error;
    case Outcome::NotFound:
        break;
    }
    // NotFound leaves the switch and gets this warning.
    return QStringLiteral("⚠ Soru testte bulunamadı; rapordaki haliyle gösteriliyor.");
}

} // namespace veltora::questions
