/*
 * Turns a request document into an AdminRequest, giving a default to each field that is missing.
 * It then works out the card's title, icon, status line and colour from the parsed fields. Text
 * fields read as empty unless they hold a string.
 */
#include "app/members/requests/admin_request.h"

#include "app/ui/theme.h"

namespace veltora::members {

using firestore::DocumentSnapshot;
using firestore::Value;

namespace {

QString text(const DocumentSnapshot &doc, const QString &field)
{
    const Value value = doc.get(field);
    return value.type() == Value::Type::String ? value.toString() : QString();
}

} // namespace

QStringList AdminRequest::profanityTypes()
{
    return {profanity, profanityReport, reportMessage};
}

QString AdminRequest::documentId(const Value &value)
{
    // Only a non-empty string with no slash passes, so the result can name a single document and
    // never a path; anything else gives empty.
    if (value.type() != Value::Type::String)
        return {};
    const QString id = value.toString();
    if (id.isEmpty() || id.contains(QLatin1Char('/')))
        return {};
    return id;
}

AdminRequest AdminRequest::fromSnapshot(const DocumentSnapshot &doc)
{
    AdminRequest request;
    request.id = doc.id();
    request.type = text(doc, QStringLiteral("type"));
    if (request.type.isEmpty())
        request.type = report;
    request.status = text(doc, QStringLiteral("status"));
    if (request.status.isEmpty())
        request.status = pending;
    // uid wins; targetUid is read only when uid is missing or rejected by documentId.
    request.subjectUid = documentId(doc.get(QStringLiteral("uid")));
    if (request.subjectUid.isEmpty())
        request.subjectUid = documentId(doc.get(QStringLiteral("targetUid")));
    request.displayName = text(doc, QStringLiteral("displayName"));
    request.email = text(doc, QStringLiteral("email"));
    request.reporterName = text(doc, QStringLiteral("reporterName"));
    if (request.reporterName.isEmpty())
        request.reporterName = QStringLiteral("Sistem / Anonim");
    request.messageId = documentId(doc.get(QStringLiteral("messageId")));
    // Keeps the first non-empty field in this order; if all are empty, detail ends up empty from
    // the last read.
    for (const char *field : {"blockedMessage", "message", "text", "reason"}) {
        request.detail = text(doc, QString::fromLatin1(field));
        if (!request.detail.isEmpty())
            break;
    }
    for (const char *field : {"reason", "message", "text"}) {
        const QString note = text(doc, QString::fromLatin1(field));
        // Unlike detail, a note made only of spaces is skipped, but the note that is kept is not
        // trimmed.
        if (!note.trimmed().isEmpty()) {
            request.examNote = note;
            break;
        }
    }
    request.currentExam = doc.get(QStringLiteral("currentExam"));
    request.requestedExam = doc.get(QStringLiteral("requestedExam"));
    return request;
}

bool AdminRequest::isProfanity() const
{
    return profanityTypes().contains(type);
}

bool AdminRequest::hasRequestedExam() const
{
    return requestedExam.type() == Value::Type::String
           && !requestedExam.toString().trimmed().isEmpty();
}

QString AdminRequest::cardTitle() const
{
    if (type == guidanceQuestion)
        return QStringLiteral("REHBERLİK SORUSU");
    // The order of the tests decides types that fit several of them: a type containing both
    // "suggestion" and "profanity" reads as ÖNERİ.
    if (type.contains(QLatin1String("suggestion")))
        return QStringLiteral("ÖNERİ");
    if (type.contains(QLatin1String("profanity")) || type == reportMessage)
        return QStringLiteral("UYGUNSUZ İÇERİK");
    if (type == bug)
        return QStringLiteral("SİSTEM HATASI");
    return QStringLiteral("RAPOR");
}

QString AdminRequest::iconName() const
{
    // Tested before examChange, so a type containing "profanity" always gets the gavel icon.
    if (type.contains(QLatin1String("profanity")))
        return QStringLiteral("gavel");
    if (type == examChange)
        return QStringLiteral("change_circle");
    if (type == guidanceQuestion)
        return QStringLiteral("psychology");
    if (type.contains(QLatin1String("bug")))
        return QStringLiteral("bug_report");
    return QStringLiteral("warning_amber");
}

QString AdminRequest::statusLine() const
{
    QString word = QStringLiteral("BEKLİYOR");
    // Any status other than rejected or resolved, unknown ones included, reads as BEKLİYOR.
    if (status == rejected)
        word = QStringLiteral("REDDEDİLDİ");
    else if (status == resolved)
        word = QStringLiteral("ÇÖZÜLDÜ");
    return QStringLiteral("Durum: ") + word;
}

QColor AdminRequest::statusColor() const
{
    return isPending() ? ui::Theme::orange() : ui::Theme::green();
}

QString AdminRequest::suspectLine() const
{
    // Falls back from the display name to the e-mail address, then to "Anonim".
    QString name = displayName;
    if (name.isEmpty())
        name = email;
    if (name.isEmpty())
        name = QStringLiteral("Anonim");
    return QStringLiteral("ŞÜPHELİ: ") + name;
}

} // namespace veltora::members
