/*
 * Checks which section headings and card titles the admin guide draws for a given role and
 * permission map, and which header subtitle and tip text it picks for each role. The helper
 * `shown` flattens the drawn labels into one list, so each case compares one expected list. A role
 * of "yonetici" with an empty map gets every card. An "admin" gets only the cards its map grants.
 * The subtitle and tip follow an exact, case-sensitive match on "yonetici".
 */
#include "app/staff/guide/admin_guide_view.h"

#include "app/ui/admin_header.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace veltora;
using staff::AdminGuideView;

namespace {

/// The sections as drawn: each heading with its card titles, in order.
QStringList shown(const AdminGuideView &view)
{
    // Labels whose object name is neither "sectionHeading" nor "cardTitle" are skipped. Card
    // titles get a two-space prefix, so the expected lists show which heading each card sits
    // under.
    QStringList lines;
    // The expected lists are in drawing order, so the comparison relies on findChildren yielding
    // the labels in the order the view created them.
    const QList<QLabel *> labels = view.findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (label->objectName() == QLatin1String("sectionHeading"))
            lines << label->text();
        else if (label->objectName() == QLatin1String("cardTitle"))
            lines << QStringLiteral("  ") + label->text();
    }
    // A view that shows no section gives an empty list, which is what the "admin without
    // permissions" case expects.
    return lines;
}

} // namespace

TEST(AdminGuide, ShowsTheCardsOfTheModulesOneMayOpen)
{
    // Grants all fourteen catalogue titles. For an "admin" this gives nine cards under three
    // headings, not all fourteen: SİSTEM VE YÖNETİM and the debugging and market cards never
    // appear.
    const QMap<QString, bool>
        catalogueAll{{"Hap Bilgi Yönetimi", true},    {"Genel Özet", true},
                     {"Yönetici Sohbeti", true},      {"Yönetici Kılavuzu", true},
                     {"Soru Bankası", true},          {"Ders Programı", true},
                     {"Güncel Bilgi Radarı", true},   {"Makale ve Blog", true},
                     {"Duyuru Yönetimi", true},       {"Anket Yönetimi", true},
                     {"Promosyon Kodları", true},     {"Kullanıcı Yönetimi", true},
                     {"Canlı Sohbet Denetimi", true}, {"Raporlar ve Şikayetler", true}};
    struct Case
    {
        const char *name;
        QString role;
        QMap<QString, bool> permissions;
        QStringList expected;
    };
    // Count check for the first case: four headings plus 3 + 4 + 3 + 4 cards gives the fourteen in
    // its name.
    const QList<Case> cases{
        {"head manager with no map sees all fourteen",
         "yonetici",
         {},
         {"🛰️ SİSTEM VE YÖNETİM", "  ADMIN KADROSU", "  GÖREV TAKIBI", "  LIDERLIK TABLOSU",
          "📚 İÇERİK OPERASYONLARI", "  SORU YÖNETIMI", "  MÜFREDAT PLANLAMA", "  HAP BILGILER",
          "  REHBERLIK YAZILARI", "📢 İLETİŞİM VE ETKİLEŞİM", "  YAYIN MERKEZI", "  KAMUOYU ÖLÇÜMÜ",
          "  HEDIYE SISTEMI", "🛡️ DENETİM VE GÜVENLİK", "  ÜYE DENETIMI",
          "  SOHBET MODARASYONU", "  HATA AYIKLAMA", "  PIYASA YÖNETIMI"}},
        {"admin without permissions sees no section", "admin", {}, {}},
        {"only promotion codes",
         "admin",
         {{"Promosyon Kodları", true}},
         {"📢 İLETİŞİM VE ETKİLEŞİM", "  HEDIYE SISTEMI"}},
        {"the old catalogue gives nine cards",
         "admin",
         catalogueAll,
         {"📚 İÇERİK OPERASYONLARI", "  SORU YÖNETIMI", "  MÜFREDAT PLANLAMA", "  HAP BILGILER",
          "  REHBERLIK YAZILARI", "📢 İLETİŞİM VE ETKİLEŞİM", "  YAYIN MERKEZI", "  KAMUOYU ÖLÇÜMÜ",
          "  HEDIYE SISTEMI", "🛡️ DENETİM VE GÜVENLİK", "  ÜYE DENETIMI",
          "  SOHBET MODARASYONU"}},
        {"false hides a card; a stored reserved title shows its card",
         "admin",
         {{"Sıralama", false}, {"Admin Yönetimi", true}},
         {"🛰️ SİSTEM VE YÖNETİM", "  ADMIN KADROSU"}},
        {"granted tasks and leaderboard",
         "admin",
         {{"Görevlerim", true}, {"Sıralama", true}},
         {"🛰️ SİSTEM VE YÖNETİM", "  GÖREV TAKIBI", "  LIDERLIK TABLOSU"}},
    };
    // SCOPED_TRACE tags any failure with the case name, and each case builds a fresh view so no
    // state carries over.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AdminGuideView view(c.role, c.permissions);
        EXPECT_EQ(shown(view), c.expected);
    }
}

// "Yonetici" with a capital letter falls into the admin wording, which shows the role match is
// case-sensitive.
TEST(AdminGuide, SubtitleAndTipFollowTheRole)
{
    struct Case
    {
        QString role;
        QString subtitle;
        QString tipStart;
    };
    const QList<Case> cases{
        {"yonetici", "Sistemi en verimli şekilde yönetmeniz için hazırlanan rehber.",
         "Sohbet odasındaki gerginlikleri"},
        {"admin",
         "Size atanan görevleri ve yetkilerinizi en verimli şekilde kullanmanız için "
         "hazırlanan rehber.",
         "Size atanan görevleri düzenli olarak"},
        {"Yonetici",
         "Size atanan görevleri ve yetkilerinizi en verimli şekilde kullanmanız için "
         "hazırlanan rehber.",
         "Size atanan görevleri düzenli olarak"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.role.toStdString());
        AdminGuideView view(c.role, {});
        const ui::AdminHeader *header = view.findChild<ui::AdminHeader *>();
        ASSERT_TRUE(header);
        // The header title is the same for every role. Only the subtitle and tip change.
        EXPECT_EQ(header->title(), "Yönetici Kılavuzu");
        EXPECT_EQ(header->subtitle(), c.subtitle);
        const QLabel *tip = view.findChild<QLabel *>("tipText");
        ASSERT_TRUE(tip);
        // Only the start of the tip is compared, so the rest of the tip text can change without
        // breaking the test.
        EXPECT_TRUE(tip->text().startsWith(c.tipStart));
    }
}
