#include "app/ui/elided_label.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "tests/ui/widget_fixture.h"

#include <QApplication>
#include <QHBoxLayout>

#include <functional>

using namespace veltora;

namespace {

class ElidedLabelTest : public veltora::test::WidgetFixture
{};

const QChar kEllipsis(0x2026);

} // namespace

// Labels of stored or fetched text in a row beside a wide neighbour: with room they show
// the whole text, a chip's padding included; squeezed they end in "…", keep room for a
// few letters and give the whole text as a tooltip.
TEST_F(ElidedLabelTest, OutsideLabelsShowTheWholeTextWithRoomAndEndInAnEllipsisWithout)
{
    struct Case
    {
        const char *name;
        std::function<ui::ElidedLabel *()> make;
    };
    const QList<Case> cases{
        {"label", [] { return ui::QuestionFormStyle::outsideLabel(Qt::white, 15, QFont::Bold); }},
        {"chip", [] { return ui::QuestionFormStyle::outsideChip(ui::Theme::cyan()); }},
    };
    const QString name = QStringLiteral("İlker Şahin Güçlü");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto row = new QWidget;
        auto layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        ui::ElidedLabel *label = c.make();
        label->setFullText(name);
        layout->addWidget(label);
        layout->addStretch(1);
        addToPage(row);

        // With room: exactly its own size, and the whole text in it.
        grabPage();
        EXPECT_EQ(label->width(), label->sizeHint().width());
        EXPECT_EQ(label->text(), name);
        EXPECT_TRUE(label->toolTip().isEmpty());
        const int around = label->width() - label->contentsRect().width();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(name), label->contentsRect().width());

        // Squeezed by a wide neighbour: elided, but not below its least width.
        auto wide = new QWidget;
        wide->setFixedWidth(page->width() - 40 - 90);
        layout->insertWidget(0, wide);
        grabPage();
        EXPECT_LE(label->width(), 90);
        EXPECT_GE(label->width(), label->minimumSizeHint().width());
        EXPECT_GE(label->minimumSizeHint().width(), around + 24);
        EXPECT_TRUE(label->text().endsWith(kEllipsis)) << label->text().toStdString();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()),
                  label->contentsRect().width());
        EXPECT_EQ(label->toolTip(), name);
        EXPECT_EQ(label->fullText(), name);
        delete row;
    }
}
