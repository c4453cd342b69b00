/*
 * Tests SearchField's delayed reporting and its folding and matching rules for Turkish text.
 * Typing or setText starts a delay timer, and the search is reported once the timer expires. The
 * reported text is folded to lower case and trimmed unless trimming is off. A needle that folds to
 * the same text as before is not reported again. The static fold and matches functions are checked
 * directly against a table of Turkish capitals, dotted and dotless i, and an empty needle.
 */
#include "app/ui/search_field.h"
#include "tests/ui/widget_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace veltora;

namespace {

class SearchFieldTest : public veltora::test::WidgetFixture
{};

} // namespace

TEST_F(SearchFieldTest, ReportsTheFoldedTextOnceTypingPauses)
{
    auto field = new ui::SearchField({.label = "Üye Ara", .delayMs = 50});
    addToPage(field);
    QSignalSpy searched(field, &ui::SearchField::searchChanged);

    // The leading blanks and capitals in the typed text come out as the trimmed, folded
    // "istanbul".
    QTest::keyClicks(field->lineEdit(), QStringLiteral("  ISTANBUL"));
    EXPECT_EQ(searched.size(), 0); // not at every key
    ASSERT_TRUE(searched.wait(2000));
    ASSERT_EQ(searched.size(), 1);
    EXPECT_EQ(searched.at(0).at(0).toString(), "istanbul");
    EXPECT_EQ(field->needle(), "istanbul");

    // The same search is not reported again (the delay runs out without a report); the
    // next different one is.
    auto delay = field->findChild<QTimer *>();
    ASSERT_NE(delay, nullptr);
    // "İstanbul " folds and trims to the same needle as before, so the timer runs out and nothing
    // is emitted.
    field->setText(QStringLiteral("İstanbul "));
    ASSERT_TRUE(delay->isActive());
    ASSERT_TRUE(QTest::qWaitFor([delay] { return !delay->isActive(); }, 2000));
    field->setText(QStringLiteral("İSTANBUL Ş"));
    ASSERT_TRUE(searched.wait(2000));
    ASSERT_EQ(searched.size(), 2);
    EXPECT_EQ(searched.at(1).at(0).toString(), "istanbul ş");
}

TEST_F(SearchFieldTest, AFieldThatKeepsBlanksSearchesForThemToo)
{
    const struct
    {
        bool trimmed;
        const char *needle;
    } cases[] = {{true, "osman"}, {false, " osman "}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.trimmed);
        // With trimming off the blanks are kept, so " osman " is not found in "Osmanlı", which has
        // no blank after "osman".
        auto field = new ui::SearchField({.delayMs = 0, .trimmed = c.trimmed});
        addToPage(field);
        field->setText(QStringLiteral(" Osman "));
        EXPECT_EQ(field->needle(), QString::fromUtf8(c.needle));
        EXPECT_EQ(ui::SearchField::matches(QStringLiteral("Osmanlı"), field->needle()), c.trimmed);
    }
}

TEST_F(SearchFieldTest, MatchingFollowsThePanelsCasingRule)
{
    struct Row
    {
        QString text;
        QString typed;
        bool matches;
    };
    const Row rows[] = {
        {"İstanbul Lisesi", "İST", true},
        {"ISPARTA", "isp", true},
        {"Iğdır", "IĞD", true},
        {"ÇAĞRI ŞAHİN", "Çağri ŞAHİN", true},
        {"Ayşe", "", true},
        {"Ayşe", "ayse", false},
        // Dotless ı has no capital of its own under the rule: I folds to i, ı stays.
        {"ılık", "ILIK", false},
        {"ÇAĞRI", "çağrı", false},
    };
    // typed is trimmed and then folded, the way the field does it. "Ayşe" against "ayse" fails
    // because ş does not fold to s.
    for (const Row &row : rows) {
        const QString needle = ui::SearchField::fold(row.typed.trimmed());
        EXPECT_EQ(ui::SearchField::matches(row.text, needle), row.matches)
            << row.text.toStdString() << " / " << row.typed.toStdString();
    }
}

TEST_F(SearchFieldTest, WithoutALabelOnlyTheFieldIsShown)
{
    auto field = new ui::SearchField({});
    addToPage(field);
    grabPage();
    auto label = field->findChild<QLabel *>(QStringLiteral("fieldLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(field->lineEdit()->placeholderText(), "Ara...");
}
