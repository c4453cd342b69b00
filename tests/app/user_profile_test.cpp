#include "app/session/user_profile.h"
#include "app/session/user_role.h"

#include <gtest/gtest.h>

using namespace veltora;
using namespace veltora::app;
using firestore::Map;
using firestore::Value;

TEST(UserProfileTest, RoleReadsTextOnlyWithTheDashboardsDefault)
{
    struct Case
    {
        const char *name;
        Map data;
        QString role;
        bool mayUsePanel;
    };
    const Case cases[] = {
        {"absent", {}, UserRole::user, false},
        {"admin", {{"role", "admin"}}, UserRole::admin, true},
        {"head manager", {{"role", "yonetici"}}, UserRole::headManager, true},
        {"teacher", {{"role", "ogretmen"}}, UserRole::teacher, false},
        {"author", {{"role", "yazar"}}, UserRole::author, false},
        {"compared with case", {{"role", "Admin"}}, QStringLiteral("Admin"), false},
        {"padded", {{"role", " yonetici"}}, QStringLiteral(" yonetici"), false},
        {"not text", {{"role", 1}}, UserRole::user, false},
        {"null", {{"role", nullptr}}, UserRole::user, false},
    };
    for (const Case &c : cases) {
        const UserProfile profile(c.data);
        EXPECT_EQ(profile.role(), c.role) << c.name;
        EXPECT_EQ(profile.mayUsePanel(), c.mayUsePanel) << c.name;
    }
}

TEST(UserProfileTest, FlagsCountOnlyWhenTheyAreTheBooleanTrue)
{
    struct Case
    {
        const char *name;
        Value stored;
        bool reads;
    };
    const Case cases[] = {
        {"true", true, true}, {"false", false, false},  {"text true", "true", false},
        {"one", 1, false},    {"null", nullptr, false}, {"map", Map{{"value", true}}, false},
    };
    struct Flag
    {
        const char *key;
        bool (UserProfile::*read)() const;
    };
    const Flag flags[] = {
        {"needs2faVerification", &UserProfile::needs2faVerification},
        {"mustChangePassword", &UserProfile::mustChangePassword},
        {"isFirstLogin", &UserProfile::isFirstLogin},
        {"securityPinUsed", &UserProfile::securityPinUsed},
    };
    for (const Case &c : cases) {
        for (const Flag &flag : flags) {
            const UserProfile profile(Map{{flag.key, c.stored}});
            EXPECT_EQ((profile.*flag.read)(), c.reads) << c.name << " in " << flag.key;
        }
    }
    EXPECT_FALSE(UserProfile().needs2faVerification()) << "absent";
}

TEST(UserProfileTest, PermissionsGrantOnlyTitlesSetToTrue)
{
    const UserProfile profile(Map{
        {"permissions",
         Map{{"Soru Bankası", true}, {"Duyurular", false}, {"Üyeler", "true"}, {"Mağaza", 1}}}});
    EXPECT_TRUE(profile.hasPermission(QStringLiteral("Soru Bankası")));
    for (const char *title : {"Duyurular", "Üyeler", "Mağaza", "Yok"})
        EXPECT_FALSE(profile.hasPermission(QString::fromUtf8(title))) << title;
    EXPECT_EQ(profile.permissions().keys(), QStringList{QStringLiteral("Soru Bankası")});

    EXPECT_TRUE(UserProfile(Map{}).permissions().isEmpty());
    EXPECT_TRUE(UserProfile(Map{{"permissions", "all"}}).permissions().isEmpty());
}

TEST(UserProfileTest, DisplayNameFallsBackToAccountNameThenEmailThenYonetici)
{
    struct Case
    {
        const char *name;
        Value stored;
        QString accountName;
        QString email;
        QString shown;
    };
    const Case cases[] = {
        {"stored, trimmed", "  Ayşe Kaya ", "Hesap Adı", "ayse@x.org", QStringLiteral("Ayşe Kaya")},
        {"blank stored", " \t ", "Hesap Adı", "ayse@x.org", QStringLiteral("Hesap Adı")},
        {"absent", Value(), "Hesap Adı", "ayse@x.org", QStringLiteral("Hesap Adı")},
        {"not text", 42, "Hesap Adı", "ayse@x.org", QStringLiteral("Hesap Adı")},
        {"blank account name", "", "  ", "ayse.k@x.org", QStringLiteral("ayse.k")},
        {"address without @", "", "", "yerel", QStringLiteral("yerel")},
        {"address starting with @", "", "", "@x.org", QStringLiteral("Yönetici")},
        {"nothing", "", "", "", QStringLiteral("Yönetici")},
    };
    for (const Case &c : cases) {
        Map data;
        if (!c.stored.isNull())
            data.insert(QStringLiteral("displayName"), c.stored);
        auth::AuthUser account;
        account.displayName = c.accountName;
        account.email = c.email;
        EXPECT_EQ(UserProfile(data).displayName(account), c.shown) << c.name;
    }
}

TEST(UserProfileTest, OtherReadersDefaultWhenAbsentOrOfAnotherType)
{
    const UserProfile empty;
    EXPECT_EQ(empty.adminQuickNotes(), QString());
    EXPECT_EQ(empty.fcmToken(), QString());
    EXPECT_TRUE(empty.recoveryCodes().isEmpty());
    EXPECT_FALSE(empty.securityPin().has_value());

    const UserProfile wrongTypes(
        Map{{"adminQuickNotes", 5}, {"fcmToken", true}, {"recoveryCodes", "ABCD-EFGH"}});
    EXPECT_EQ(wrongTypes.adminQuickNotes(), QString());
    EXPECT_EQ(wrongTypes.fcmToken(), QString());
    EXPECT_TRUE(wrongTypes.recoveryCodes().isEmpty());

    struct Pin
    {
        Value stored;
        QString text;
    };
    for (const Pin &pin :
         {Pin{"0042", QStringLiteral("0042")}, Pin{123456, "123456"}, Pin{123456.0, "123456"}}) {
        EXPECT_EQ(UserProfile(Map{{"securityPin", pin.stored}}).securityPin().value_or("<none>"),
                  pin.text);
    }
}
