/*
 * Pure functions that turn request documents and counts into the summary screen's texts and
 * colours. Field reads go through summaryTextOf, which yields empty text for any non-string value,
 * and firstOf, which takes the first non-empty field from a list. The type-based row and title
 * functions, the fallback chains and the age formatting all rest on these two helpers.
 */
#include "app/members/summary/summary_rules.h"

#include "app/ui/theme.h"

namespace veltora::members {

namespace {

/// A field's text when it holds a non-empty one.
QString summaryTextOf(const firestore::DocumentSnapshot &request, const QString &field)
{
    const firestore::Value value = request.get(field);
    // A number, a map or a missing field yields empty text, the same as an empty string.
    return value.type() == firestore::Value::Type::String ? value.toString() : QString();
}

QString firstOf(const firestore::DocumentSnapshot &request, const QStringList &fields)
{
    // Fields are tried in order; for example, an empty reporterName with senderEmail set yields
    // the email.
    for (const QString &field : fields) {
        const QString text = summaryTextOf(request, field);
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

} // namespace

QString SummaryRules::loadText(qint64 pendingRequests)
{
    // The value is 3 × pending + 3, capped at 99. For example, 0 pending gives "%3", 10 gives
    // "%33", 32 reaches exactly 99, and 40 (123) is capped to "%99".
    return QStringLiteral("%") + QString::number(qMin<qint64>(3 * pendingRequests + 3, 99));
}

QString SummaryRules::storageText(qint64 members)
{
    // 1'000 members give 1'000 × 0.8 / 1024 = 0.78125, shown as "0.78 GB / 10 GB".
    return QString::number(double(members) * 0.8 / 1024.0, 'f', 2) + QStringLiteral(" GB / 10 GB");
}

QString SummaryRules::fixedInsight(qint64 pendingRequests)
{
    // The sentence uses the same threshold as the box colour: 6 or more pending requests get the
    // warning sentence, 5 or fewer the steady one.
    return insightWarns(pendingRequests)
               ? QStringLiteral("Yönetici onayı bekleyen işlemler yoğunlaşmış durumda. Öncelik "
                                "vermeniz önerilir.")
               : QStringLiteral("Sistem kararlı çalışıyor. Veriler beklenilen sınırlar "
                                "içerisinde.");
}

QString SummaryRules::analysisPrompt(qint64 pendingRequests, qint64 members)
{
    // The counts go into the prompt as plain integers, members first and then pending requests.
    return QStringLiteral("Sistem Verileri: ") + QString::number(members)
           + QStringLiteral(" kayıtlı kullanıcı, ") + QString::number(pendingRequests)
           + QStringLiteral(" bekleyen yönetim görevi. Bu verilere dayanarak sistemin genel "
                            "sağlığı ve yöneticinin öncelikleri hakkında maksimum 2 cümlelik, "
                            "profesyonel bir analiz yaz.");
}

SummaryRules::RequestRow SummaryRules::requestRow(const firestore::DocumentSnapshot &request)
{
    const QString type = summaryTextOf(request, QStringLiteral("type"));
    if (type == QLatin1String("ban_user")) {
        // Parts are joined as they are, so a request missing targetEmail or reason still gives a
        // line that starts or ends with " için ".
        return {QStringLiteral("Yasaklama Talebi"),
                summaryTextOf(request, QStringLiteral("targetEmail")) + QStringLiteral(" için ")
                    + summaryTextOf(request, QStringLiteral("reason")),
                ui::Theme::red()};
    }
    if (type == QLatin1String("report_msg")) {
        return {QStringLiteral("Mesaj Şikayeti"),
                summaryTextOf(request, QStringLiteral("reporterName"))
                    + QStringLiteral(" bir mesajı raporladı."),
                ui::Theme::orange()};
    }
    if (type == QLatin1String("exam_change")) {
        return {QStringLiteral("Sınav Değişimi"),
                summaryTextOf(request, QStringLiteral("displayName"))
                    + QStringLiteral(" hedef sınavını değiştirmek istiyor."),
                ui::Theme::purple()};
    }
    if (type == QLatin1String("suggestion_complaint")) {
        // Only this type has its own fallback line, used when `message` is empty or not text.
        const QString message = summaryTextOf(request, QStringLiteral("message"));
        return {QStringLiteral("Geri Bildirim"),
                message.isEmpty() ? QStringLiteral("Yeni bir öneri/şikayet var.") : message,
                ui::Theme::teal()};
    }
    // Reached by any type not matched above, including a missing or non-string type.
    return {QStringLiteral("Bilinmeyen Talep"), QStringLiteral("İçerik yüklenemedi."),
            ui::Theme::blue()};
}

SummaryRules::RequestRow SummaryRules::detailTitle(const firestore::DocumentSnapshot &request)
{
    const QString type = summaryTextOf(request, QStringLiteral("type"));
    if (type == QLatin1String("ban_user"))
        return {QStringLiteral("Kullanıcı Yasaklama Talebi"), {}, ui::Theme::red()};
    if (type == QLatin1String("report_msg"))
        return {QStringLiteral("Mesaj Şikayeti Raporu"), {}, ui::Theme::orange()};
    if (type == QLatin1String("exam_change"))
        return {QStringLiteral("Hedef Sınav Değişimi Talebi"), {}, ui::Theme::purple()};
    if (type == QLatin1String("suggestion_complaint"))
        return {QStringLiteral("Geri Bildirim / Öneri"), {}, ui::Theme::teal()};
    return {QStringLiteral("Talep Detayı"), {}, ui::Theme::blue()};
}

QString SummaryRules::requester(const firestore::DocumentSnapshot &request)
{
    const QString who = firstOf(request,
                                {QStringLiteral("reporterName"), QStringLiteral("senderEmail"),
                                 QStringLiteral("displayName")});
    // The fallback name applies when none of the three fields holds text.
    return who.isEmpty() ? QStringLiteral("Bilinmeyen Kullanıcı") : who;
}

QString SummaryRules::target(const firestore::DocumentSnapshot &request)
{
    return firstOf(request, {QStringLiteral("targetEmail"), QStringLiteral("targetUserName")});
}

QString SummaryRules::description(const firestore::DocumentSnapshot &request)
{
    const QString text = firstOf(request, {QStringLiteral("reason"), QStringLiteral("message"),
                                           QStringLiteral("content")});
    return text.isEmpty() ? QStringLiteral("Detay belirtilmemiş.") : text;
}

QString SummaryRules::formatTimeAgo(const firestore::Timestamp &time,
                                    const firestore::Timestamp &now)
{
    // Only whole seconds count, and a time after `now` clamps to 0, giving "0 dk önce".
    const qint64 seconds = qMax<qint64>(0, now.seconds - time.seconds);
    const qint64 minutes = seconds / 60;
    // Units are truncated. 3'599 s is 59 min, "59 dk önce"; 3'600 s is "1 sa önce"; 90'000 s is
    // 1'500 min or 25 h, shown as "1 gün önce".
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral(" dk önce");
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return QString::number(hours) + QStringLiteral(" sa önce");
    return QString::number(hours / 24) + QStringLiteral(" gün önce");
}

std::optional<QString> SummaryRules::ageOf(const firestore::DocumentSnapshot &request,
                                           const firestore::Timestamp &now)
{
    const firestore::Value created = request.get(QStringLiteral("createdAt"));
    // A missing createdAt or any non-timestamp value gives no age, and the caller decides what to
    // show.
    if (created.type() != firestore::Value::Type::Timestamp)
        return std::nullopt;
    return formatTimeAgo(created.toTimestamp(), now);
}

} // namespace veltora::members
