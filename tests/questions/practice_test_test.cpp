/*
 * Checks how PracticeTest reads stored test documents and how the bank screens use the result. A
 * table of field maps goes through PracticeTest::fromData, and each case compares derivedStatus,
 * TestApprovalCard's badge, TestListView's chip counts and its filters, so the label, the counts
 * and the lists stay in step. Other tests pin the defaults for missing fields and how examType and
 * examTypes combine. They also cover how a question with no type reads, which role's new test is
 * published at once, and which keys each question type writes.
 */
#include "app/questions/bank/test_approval_card.h"
#include "app/questions/bank/test_list_view.h"
#include "app/questions/practice_test.h"
#include "app/questions/question_type.h"

#include <gtest/gtest.h>

using namespace veltora::questions;
using veltora::firestore::Array;
using veltora::firestore::Map;
using veltora::firestore::Value;

namespace {

/// How one stored test is read, labelled and counted.
struct StatusCase
{
    // Used by the name generator in the instantiation as the gtest case suffix, so it must be a
    // unique identifier-like string.
    const char *name;
    // The stored document fields handed to fromData; an empty map stands for a document holding
    // none of the read fields.
    Map fields;
    QString derived;
    // Expected TestApprovalCard::badgeText, which can differ from the derived status (see
    // pendingButFlagged).
    QString badge;
    bool pending;   ///< counted by the pending chip
    bool published; ///< counted by the published chip
    bool rejected;  ///< counted by the sent-back chip
};

// Parameterised only by StatusCase; it adds no state of its own.
class DerivedStatusTest : public ::testing::TestWithParam<StatusCase>
{};

TEST_P(DerivedStatusTest, LabelsAndCountsByTheReadingRules)
{
    const StatusCase &c = GetParam();
    const PracticeTest test = PracticeTest::fromData("t1", c.fields);
    EXPECT_EQ(test.derivedStatus(), c.derived);
    EXPECT_EQ(TestApprovalCard::badgeText(test), c.badge);

    // countsOf gets a one-element list, so every count is 0 or 1 and the all count must be 1
    // whatever the fields say.
    const TestListView::Counts counts = TestListView::countsOf({test});
    EXPECT_EQ(counts.all, 1);
    EXPECT_EQ(counts.pending, c.pending ? 1 : 0);
    EXPECT_EQ(counts.published, c.published ? 1 : 0);
    EXPECT_EQ(counts.rejected, c.rejected ? 1 : 0);
    // Each filter lists exactly the tests its chip counts.
    EXPECT_EQ(TestListView::filtered({test}, "pending_approval").size(), c.pending ? 1 : 0);
    // The filter keys are the derived status strings, and "all" below lists the test in every
    // case, including the one no chip counts.
    EXPECT_EQ(TestListView::filtered({test}, "approved").size(), c.published ? 1 : 0);
    EXPECT_EQ(TestListView::filtered({test}, "rejected").size(), c.rejected ? 1 : 0);
    EXPECT_EQ(TestListView::filtered({test}, "all").size(), 1);
}

// Case "nothing" derives pending_approval and shows the pending badge, yet no chip counts it: the
// pending chip needs a stored status, while flagOnly shows that isApproved alone both derives
// approved and is counted as published.
INSTANTIATE_TEST_SUITE_P(
    Documents, DerivedStatusTest,
    ::testing::Values(
        StatusCase{"pending",
                   {{"status", "pending_approval"}, {"isApproved", false}},
                   "pending_approval",
                   "Onay Bekliyor",
                   true,
                   false,
                   false},
        StatusCase{"approved",
                   {{"status", "approved"}, {"isApproved", true}},
                   "approved",
                   "Yayında (Onaylandı)",
                   false,
                   true,
                   false},
        StatusCase{"rejected",
                   {{"status", "rejected"}, {"isApproved", false}},
                   "rejected",
                   "Revize İstendi",
                   false,
                   false,
                   true},
        StatusCase{"flagOnly",
                   {{"isApproved", true}},
                   "approved",
                   "Yayında (Onaylandı)",
                   false,
                   true,
                   false},
        StatusCase{"nothing", {}, "pending_approval", "Onay Bekliyor", false, false, false},
        // A stored status wins over the flag for the label, the flag still publishes.
        StatusCase{"pendingButFlagged",
                   {{"status", "pending_approval"}, {"isApproved", true}},
                   "pending_approval",
                   "Yayında (Onaylandı)",
                   true,
                   true,
                   false}),
    [](const ::testing::TestParamInfo<StatusCase> &info) { return info.param.name; });

// A document with no fields at all: each reader falls back to its own default value.
TEST(PracticeTestTest, ReadsMissingFieldsWithTheirDefaults)
{
    const PracticeTest bare = PracticeTest::fromData("t1", {});
    EXPECT_EQ(bare.displayTitle(), "Başlıksız Test");
    EXPECT_EQ(bare.notificationTitle(), "Test");
    EXPECT_EQ(bare.difficulty, "orta");
    EXPECT_EQ(bare.createdBy, "Bilinmeyen Admin");
    EXPECT_FALSE(bare.subject.has_value());
    EXPECT_TRUE(bare.questions.isEmpty());
    // With no exam field stored, the card falls back to the single key "genel".
    EXPECT_EQ(bare.cardExamKeys(), QStringList{"genel"});
    EXPECT_TRUE(bare.authorUid.isEmpty());

    // A single examType string is read as a one-element examTypes list.
    const PracticeTest single = PracticeTest::fromData("t2", {{"examType", "yks_sayisal"}});
    EXPECT_EQ(single.examTypes, QStringList{"yks_sayisal"});
    // When both fields are stored, the examTypes array wins and examType is dropped entirely.
    const PracticeTest both = PracticeTest::fromData("t3", {{"examType", "yks_sayisal"},
                                                            {"examTypes", Array{"kpss_lisans",
                                                                                "kpss_onlisans"}}});
    EXPECT_EQ(both.examTypes, QStringList({"kpss_lisans", "kpss_onlisans"}));
    // A stored empty list is the test's own choice of no exam: no chip, not "GENEL".
    const PracticeTest none = PracticeTest::fromData("t4", {{"examTypes", Array{}}});
    // Unlike the bare test, whose exam field is absent, a stored empty array gives no card keys at
    // all.
    EXPECT_TRUE(none.cardExamKeys().isEmpty());
    EXPECT_EQ(single.cardExamKeys(), QStringList{"yks_sayisal"});
}

TEST(PracticeTestTest, ReadsAQuestionWithoutTypeOrCorrectOptionAsMultipleChoiceA)
{
    // The first question has neither type nor correctOptionIndex; the second is numeric with its
    // answer stored as a number.
    const PracticeTest test = PracticeTest::fromData(
        "t1", {{"questions", Array{Map{{"questionText", "Soru"}, {"options", Array{"x", "y"}}},
                                   Map{{"type", "numeric"}, {"correctAnswer", 42}}}}});
    ASSERT_EQ(test.questions.size(), 2);
    EXPECT_TRUE(test.questions[0].isMultipleChoice());
    // A missing correct option reads as index 0, the first option.
    EXPECT_EQ(test.questions[0].correctOptionIndex, 0);
    EXPECT_FALSE(test.questions[1].isMultipleChoice());
    // The number 42 is read into the text answer "42".
    EXPECT_EQ(test.questions[1].correctAnswer, "42");
}

struct RoleCase
{
    const char *name;
    QString role;
    QString status;
    bool isApproved;
};

class CreationByRoleTest : public ::testing::TestWithParam<RoleCase>
{};

// isHeadManager needs the exact string "yonetici": the capitalised, padded and empty roles below
// all fall back to pending approval.
TEST_P(CreationByRoleTest, OnlyTheExactHeadManagerRolePublishesAtOnce)
{
    PracticeTest::NewTest test;
    test.byHeadManager = PracticeTest::isHeadManager(GetParam().role);
    const Map data = PracticeTest::creationData(test);
    EXPECT_EQ(data.value("status").toString(), GetParam().status);
    // toBool's default is the opposite of the expected flag, so a missing isApproved key fails the
    // check instead of passing by default.
    EXPECT_EQ(data.value("isApproved").toBool(!GetParam().isApproved), GetParam().isApproved);
}

INSTANTIATE_TEST_SUITE_P(
    Roles, CreationByRoleTest,
    ::testing::Values(RoleCase{"headManager", "yonetici", "approved", true},
                      RoleCase{"admin", "admin", "pending_approval", false},
                      RoleCase{"capitalised", "Yonetici", "pending_approval", false},
                      RoleCase{"padded", "yonetici ", "pending_approval", false},
                      RoleCase{"empty", "", "pending_approval", false}),
    [](const ::testing::TestParamInfo<RoleCase> &info) { return info.param.name; });

// Each type writes only its own answer keys, plus solutionText even when left unset.
TEST(PracticeTestTest, WritesEachQuestionWithTheKeysOfItsType)
{
    TestQuestion choice;
    choice.questionText = "Başkent?";
    choice.type = QuestionType::multipleChoice;
    choice.options = {"A", "B", "C", "D", "E"};
    choice.correctOptionIndex = 3;
    TestQuestion numeric;
    numeric.questionText = "Kaç?";
    numeric.type = QuestionType::numeric;
    numeric.correctAnswer = "57,5";
    // The expected key lists are alphabetical, the order the comparison requires keys() to give.
    EXPECT_EQ(choice.toCreationMap().keys(), QStringList({"correctOptionIndex", "options",
                                                          "questionText", "solutionText", "type"}));
    EXPECT_EQ(numeric.toCreationMap().keys(),
              QStringList({"correctAnswer", "questionText", "solutionText", "type"}));
    // The decimal comma is written as the text given, not converted to a number.
    EXPECT_EQ(numeric.toCreationMap().value("correctAnswer").toString(), "57,5");
}

} // namespace
