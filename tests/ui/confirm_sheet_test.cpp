#include "app/ui/confirm_sheet.h"
#include "app/ui/theme.h"
#include "tests/ui/widget_fixture.h"

#include <QTest>

#include <optional>

using namespace veltora;

namespace {

class ConfirmSheetTest : public veltora::test::WidgetFixture
{
protected:
    /// Asks over the page and keeps the answer once it arrives.
    void ask()
    {
        auto asking = [](ConfirmSheetTest *self, QWidget *anchor) -> QCoro::Task<void> {
            auto question = ui::ConfirmSheet::ask(anchor, QStringLiteral("Emin misiniz?"),
                                                  QStringLiteral("Bu işlem geri alınamaz."),
                                                  QStringLiteral("VAZGEÇ"), QStringLiteral("SİL"),
                                                  ui::Theme::red());
            self->answer = co_await question;
        };
        asking(this, page.get());
        sheet = ui::ModalSheet::topmost<ui::ConfirmSheet>(page.get());
        ASSERT_NE(sheet, nullptr);
    }

    bool answers(bool expected)
    {
        return QTest::qWaitFor([this] { return answer.has_value(); }, 2000) && *answer == expected;
    }

    std::optional<bool> answer;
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
        answer.reset();
        ask();
        c.close(sheet);
        EXPECT_TRUE(answers(c.yes));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
