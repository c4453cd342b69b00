/*
 * Checks how UserProfile reads a user document's Map: role, boolean flags, permissions, display
 * name and the remaining readers. Each test builds a profile from a literal Map and compares what
 * a reader returns, often for a table of cases. Together they pin down that only values of the
 * exact expected type count, and that anything else falls back to a default.
 */
#include "app/session/user_profile.h"
#include "app/session/user_role.h"

#include <gtest/gtest.h>

using namespace veltora;
using namespace veltora::session;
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
    // Roles are compared exactly: case and surrounding spaces are kept, while a non-text or null
    // value falls back to the user role; among these cases only admin and head manager may use the
    // panel.
    const Case cases[] = {
        {"absent", {}, session::UserRole::user, false},
        {"admin", {{"role", "admin"}}, session::UserRole::admin, true},
        {"head manager", {{"role", "yonetici"}}, session::UserRole::headManager, true},
        {"teacher", {{"role", "ogretmen"}}, session::UserRole::teacher, false},
        {"author", {{"role", "yazar"}}, session::UserRole::author, false},
        {"compared with case", {{"role", "Admin"}}, QStringLiteral("Admin"), false},
        {"padded", {{"role", " yonetici"}}, QStringLiteral(" yonetici"), false},
        {"not text", {{"role", 1}}, session::UserRole::user, false},
        {"null", {{"role", nullptr}}, session::UserRole::user, false},
    };
    for (const Case &c : cases) {
        const session::UserProfile profile(c.data);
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
    // Only the boolean true reads as set; the text "true", the number 1, null and a map do not.
    const Case cases[] = {
        {"true", true, true}, {"false", false, false},  {"text true", "true", false},
        {"one", 1, false},    {"null", nullptr, false}, {"map", Map{{"value", true}}, false},
    };
    struct Flag
    {
        const char *key;
        bool (session::UserProfile::*read)() const;
    };
    const Flag flags[] = {
        {"needs2faVerification", &session::UserProfile::needs2faVerification},
        {"mustChangePassword", &session::UserProfile::mustChangePassword},
        {"isFirstLogin", &session::UserProfile::isFirstLogin},
        {"securityPinUsed", &session::UserProfile::securityPinUsed},
    };
    // Every case is stored under each of the four flags, so 6 cases × 4 flags build 24 profiles.
    for (const Case &c : cases) {
        for (const Flag &flag : flags) {
            const session::UserProfile profile(Map{{flag.key, c.stored}});
            EXPECT_EQ((profile.*flag.read)(), c.reads) << c.name << " in " << flag.key;
        }
    }
    EXPECT_FALSE(session::UserProfile().needs2faVerification()) << "absent";
}

TEST(UserProfileTest, PermissionsGrantOnlyTitlesSetToTrue)
{
    // Only the boolean true grants a title; "true" as text and 1 do not, and the permissions list
    // keeps only granted titles.
    const session::UserProfile profile(Map{
        {"permissions",
         Map{{"Soru Bankası", true}, {"Duyurular", false}, {"Üyeler", "true"}, {"Mağaza", 1}}}});
    EXPECT_TRUE(profile.hasPermission(QStringLiteral("Soru Bankası")));
    for (const char *title : {"Duyurular", "Üyeler", "Mağaza", "Yok"})
        EXPECT_FALSE(profile.hasPermission(QString::fromUtf8(title))) << title;
    EXPECT_EQ(profile.permissions().keys(), QStringList{QStringLiteral("Soru Bankası")});

    EXPECT_TRUE(session::UserProfile(Map{}).permissions().isEmpty());
    // A permissions value that is not a map yields no permissions.
    EXPECT_TRUE(session::UserProfile(Map{{"permissions", "all"}}).permissions().isEmpty());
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
    // Falls back from the stored name, trimmed, to the account name, then to the part of the
    // address before "@", and finally to a fixed name when that part is empty.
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
        // Value() is null, so the absent case inserts no key, while the empty-string cases do
        // store a displayName.
        if (!c.stored.isNull())
            data.insert(QStringLiteral("displayName"), c.stored);
        auth::AuthUser account;
        account.displayName = c.accountName;
        account.email = c.email;
        EXPECT_EQ(session::UserProfile(data).displayName(account), c.shown) << c.name;
    }
}

TEST(UserProfileTest, OtherReadersDefaultWhenAbsentOrOfAnotherType)
{
    const session::UserProfile empty;
    EXPECT_EQ(empty.adminQuickNotes(), QString());
    EXPECT_EQ(empty.fcmToken(), QString());
    EXPECT_TRUE(empty.recoveryCodes().isEmpty());
    EXPECT_FALSE(empty.securityPin().has_value());

    const session::UserProfile wrongTypes(
        Map{{"adminQuickNotes", 5}, {"fcmToken", true}, {"recoveryCodes", "ABCD-EFGH"}});
    EXPECT_EQ(wrongTypes.adminQuickNotes(), QString());
    EXPECT_EQ(wrongTypes.fcmToken(), QString());
    EXPECT_TRUE(wrongTypes.recoveryCodes().isEmpty());

    struct Pin
    {
        Value stored;
        QString text;
    };
    // Text is returned as stored, keeping leading zeros; an integer and a whole-number double come
    // back as their digits.
    for (const Pin &pin :
         {Pin{"0042", QStringLiteral("0042")}, Pin{123456, "123456"}, Pin{123456.0, "123456"}}) {
        EXPECT_EQ(session::UserProfile(Map{{"securityPin", pin.stored}})
                      .securityPin()
                      .value_or("<none>"),
                  pin.text);
    }
}
