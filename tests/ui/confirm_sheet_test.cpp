/*
 * Drives ConfirmSheet the way a caller does: a coroutine asks through ConfirmSheet::ask and stores
 * the answer it awaits, and the test finds the open sheet as the page's topmost modal sheet. Each
 * case closes that sheet a different way, then checks which answer arrives. A second test builds a
 * sheet directly with a long name that has no spaces. It checks that the message label wraps
 * inside the sheet's surface and that zero-width spaces are the only change made to the text.
 */
#include "app/ui/confirm_sheet.h"
#include "app/ui/theme.h"
#include "tests/ui/widget_fixture.h"

#include <QLabel>
#include <QTest>
#include <QTextLayout>

#include <optional>

using namespace veltora;

namespace {

class ConfirmSheetTest : public veltora::test::WidgetFixture
{
protected:
    /// Asks over the page and keeps the answer once it arrives.
    void ask()
    {
        // The coroutine is started but not awaited. It suspends at co_await and resumes when the
        // sheet answers, then writes the result into the fixture's answer.
        auto asking = [](ConfirmSheetTest *self, QWidget *anchor) -> QCoro::Task<void> {
            auto question = ui::ConfirmSheet::ask(anchor, QStringLiteral("Emin misiniz?"),
                                                  QStringLiteral("Bu işlem geri alınamaz."),
                                                  QStringLiteral("VAZGEÇ"), QStringLiteral("SİL"),
                                                  ui::Theme::red());
            self->answer = co_await question;
        };
        asking(this, page.get());
        // Right after ask returns, the sheet is expected to be open already, so it can be found at
        // once.
        sheet = ui::ModalSheet::topmost<ui::ConfirmSheet>(page.get());
        ASSERT_NE(sheet, nullptr);
    }

    bool answers(bool expected)
    {
        // True only if an answer arrives within 2000 ms and equals the expected one.
        return QTest::qWaitFor([this] { return answer.has_value(); }, 2000) && *answer == expected;
    }

    std::optional<bool> answer;
    // A QPointer, so that once the "destroyed" case deletes the sheet, the pointer reads as null
    // instead of dangling.
    QPointer<ui::ConfirmSheet> sheet;
};

TEST_F(ConfirmSheetTest, AnswersYesOnlyThroughTheYesButton)
{
    struct Case
    {
        const char *name;
        std::function<void(ui::ConfirmSheet *)> close;
        bool yes;
    };
    const Case cases[] = {
        {"yes", [](ui::ConfirmSheet *s) { s->answer(true); }, true},
        {"no", [](ui::ConfirmSheet *s) { s->answer(false); }, false},
        {"dismissed", [](ui::ConfirmSheet *s) { s->dismiss(); }, false},
        // Gone unanswered (its window went): the waiting caller hears no.
        {"destroyed", [](ui::ConfirmSheet *s) { delete s; }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that the previous case's answer cannot pass this case.
        answer.reset();
        ask();
        c.close(sheet);
        EXPECT_TRUE(answers(c.yes));
        // Flushes deferred deletions so the sheet closed in this case is gone before the next case
        // opens one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A question that names something stored (a deck, an author) of hundreds of letters without
// a space: the message breaks inside the name and shows whole within the sheet.
TEST_F(ConfirmSheetTest, ALongNameInTheQuestionBreaksInsideTheSheet)
{
    QString name;
    // Repeats a word with Turkish dotted capitals and no spaces until the name reaches at least
    // 300 characters.
    while (name.size() < 300)
        name += QStringLiteral("İslamiyetÖncesiTürkTarihi");
    auto sheet = new ui::ConfirmSheet(page.get(), QStringLiteral("Desteyi Sil"),
                                      QLatin1Char('"') + name
                                          + QStringLiteral("\" destesi silinsin mi?"),
                                      QStringLiteral("VAZGEÇ"), QStringLiteral("SİL"),
                                      ui::Theme::red());
    sheet->open();
    auto message = sheet->findChild<QLabel *>(QStringLiteral("confirmMessage"));
    ASSERT_NE(message, nullptr);
    // Waits until layout has given the label a width, because heightForWidth and the line widths
    // below depend on it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return message->isVisible() && message->width() > 0; }));
    grabPage();

    // The label's rectangle, mapped into surface coordinates, must lie wholly inside the surface.
    const QRect inSheet(message->mapTo(sheet->surface(), QPoint(0, 0)), message->size());
    EXPECT_TRUE(sheet->surface()->rect().contains(inSheet));
    // A height of at least heightForWidth means no wrapped line is clipped.
    EXPECT_GE(message->height(), message->heightForWidth(message->width()));
    // Every line of the broken text fits the label's width.
    QTextLayout layout(message->text(), message->font());
    layout.beginLayout();
    int lines = 0;
    // Each line is laid out at the label's content width and must not be wider than it. More than
    // three lines shows the name was broken inside.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(message->contentsRect().width());
        EXPECT_LE(line.naturalTextWidth(), message->contentsRect().width());
        ++lines;
    }
    layout.endLayout();
    EXPECT_GT(lines, 3);
    QString shown = message->text();
    // remove() changes shown in place, which is why it works on a copy. Stripping U+200B must give
    // back the exact message.
    EXPECT_EQ(shown.remove(QChar(0x200B)), QLatin1Char('"') + name
                                               + QStringLiteral("\" destesi silinsin mi?"));
    // The sheet is answered so it closes before teardown.
    sheet->answer(false);
}

} // namespace
