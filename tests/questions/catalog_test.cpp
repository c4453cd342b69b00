/*
 * Checks the static rules of QuestionCatalog: which subject keys it offers for a set of chosen
 * exam keys, and how it turns exam, subject and difficulty keys into display labels. The subject
 * rule is table-driven through a parameterized suite, and each case names its expected list, so a
 * failure reports the case by name.
 */
#include "app/questions/question_catalog.h"

#include <gtest/gtest.h>

using veltora::questions::QuestionCatalog;

namespace {

// One row of the subject table: a name that becomes the gtest parameter suffix, the chosen exam
// keys, and the exact ordered list expected back.
struct SubjectCase
{
    const char *name;
    QStringList examKeys;
    QStringList subjects;
};

// The expected lists are compared with EXPECT_EQ, so order matters as well as content; with no
// group chosen every subject is offered.
const QStringList kAllSubjects{"turkce",          "matematik", "tarih", "cografya", "vatandaslik",
                               "guncel_bilgiler", "edebiyat",  "fizik", "kimya",    "biyoloji",
                               "felsefe",         "din",       "fen"};
const QStringList kKpssSubjects{"turkce",   "matematik",   "tarih",
                                "cografya", "vatandaslik", "guncel_bilgiler"};
const QStringList kYksSubjects{"turkce", "matematik", "edebiyat", "tarih",    "cografya", "felsefe",
                               "din",    "fizik",     "kimya",    "biyoloji", "fen"};
// Expected both when the KPSS and YKS groups are mixed and when the keys match neither group, as
// the cases below show.
const QStringList kCommonSubjects{"turkce", "matematik", "tarih", "cografya"};

class SubjectRuleTest : public ::testing::TestWithParam<SubjectCase>
{};

TEST_P(SubjectRuleTest, OffersTheSubjectsOfTheChosenGroups)
{
    EXPECT_EQ(QuestionCatalog::getAvailableSubjects(GetParam().examKeys), GetParam().subjects);
}

// The last argument names each instantiation after its case, so every name must stay a valid and
// unique gtest identifier.
INSTANTIATE_TEST_SUITE_P(
    Groups, SubjectRuleTest,
    ::testing::Values(
        SubjectCase{"none", {}, kAllSubjects},
        SubjectCase{"kpssOnlisans", {"kpss_onlisans"}, kKpssSubjects},
        SubjectCase{"allKpss", {"kpss_lisans", "kpss_onlisans", "kpss_ortaogretim"}, kKpssSubjects},
        SubjectCase{"yksSayisal", {"yks_sayisal"}, kYksSubjects},
        SubjectCase{"bothGroups", {"kpss_lisans", "yks_sozel"}, kCommonSubjects},
        SubjectCase{"neitherGroup", {"genel"}, kCommonSubjects},
        // Only the prefix counts: a KPSS key beside an unknown one is still KPSS alone.
        SubjectCase{"kpssAndUnknown", {"genel", "kpss_lisans"}, kKpssSubjects}),
    [](const ::testing::TestParamInfo<SubjectCase> &info) { return info.param.name; });

// An unknown key comes back unchanged as its own label; examTypeKeys is pinned to its exact order
// as well.
TEST(QuestionCatalogTest, LabelsFallBackToTheKey)
{
    EXPECT_EQ(QuestionCatalog::examTypeLabel("kpss_ortaogretim"), "KPSS Ortaöğretim");
    EXPECT_EQ(QuestionCatalog::examTypeLabel("ales"), "ales");
    EXPECT_EQ(QuestionCatalog::subjectLabel("din"), "Din Kültürü");
    EXPECT_EQ(QuestionCatalog::subjectLabel("astronomi"), "astronomi");
    EXPECT_EQ(QuestionCatalog::difficultyLabel("zor"), "Zor");
    EXPECT_EQ(QuestionCatalog::examTypeKeys(),
              QStringList({"yks_sayisal", "yks_esit_agirlik", "yks_sozel", "kpss_lisans",
                           "kpss_onlisans", "kpss_ortaogretim"}));
}

} // namespace
