#include "app/ui/modal_sheet.h"
#include "app/ui/theme.h"
#include "tests/ui/widget_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

using namespace veltora;

namespace {

class ModalSheetTest : public veltora::test::WidgetFixture
{
protected:
    /// Whether every label and button of the surface lies wholly inside it.
    static bool contentInside(ui::ModalSheet *sheet)
    {
        const QRect surface(QPoint(0, 0), sheet->surface()->size());
        const QList<QWidget *> children = sheet->surface()->findChildren<QWidget *>();
        for (QWidget *child : children) {
            if (!qobject_cast<QLabel *>(child) && !qobject_cast<QPushButton *>(child))
                continue;
            if (!child->isVisible())
                return false;
            const QRect rect(child->mapTo(sheet->surface(), QPoint(0, 0)), child->size());
            if (!surface.contains(rect))
                return false;
        }
        return true;
    }
};

/// The height the surface's content needs at the surface's width.
int needed(ui::ModalSheet *sheet)
{
    QWidget *surface = sheet->surface();
    return surface->hasHeightForWidth() ? surface->heightForWidth(surface->width())
                                        : surface->sizeHint().height();
}

struct LateContent
{
    const char *name;
    /// Fills the open sheet the way a dialog does after opening it.
    std::function<void(ui::ModalSheet *)> fill;
};

} // namespace

// A dialog that opens its sheet first and adds its title, text, field and buttons after:
// the surface grows to them as they appear, without the window being resized.
TEST_F(ModalSheetTest, SurfaceGrowsToContentAddedAfterItOpened)
{
    const QList<LateContent> cases{
        {"widgets added to the column",
         [](ui::ModalSheet *sheet) {
             sheet->body()->addWidget(new QLabel(QStringLiteral("REVİZE İSTE")));
             auto text = new QLabel(QStringLiteral("Admine iletilecek revize sebebini veya "
                                                   "eksikleri yazın:"));
             text->setWordWrap(true);
             sheet->body()->addWidget(text);
             sheet->body()->addWidget(new QPushButton(QStringLiteral("Reddet ve Bildir")));
         }},
        {"a nested section filled again",
         [](ui::ModalSheet *sheet) {
             auto section = new QWidget;
             auto column = new QVBoxLayout(section);
             column->addWidget(new QLabel(QStringLiteral("henüz kod yok")));
             sheet->body()->addWidget(section);
             QCoreApplication::processEvents();
             delete column->itemAt(0)->widget();
             for (int i = 0; i < 6; ++i)
                 column->addWidget(new QLabel(QStringLiteral("CZZH-3QUX")));
             column->addWidget(new QPushButton(QStringLiteral("TÜM KODLARI KOPYALA")));
         }},
    };
    for (const LateContent &c : cases) {
        SCOPED_TRACE(c.name);
        auto sheet = new ui::ModalSheet(page.get(), ui::Theme::surface());
        sheet->setSurfaceWidth(420);
        sheet->open();
        const int emptyHeight = sheet->surface()->height();
        c.fill(sheet);
        EXPECT_TRUE(QTest::qWaitFor(
            [sheet] { return contentInside(sheet) && sheet->surface()->height() >= needed(sheet); },
            2000))
            << "surface " << sheet->surface()->height() << " high, was " << emptyHeight
            << ", needs " << needed(sheet);
        sheet->dismiss();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
