#include "app/ui/capital_mark_room.h"
#include "app/ui/theme.h"
#include "tests/ui/widget_fixture.h"

#include <QLabel>
#include <QPainter>
#include <QTest>

using namespace veltora;

namespace {

class CapitalMarkRoomTest : public veltora::test::WidgetFixture
{};

/// The rows in which two pictures of the same size differ.
int differingRows(const QImage &a, const QImage &b)
{
    int rows = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

/// The rows of the marks in `text` against `bare`, drawn in `font` with room around.
int freeMarkRows(const QFont &font, const QString &text, const QString &bare)
{
    const QFontMetrics metrics(font);
    auto draw = [&](const QString &t) {
        QImage image(metrics.horizontalAdvance(t) + 20, 4 * metrics.height(),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QPoint(10, 2 * metrics.height()), t);
        return image;
    };
    return differingRows(draw(text), draw(bare));
}

} // namespace

// The labels of small capitals draw the whole mark of each Turkish capital: as many rows
// of it as the same letters drawn with room around them.
TEST_F(CapitalMarkRoomTest, LabelsDrawTheWholeMarksOfTurkishCapitals)
{
    struct Case
    {
        const char *name;
        QFont font;
        QString text;
        QString bare;
    };
    const QList<Case> cases{
        {"label font, dot of İ", ui::Theme::labelFont(), "GİRİŞ", "GIRIŞ"},
        {"label font, Ö and Ü", ui::Theme::labelFont(), "GÖRÜNTÜLENEN AD VE SOYAD",
         "GORUNTULENEN AD VE SOYAD"},
        {"label font, cedilla", ui::Theme::labelFont(), "ŞİFRE", "SİFRE"},
        {"small black", ui::Theme::bodyFont(9, QFont::Black), "KART RENGİ", "KART RENGI"},
        {"heading", ui::Theme::headingFont(17, QFont::ExtraBold), "REVİZE İSTE", "REVIZE ISTE"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto label = new QLabel(c.text);
        label->setFont(c.font);
        // As high as it asks to be, as in a screen's column.
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        addToPage(label);
        const QImage marked = label->grab().toImage();
        label->setText(c.bare);
        const QImage bare = label->grab().toImage();
        const int free = freeMarkRows(c.font, c.text, c.bare);
        ASSERT_GT(free, 0);
        EXPECT_EQ(differingRows(marked, bare), free);
        delete label;
    }
}

// A label whose height is fixed by its screen keeps it.
TEST_F(CapitalMarkRoomTest, LabelOfFixedHeightIsLeftAlone)
{
    auto label = new QLabel("YENİ");
    label->setFont(ui::Theme::labelFont());
    label->setFixedHeight(18);
    addToPage(label);
    EXPECT_EQ(label->height(), 18);
    EXPECT_EQ(label->contentsMargins(), QMargins());
}

// A card's label laid out without height before its card has its size, whose style
// sheet then changes (a new bind), keeps the room and draws the whole mark once it has
// the height it asks for.
TEST_F(CapitalMarkRoomTest, LabelRestyledWithoutHeightKeepsTheRoom)
{
    const QString text = QStringLiteral("Durum: BEKLİYOR");
    const QString bare = QStringLiteral("Durum: BEKLIYOR");
    auto holder = new QWidget;
    addToPage(holder);
    auto label = new QLabel(text, holder);
    label->setWordWrap(true);
    label->setContentsMargins(3, 0, 3, 0);
    label->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    label->show();
    const QMargins fitted = label->contentsMargins();
    const int room = ui::CapitalMarkRoom::overshoot(label->font()).x();
    ASSERT_GT(room, 0);
    ASSERT_EQ(fitted, QMargins(3, room, 3, 0));

    label->setGeometry(0, 0, 200, 0);
    label->setStyleSheet(QStringLiteral("color: #f97316; font-weight: bold;"));
    EXPECT_EQ(label->contentsMargins(), fitted);
    label->resize(200, label->heightForWidth(200));
    const QImage marked = label->grab().toImage();
    label->setText(bare);
    const QImage plain = label->grab().toImage();
    EXPECT_EQ(differingRows(marked, plain), freeMarkRows(label->font(), text, bare));
}

// A label that its screen limits to the lines of its text keeps them whole, the marks of
// its top line too: the room for the marks comes on top of the limit (text that does not
// fit is cut off at the limit, marks and all), whether the limit was set before the label
// was first shown or changed afterwards.
TEST_F(CapitalMarkRoomTest, LabelOfMaximumHeightDrawsTheMarksOfItsTopLine)
{
    // The body size whose marks need the most room.
    QFont font;
    int room = 0;
    for (int pixels = 9; pixels <= 24; ++pixels) {
        const QFont candidate = ui::Theme::bodyFont(pixels, QFont::Normal);
        const QPoint overshoot = ui::CapitalMarkRoom::overshoot(candidate);
        if (overshoot.x() + overshoot.y() > room) {
            font = candidate;
            room = overshoot.x() + overshoot.y();
        }
    }
    ASSERT_GT(room, 0);
    const int twoLines = 2 * QFontMetrics(font).lineSpacing();
    auto text = [](const QString &first, const QString &second) {
        return first + QLatin1Char('\n') + second;
    };
    const QString top = QStringLiteral("İLAN METNİ");
    const QString second = QStringLiteral("yağış çağrısı");
    for (const bool changedAfterwards : {false, true}) {
        SCOPED_TRACE(changedAfterwards ? "limit changed afterwards" : "limit set before");
        auto label = new QLabel(text(top, second));
        label->setFont(font);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (changedAfterwards) {
            label->setMaximumHeight(10 * twoLines);
            addToPage(label);
            ui::CapitalMarkRoom::setMaximumHeight(label, twoLines);
        } else {
            label->setMaximumHeight(twoLines);
            addToPage(label);
        }
        grabPage();
        const QImage marked = label->grab().toImage();
        label->setText(text(QStringLiteral("ILAN METNI"), second));
        const QImage undotted = label->grab().toImage();
        label->setText(text(top, QStringLiteral("yagis cagrisi")));
        const QImage plainSecond = label->grab().toImage();

        const int dot = freeMarkRows(font, top, QStringLiteral("ILAN METNI"));
        ASSERT_GT(dot, 0);
        EXPECT_EQ(differingRows(marked, undotted), dot);
        // The second line whole, down to its cedillas.
        const int marks = freeMarkRows(font, second, QStringLiteral("yagis cagrisi"));
        EXPECT_EQ(differingRows(marked, plainSecond), marks);
        delete label;
    }
}

// A label that its screen folds away with a maximum height of 0 stays folded away.
TEST_F(CapitalMarkRoomTest, LabelOfNoHeightStaysHidden)
{
    auto label = new QLabel("İLAN");
    label->setFont(ui::Theme::labelFont());
    label->setMaximumHeight(0);
    addToPage(label);
    EXPECT_EQ(label->height(), 0);
    EXPECT_EQ(label->maximumHeight(), 0);
}
