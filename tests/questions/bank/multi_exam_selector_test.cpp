/*
 * Tests the exam-type selector on its own, built from options that give the starting keys and an
 * onChanged callback. The quick-button table sets up a starting list for each case, checks the
 * button's label, clicks it once, and compares the list handed to the callback. It also confirms
 * the selector's own keys stay unchanged, since the owner must store the new list through
 * setExamKeys. The chip test wires the callback back into setExamKeys, as an owner would, and
 * follows the badge text as chips are toggled.
 */
#include "app/questions/bank/multi_exam_selector.h"

#include <QPushButton>

#include <gtest/gtest.h>

using veltora::questions::MultiExamSelector;

namespace {

// Which quick button a case presses.
enum class Button { Kpss, Yks, All };

// One quick-button case: name, starting keys, button, expected label before the click, and the
// list the callback must receive.
struct QuickCase
{
    const char *name;
    QStringList before;
    Button button;
    QString label;
    QStringList after;
};

class QuickButtonTest : public ::testing::TestWithParam<QuickCase>
{};

TEST_P(QuickButtonTest, ReadsAndActsOnTheGivenList)
{
    const QuickCase &c = GetParam();
    QStringList handed;
    int calls = 0;
    // The callback keeps the last list handed to it and counts the calls, so a click that reports
    // twice is caught.
    MultiExamSelector selector({.examKeys = c.before, .onChanged = [&](const QStringList &keys) {
                                    handed = keys;
                                    ++calls;
                                }});
    QPushButton *button = c.button == Button::Kpss  ? selector.kpssButton()
                          : c.button == Button::Yks ? selector.yksButton()
                                                    : selector.allButton();
    EXPECT_EQ(button->text(), c.label);
    button->click();
    // Exactly one report per click.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(handed, c.after);
    // The selector shows the owner's list until the owner stores the new one.
    EXPECT_EQ(selector.examKeys(), c.before);
}

// The KPSS button reads "Tüm KPSS Seçili" only when all three KPSS keys are present, and then
// removes just those. Otherwise it appends the missing ones in the order lisans, onlisans,
// ortaogretim after the existing keys. The YKS button does the same with sayisal, esit_agirlik,
// sozel. The all button with five keys gives all six in a fixed order, YKS first, and with six it
// clears.
INSTANTIATE_TEST_SUITE_P(
    Buttons, QuickButtonTest,
    ::testing::Values(QuickCase{"kpssRemovesAllThree",
                                {"kpss_lisans", "kpss_onlisans", "kpss_ortaogretim", "yks_sozel"},
                                Button::Kpss,
                                "Tüm KPSS Seçili",
                                {"yks_sozel"}},
                      QuickCase{"kpssAppendsTheMissingInOrder",
                                {"yks_sozel", "kpss_onlisans"},
                                Button::Kpss,
                                "+ Tüm KPSS Düzeyleri",
                                {"yks_sozel", "kpss_onlisans", "kpss_lisans", "kpss_ortaogretim"}},
                      QuickCase{"kpssOnEmpty",
                                {},
                                Button::Kpss,
                                "+ Tüm KPSS Düzeyleri",
                                {"kpss_lisans", "kpss_onlisans", "kpss_ortaogretim"}},
                      QuickCase{"yksRemovesAllThree",
                                {"yks_sozel", "kpss_lisans", "yks_sayisal", "yks_esit_agirlik"},
                                Button::Yks,
                                "Tüm YKS Seçili",
                                {"kpss_lisans"}},
                      QuickCase{"yksAppends",
                                {"kpss_lisans"},
                                Button::Yks,
                                "+ Tüm YKS Alanları",
                                {"kpss_lisans", "yks_sayisal", "yks_esit_agirlik", "yks_sozel"}},
                      QuickCase{"allFromFive",
                                {"kpss_ortaogretim", "kpss_lisans", "yks_sozel", "yks_sayisal",
                                 "yks_esit_agirlik"},
                                Button::All,
                                "Tümünü Seç",
                                {"yks_sayisal", "yks_esit_agirlik", "yks_sozel", "kpss_lisans",
                                 "kpss_onlisans", "kpss_ortaogretim"}},
                      QuickCase{"clearFromSix",
                                {"kpss_lisans", "kpss_onlisans", "kpss_ortaogretim", "yks_sayisal",
                                 "yks_esit_agirlik", "yks_sozel"},
                                Button::All,
                                "Seçimi Temizle",
                                {}}),
    [](const ::testing::TestParamInfo<QuickCase> &info) { return info.param.name; });

TEST(MultiExamSelectorTest, ChipsAppendAndRemoveTheirKeyAndTheBadgeCounts)
{
    QStringList keys{"kpss_lisans"};
    // The callback needs the selector's address before the selector exists. The pointer is filled
    // in just after construction, before any click can call the callback.
    MultiExamSelector *shown = nullptr;
    MultiExamSelector selector({.examKeys = keys, .onChanged = [&](const QStringList &next) {
                                    keys = next;
                                    // Storing the new list back into the selector updates chip
                                    // states and the badge, as an owner is expected to do.
                                    shown->setExamKeys(next);
                                }});
    shown = &selector;
    EXPECT_EQ(selector.badge(), "1 Sınav Türü Seçili");
    EXPECT_TRUE(selector.chip("kpss_lisans")->isChecked());

    // The clicked key is appended after the keys already chosen.
    selector.chip("yks_sozel")->click();
    EXPECT_EQ(keys, QStringList({"kpss_lisans", "yks_sozel"}));
    EXPECT_EQ(selector.badge(), "2 Sınav Türü Seçili");

    // Unchecking both chips leaves an empty list, and the badge switches to its no-selection text.
    selector.chip("kpss_lisans")->click();
    selector.chip("yks_sozel")->click();
    EXPECT_TRUE(keys.isEmpty());
    EXPECT_EQ(selector.badge(), "Seçim Yapılmadı");
    EXPECT_FALSE(selector.chip("yks_sozel")->isChecked());
}

} // namespace
