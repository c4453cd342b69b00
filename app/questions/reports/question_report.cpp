/*
 * Reads one question report, kept as its id and raw field map, into the texts that the reports
 * screen shows and the checks it filters by. Each accessor falls back when a field is missing: the
 * reason, reporter and test title fall back to fixed labels, and the creation time falls back to a
 * dash. matchesFilter and matchesSearch combine these accessors.
 */
#include "app/questions/reports/question_report.h"

#include "app/questions/test_question.h"
#include "app/ui/turkish_text.h"

namespace veltora::questions {

using firestore::Map;
using firestore::Value;

const QStringList &QuestionReport::types()
{
    static const QStringList types{QStringLiteral("question_report"),
                                   QStringLiteral("shake_report"), QStringLiteral("question_error"),
                                   QStringLiteral("soru_raporu")};
    return types;
}

QuestionReport QuestionReport::fromData(const QString &id, const Map &data)
{
    return {id, data};
}

QString QuestionReport::text(const QString &key) const
{
    return TestQuestion::textForm(data.value(key));
}

bool QuestionReport::isShake() const
{
    // Any one of three markers makes a shake report: the flag, the type text or the source text.
    return data.value(QStringLiteral("isShakeReport")).toBool(false)
           || data.value(QStringLiteral("type")).toString() == QStringLiteral("shake_report")
           || data.value(QStringLiteral("source")).toString() == QStringLiteral("shake");
}

QString QuestionReport::status() const
{
    const Value status = data.value(QStringLiteral("status"));
    // A null status counts as pending; any other value is shown through its text form.
    return status.isNull() ? pending : TestQuestion::textForm(status);
}

QString QuestionReport::reason() const
{
    return data.contains(QStringLiteral("reason")) ? text(QStringLiteral("reason"))
                                                   : QStringLiteral("Hata Bildirimi");
}

QString QuestionReport::comment() const
{
    // note takes precedence, and userComment is read only when note is absent.
    return data.contains(QStringLiteral("note")) ? text(QStringLiteral("note"))
                                                 : text(QStringLiteral("userComment"));
}

QString QuestionReport::reporter() const
{
    if (data.contains(QStringLiteral("reporterName")))
        return text(QStringLiteral("reporterName"));
    if (data.contains(QStringLiteral("reporterEmail")))
        return text(QStringLiteral("reporterEmail"));
    return QStringLiteral("Öğrenci");
}

QString QuestionReport::testTitle() const
{
    return data.contains(QStringLiteral("testTitle")) ? text(QStringLiteral("testTitle"))
                                                      : QStringLiteral("Belirtilmemiş Test");
}

std::optional<int> QuestionReport::questionIndex() const
{
    const Value index = data.value(QStringLiteral("questionIndex"));
    // Only a stored integer counts; a value of any other type answers none.
    if (index.type() != Value::Type::Integer)
        return std::nullopt;
    return int(index.toInt());
}

std::optional<QString> QuestionReport::indexBadge() const
{
    if (!data.contains(QStringLiteral("questionIndex")))
        return std::nullopt;
    // Integer indexes are zero-based, so 4 shows as "Soru #5". A value that is present but not an
    // integer is shown as its own text, without the shift.
    if (const std::optional<int> index = questionIndex())
        return QStringLiteral("Soru #") + QString::number(*index + 1);
    return QStringLiteral("Soru #") + text(QStringLiteral("questionIndex"));
}

QString QuestionReport::createdText() const
{
    const Value created = data.value(QStringLiteral("createdAt"));
    if (created.type() != Value::Type::Timestamp)
        return QStringLiteral("-");
    const QDateTime time = created.toTimestamp().toDateTime();
    // Day and month come from the pattern, with a trailing dot. The year is then taken from the
    // date itself, followed by a space and the 24-hour time.
    return time.toString(QStringLiteral("dd.MM.")) + QString::number(time.date().year())
           + time.toString(QStringLiteral(" HH:mm"));
}

bool QuestionReport::matchesFilter(const QString &filter) const
{
    if (filter == all)
        return true;
    if (filter == shakeOnly)
        return isShake();
    // Any other filter value is compared exactly with the status text, so the filter has to use
    // the stored spelling of the status.
    return status() == filter;
}

bool QuestionReport::matchesSearch(const QString &needle) const
{
    if (needle.isEmpty())
        return true;
    // Unlike reporter(), this has no fixed fallback, so a report with neither a name nor an email
    // matches nothing on the reporter.
    const QString reporterText = data.contains(QStringLiteral("reporterName"))
                                     ? text(QStringLiteral("reporterName"))
                                     : text(QStringLiteral("reporterEmail"));
    for (const QString &field :
         {text(QStringLiteral("testTitle")), text(QStringLiteral("questionText")), reporterText,
          comment(), text(QStringLiteral("reason"))}) {
        // Only the field is lowered; the needle is compared as given, so a caller passing mixed
        // case finds fewer matches.
        if (ui::TurkishText::toLower(field).contains(needle))
            return true;
    }
    return false;
}

} // namespace veltora::questions
