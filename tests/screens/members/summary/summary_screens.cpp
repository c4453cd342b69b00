/*
 * Defines the admin dashboard's summary screens. seedSummary writes twelve members, a pending
 * announcement, four pending admin requests of different types and ages, and a pending teacher
 * collaboration. showSummary waits until the summary has finished its stats and lists four request
 * rows. The request-detail entry then clicks the first row and returns the modal dialog current on
 * the summary.
 */
#include "tests/screens/screen_table.h"

#include "app/dashboard/admin_dashboard.h"
#include "app/members/summary/summary_view.h"
#include "app/ui/modal_dialog.h"

#include <QPushButton>

namespace veltora::test {

namespace {

using members::SummaryView;

/// Members, a pending announcement and pending requests of every kind, one with a long
/// reason.
void seedSummary(ScreenContext &context)
{
    for (int i = 0; i < 12; ++i)
        context.set(QStringLiteral("users/member-%1").arg(i), {{"role", "user"}});
    context.set(QStringLiteral("announcements/a1"), {{"status", "pending"}});
    // Each request's createdAt is now minus its age in seconds: 50 * 60 gives 3000 s, fifty
    // minutes ago, and 2 * 86400 gives 172800 s, two days ago.
    const firestore::Timestamp now = firestore::Timestamp::now();
    const struct
    {
        const char *type;
        const char *field;
        const char *value;
        qint64 age;
    } requests[] = {
        {"ban_user", "reason",
         "Sohbette diğer üyelere defalarca hakaret etti ve uyarılara rağmen aynı davranışı "
         "sürdürdü; ekran görüntüleri rapora eklenmiştir.",
         50 * 60},
        {"report_msg", "reporterName", "Işıl Güneş", 5 * 3600},
        {"exam_change", "displayName", "Çağla Öztürk", 2 * 86400},
        {"suggestion_complaint", "message", "Karanlık tema gelsin lütfen!", 90},
    };
    for (const auto &request : requests) {
        // The per-type text goes under request.field, so each request carries a different field,
        // such as reason for ban_user and message for suggestion_complaint.
        context.add(QStringLiteral("admin_requests"),
                    {{"status", "pending"},
                     {"type", request.type},
                     {"targetEmail", "uye@veltora.test"},
                     {request.field, QString::fromUtf8(request.value)},
                     {"createdAt", firestore::Timestamp{now.seconds - request.age, 0}}});
    }
    context.set(QStringLiteral("teacher_collaborations/t1"), {{"status", "pending"}});
}

SummaryView *summaryOf(QWidget *page)
{
    return qobject_cast<SummaryView *>(
        static_cast<dashboard::AdminDashboard *>(page)->contentScreen());
}

bool showSummary(ScreenContext &context, QWidget *page)
{
    auto dashboard = static_cast<dashboard::AdminDashboard *>(page);
    if (!context.dashboardShown(dashboard))
        return false;
    // The summary is the first module: the dashboard opens on it.
    return context.waitFor([&] {
        // Four rows is the number of seeded pending requests; summaryOf is called again on each
        // poll because the summary may not exist yet.
        return summaryOf(page) && !summaryOf(page)->isLoadingStats()
               && summaryOf(page)->requestRows().size() == 4;
    });
}

} // namespace

QList<ScreenEntry> summaryScreens()
{
    return {
        {.name = "summary/overview",
         .seed = seedSummary,
         .page = dashboardPage,
         .prepare = showSummary},
        {.name = "summary/request-detail",
         .seed = seedSummary,
         .page = dashboardPage,
         .prepare = showSummary,
         .dialog = [](ScreenContext &, QWidget *page) -> ui::ModalSheet * {
             SummaryView *summary = summaryOf(page);
             // Relies on the four rows showSummary waited for: first() needs a non-empty list, and
             // the static_cast assumes each row is a QPushButton.
             static_cast<QPushButton *>(summary->requestRows().first())->click();
             return ui::ModalDialog::current(summary);
         }},
    };
}

} // namespace veltora::test
