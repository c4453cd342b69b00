// Multi-line inputs take at most their cap: a long paste is cut before it reaches the
// editor and a message says so; typing stops at the cap; the kit's text fields are capped.
#include "app/ui/admin_text_field.h"
#include "app/ui/capped_text_edit.h"
#include "app/ui/labeled_field.h"
#include "app/ui/transient_message_bar.h"
#include "tests/ui/widget_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>

using namespace veltora;
using ui::CappedTextEdit;

namespace {

// Fixture that puts each capped editor on the fixture's page and reads the page's transient
// message bar, so a test can check both the kept text and whether the user was told of a cut.
class CappedTextEditTest : public test::WidgetFixture
{
protected:
    CappedTextEdit *addEdit(int cap)
    {
        auto edit = new CappedTextEdit(cap);
        addToPage(edit);
        // Focus is needed so that QTest key clicks in the typing test reach this editor.
        edit->setFocus();
        return edit;
    }

    QString barText() const
    {
        ui::TransientMessageBar *bar = ui::TransientMessageBar::current(page.get());
        // A hidden bar reads as no message, so once hideBar has run, a bar left over from an
        // earlier case reads as empty.
        return bar && bar->isVisible() ? bar->text() : QString();
    }

    void hideBar()
    {
        if (ui::TransientMessageBar *bar = ui::TransientMessageBar::current(page.get()))
            bar->hide();
    }

    static void paste(QPlainTextEdit *edit, const QString &text)
    {
        // The text goes through the system clipboard and the editor's own paste, the same path as
        // a user's paste. setPlainText would not test the cap, because the typing test shows that
        // text the program sets is never cut.
        QGuiApplication::clipboard()->setText(text);
        edit->paste();
    }
};

} // namespace

TEST_F(CappedTextEditTest, APasteIsCutToTheCapAndSaysSo)
{
    CappedTextEdit *edit = addEdit(1000);
    // The message writes the cap with a dot as the thousands separator, so 10000 shows as
    // "10.000".
    EXPECT_EQ(CappedTextEdit::cutMessage(10000),
              "Bu alana en fazla 10.000 karakter yazılabilir; fazlası alınmadı.");

    struct Case
    {
        const char *name;
        QString before;
        bool selectAll;
        QString pasted;
        QString after;
        bool told;
    };
    const QString line(300000, QLatin1Char('x')); // one long line, as pasted from a file
    // The emoji is one surrogate pair, two UTF-16 units. After 998 a's only two units are left, so
    // one pair fits and the second is dropped whole rather than split, and the cut is reported.
    const QString pair = QString::fromUtf8("😀");
    // For example, "a long line" starts with the 6 characters of "Soru: ", so 1000 - 6 = 994 of
    // the 300000 x's are kept. "over a selection" replaces all 999 selected characters, so the
    // 1000 c's fit exactly and nothing is reported.
    const Case cases[] = {
        {"fits", "Soru: ", false, "Hangisi doğrudur?", "Soru: Hangisi doğrudur?", false},
        {"exactly fills", QString(990, 'a'), false, QString(10, 'b'),
         QString(990, 'a') + QString(10, 'b'), false},
        {"a long line", "Soru: ", false, line, "Soru: " + line.left(994), true},
        {"over a selection", QString(999, 'a'), true, QString(1000, 'c'), QString(1000, 'c'), false},
        {"a pair of halves at the cut", QString(998, 'a'), false, pair + pair,
         QString(998, 'a') + pair, true},
        {"nothing fits", QString(1000, 'a'), false, "b", QString(1000, 'a'), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The bar is hidden before each case so that a message from the previous case cannot
        // satisfy this case's expectation.
        hideBar();
        edit->setPlainText(c.before);
        // The cursor is moved to the end so the paste lands after the earlier text.
        edit->moveCursor(QTextCursor::End);
        if (c.selectAll)
            edit->selectAll();
        paste(edit, c.pasted);
        // The sizes are compared first so that a mismatch on a very long text gives a short
        // failure message.
        EXPECT_EQ(edit->toPlainText().size(), c.after.size());
        EXPECT_EQ(edit->toPlainText(), c.after);
        EXPECT_LE(edit->length(), 1000);
        EXPECT_EQ(barText(), c.told ? CappedTextEdit::cutMessage(1000) : QString());
    }
}

TEST_F(CappedTextEditTest, TypingStopsAtTheCapAndLinesCount)
{
    // With a cap of 5, the newline counts as one character: "abc\n" takes 4, so of "de" only "d"
    // fits. The "e" is refused and the bar reports it.
    CappedTextEdit *edit = addEdit(5);
    QTest::keyClicks(edit, "abc");
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, "de");
    EXPECT_EQ(edit->toPlainText(), "abc\nd");
    EXPECT_EQ(barText(), CappedTextEdit::cutMessage(5));
    hideBar();
    // A further Return at the cap is refused as well.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->toPlainText(), "abc\nd");
    // Deleting makes room again; moving and deleting are never refused.
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Backspace removed "d", leaving 4 characters. Left moves the cursor before the newline, and
    // "X" takes the fifth place there, giving "abcX\n".
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClicks(edit, "X");
    EXPECT_EQ(edit->toPlainText(), "abcX\n");

    // Text the program sets is shown whole: a stored text is never cut.
    const QString stored(20, QLatin1Char('s'));
    // These 20 characters are four times the cap and are kept whole, because only user input is
    // capped.
    edit->setPlainText(stored);
    EXPECT_EQ(edit->toPlainText(), stored);
}

TEST_F(CappedTextEditTest, TheKitsMultiLineFieldsAreCapped)
{
    // The test expects maxLength 40 to become the editor's cap, a field without maxLength to get
    // kDefaultMaxLength, and LabeledField::text's last argument, 50, to cap its editor.
    auto field = new ui::AdminTextField({.label = "Mesaj", .maxLines = 3, .maxLength = 40}, nullptr);
    auto plain = new ui::AdminTextField({.label = "Not", .maxLines = 3}, nullptr);
    auto question = ui::LabeledField::text("Soru Metni", 3, nullptr, 50);
    addToPage(field);
    addToPage(plain);
    addToPage(question);
    const struct
    {
        QPlainTextEdit *editor;
        int cap;
    } rows[] = {
        {field->plainTextEdit(), 40},
        {plain->plainTextEdit(), CappedTextEdit::kDefaultMaxLength},
        {qobject_cast<QPlainTextEdit *>(question->editor()), 50},
    };
    for (const auto &row : rows) {
        ASSERT_NE(row.editor, nullptr);
        // Each editor is given a paste 500 characters over its cap and must keep exactly its cap.
        paste(row.editor, QString(row.cap + 500, QLatin1Char('z')));
        EXPECT_EQ(row.editor->toPlainText().size(), row.cap);
    }
    // The field's own text() reports the capped content as well.
    EXPECT_EQ(field->text().size(), 40);
}
