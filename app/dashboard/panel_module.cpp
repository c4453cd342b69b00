/*
 * Builds the dashboard's module table once and answers lookups against it by title or by position.
 * all() returns one function-local static list, so every other method reads the same instance in
 * the same order. titles() and indexOf() walk it from the start, while sidebarLabel() and
 * pageTitle() turn a position into text and swap in the head-manager wording for the tasks module.
 * Out-of-range positions give an empty string instead of failing.
 */
#include "app/dashboard/panel_module.h"

#include "app/session/user_role.h"

namespace veltora::dashboard {

const QList<PanelModule> &PanelModule::all()
{
    // Initialised on the first call and kept for the program's life; the order of entries fixes
    // every index. The tasks entry uses kTasks as both title and label, and the "Promosyon
    // Kodları" and "Kantin Yönetimi" literals match kPromoCodes and kStorefront.
    static const QList<PanelModule> modules = {
        {kSummary, QStringLiteral("Özet"), QStringLiteral("grid_view")},
        {kUsers, QStringLiteral("Kullanıcılar"), QStringLiteral("people_alt")},
        {kAdmins, QStringLiteral("Adminler"), QStringLiteral("admin_panel_settings")},
        {kFeatures, QStringLiteral("Özellik Kontrolü"), QStringLiteral("tune")},
        {kTasks, kTasks, QStringLiteral("assignment")},
        {kQuestions, QStringLiteral("Sorular"), QStringLiteral("auto_awesome_motion")},
        {QStringLiteral("Ders Programı"), QStringLiteral("Program"),
         QStringLiteral("calendar_today")},
        {QStringLiteral("Hap Bilgi Yönetimi"), QStringLiteral("Hap Bilgiler"),
         QStringLiteral("lightbulb_outline")},
        {QStringLiteral("Deneme Sınavı Yönetimi"), QStringLiteral("Denemeler"),
         QStringLiteral("assignment")},
        {QStringLiteral("Video Yönetimi"), QStringLiteral("Videolar"),
         QStringLiteral("video_collection")},
        {QStringLiteral("Duyuru Yönetimi"), QStringLiteral("Duyurular"), QStringLiteral("campaign")},
        {QStringLiteral("Canlı Sohbet Denetimi"), QStringLiteral("Sohbet"), QStringLiteral("forum")},
        {QStringLiteral("Soru Raporları"), QStringLiteral("Soru Raporları"),
         QStringLiteral("report_gmailerrorred")},
        {QStringLiteral("Raporlar ve Şikayetler"), QStringLiteral("Raporlar"),
         QStringLiteral("gavel")},
        {QStringLiteral("Güncel Bilgi Radarı"), QStringLiteral("Güncel"), QStringLiteral("radar")},
        {QStringLiteral("Anket Yönetimi"), QStringLiteral("Anketler"), QStringLiteral("poll")},
        {QStringLiteral("Promosyon Kodları"), QStringLiteral("Kuponlar"),
         QStringLiteral("local_offer")},
        {QStringLiteral("Makale ve Blog"), QStringLiteral("Blog & Yazarlar"),
         QStringLiteral("auto_stories")},
        {QStringLiteral("Kantin Yönetimi"), QStringLiteral("Kantin"),
         QStringLiteral("shopping_basket")},
        {kStaffChat, QStringLiteral("Yön. Sohbet"), QStringLiteral("chat_bubble")},
        {QStringLiteral("Sıralama"), QStringLiteral("Sıralama"), QStringLiteral("leaderboard")},
        {kGuide, QStringLiteral("Rehber"), QStringLiteral("help_center")},
    };
    return modules;
}

QStringList PanelModule::titles()
{
    QStringList result;
    for (const PanelModule &m : all())
        result << m.title;
    return result;
}

int PanelModule::indexOf(const QString &title)
{
    const QList<PanelModule> &modules = all();
    // Linear scan with exact, case-sensitive comparison; the first match wins. For example, kTasks
    // gives 4 and an unknown title gives -1.
    for (int i = 0; i < modules.size(); ++i) {
        if (modules.at(i).title == title)
            return i;
    }
    return -1;
}

QString PanelModule::sidebarLabel(int index, const QString &role)
{
    // Checked before at(), so a -1 from indexOf() gives an empty label rather than an out-of-range
    // access.
    if (index < 0 || index >= all().size())
        return {};
    const PanelModule &m = all().at(index);
    // For example, index 4 reads "Görev Takibi" for a head manager and "Görevlerim" otherwise.
    if (m.title == kTasks && session::UserRole::isHeadManager(role))
        return kTasksHeadManager;
    return m.label;
}

QString PanelModule::pageTitle(int index, const QString &role)
{
    if (index < 0 || index >= all().size())
        return {};
    const PanelModule &m = all().at(index);
    // Unlike sidebarLabel(), index 0 gives "Genel Özet" here rather than "Özet".
    if (m.title == kTasks && session::UserRole::isHeadManager(role))
        return kTasksHeadManager;
    return m.title;
}

bool PanelModule::isReserved(const QString &title)
{
    // Only these two titles match, compared exactly.
    return title == kAdmins || title == kFeatures;
}

} // namespace veltora::dashboard
