#include "tests/ui/widget_fixture.h"

#include "app/ui/card_painter.h"
#include "app/ui/card_shadow.h"
#include "app/ui/theme.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace veltora::test {

namespace {

using CardShadowTest = WidgetFixture;

/// A card with a figure on it; `seeThrough` tints it from a see-through colour at its left
/// (under the figure) to an opaque one at its right.
class Card : public QWidget
{
public:
    explicit Card(bool seeThrough)
        : m_seeThrough(seeThrough)
    {
        auto row = new QHBoxLayout(this);
        row->setContentsMargins(12, 12, 12, 12);
        figure = new QLabel(QStringLiteral("1.250 XP"), this);
        figure->setFont(ui::Theme::headingFont(22, QFont::Black));
        row->addWidget(figure);
        row->addStretch();
        setFixedSize(260, 72);
    }

    QLabel *figure = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_seeThrough) {
            ui::CardPainter::paint(this, ui::Theme::surface(), ui::Theme::hairline(), 20);
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(rect().topLeft(), rect().topRight());
        gradient.setColorAt(0, ui::Theme::withOpacity(ui::Theme::amber(), 0.22));
        gradient.setColorAt(1, ui::Theme::surface());
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 16, 16);
        painter.fillPath(path, gradient);
    }

private:
    bool m_seeThrough;
};

/// Two cards side by side: one under the toolkit's drop shadow, one under the kit's.
struct Twins
{
    Card *toolkit;
    Card *kit;
    ui::CardShadow *shadow;
};

Twins twins(QVBoxLayout *column, bool seeThrough, const QColor &colour, qreal blur, QPointF offset)
{
    auto row = new QWidget;
    auto layout = new QHBoxLayout(row);
    layout->setContentsMargins(30, 30, 30, 30);
    layout->setSpacing(60);
    auto toolkit = new Card(seeThrough);
    auto effect = new QGraphicsDropShadowEffect(toolkit);
    effect->setColor(colour);
    effect->setBlurRadius(blur);
    effect->setOffset(offset);
    toolkit->setGraphicsEffect(effect);
    auto kit = new Card(seeThrough);
    auto shadow = new ui::CardShadow(colour, blur, offset, kit);
    kit->setGraphicsEffect(shadow);
    layout->addWidget(toolkit);
    layout->addWidget(kit);
    layout->addStretch();
    column->addWidget(row);
    return {toolkit, kit, shadow};
}

/// The picture of `card` and of the shadow around it on the page.
QImage around(const QImage &page, QWidget *card, QWidget *pageWidget)
{
    const QRect r(card->mapTo(pageWidget, QPoint()), card->size());
    return page.copy(r.adjusted(-28, -28, 28, 28));
}

} // namespace

TEST_F(CardShadowTest, DrawsTheToolkitsShadowPixelForPixel)
{
    struct Case
    {
        const char *name;
        bool seeThrough;
        QColor colour;
        qreal blur;
        QPointF offset;
    };
    const Case cases[] = {
        {"statistic card", false, ui::Theme::withOpacity(ui::Theme::blue(), 0.06), 20, {0, 8}},
        {"see-through card", true, ui::Theme::withOpacity(ui::Theme::amber(), 0.35), 18, {0, 4}},
        {"strong shadow", false, ui::Theme::withOpacity(ui::Theme::red(), 0.8), 12, {6, 6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Twins pair = twins(column, c.seeThrough, c.colour, c.blur, c.offset);
        const QImage page = grabPage();
        const QImage toolkit = around(page, pair.toolkit, this->page.get());
        const QImage kit = around(page, pair.kit, this->page.get());
        EXPECT_TRUE(toolkit == kit);
        // A new figure on the card: both draw it the same again.
        pair.toolkit->figure->setText(QStringLiteral("98.000 XP"));
        pair.kit->figure->setText(QStringLiteral("98.000 XP"));
        const QImage again = grabPage();
        EXPECT_TRUE(around(again, pair.toolkit, this->page.get())
                    == around(again, pair.kit, this->page.get()));
    }
}

TEST_F(CardShadowTest, BlursAgainOnlyWhenTheOutlineChanges)
{
    const Twins pair = twins(column, false, ui::Theme::withOpacity(ui::Theme::amber(), 0.35), 18,
                             {0, 4});
    grabPage();
    const int first = pair.shadow->blurCount();
    EXPECT_GE(first, 1);
    // Figures change on the opaque card: the shadow stays.
    for (const QString &figure :
         {QStringLiteral("12"), QStringLiteral("3.400"), QStringLiteral("77.777 XP")}) {
        pair.kit->figure->setText(figure);
        pair.toolkit->figure->setText(figure);
        grabPage();
    }
    EXPECT_EQ(pair.shadow->blurCount(), first);
    // Another colour only tints the same blur, in the toolkit's pixels; a wider card is
    // blurred again.
    const QColor green = ui::Theme::withOpacity(ui::Theme::green(), 0.35);
    pair.shadow->setColor(green);
    static_cast<QGraphicsDropShadowEffect *>(pair.toolkit->graphicsEffect())->setColor(green);
    const QImage page = grabPage();
    EXPECT_EQ(pair.shadow->blurCount(), first);
    EXPECT_TRUE(around(page, pair.toolkit, this->page.get())
                == around(page, pair.kit, this->page.get()));
    pair.kit->setFixedSize(300, 72);
    grabPage();
    EXPECT_EQ(pair.shadow->blurCount(), first + 1);

    // On a see-through card a new figure changes the outline, and the shadow follows it.
    const Twins seeThrough = twins(column, true, ui::Theme::withOpacity(ui::Theme::amber(), 0.35),
                                   18, {0, 4});
    grabPage();
    const int before = seeThrough.shadow->blurCount();
    seeThrough.kit->figure->setText(QStringLiteral("54.321 XP"));
    grabPage();
    EXPECT_EQ(seeThrough.shadow->blurCount(), before + 1);
}

TEST_F(CardShadowTest, CardsOfOneOutlineShareOneBlur)
{
    // A row of statistics: cards of one size and shape under shadows of their own colours.
    const QColor colours[] = {ui::Theme::withOpacity(ui::Theme::blue(), 0.06),
                              ui::Theme::withOpacity(ui::Theme::red(), 0.06),
                              ui::Theme::withOpacity(ui::Theme::green(), 0.06)};
    QList<Twins> row;
    for (const QColor &colour : colours) {
        row.append(twins(column, false, colour, 22, {0, 6}));
        row.last().kit->setFixedSize(236, 68);
        row.last().toolkit->setFixedSize(236, 68);
    }
    const QImage page = grabPage();
    int blurs = 0;
    for (const Twins &pair : row) {
        blurs += pair.shadow->blurCount();
        EXPECT_TRUE(around(page, pair.toolkit, this->page.get())
                    == around(page, pair.kit, this->page.get()));
    }
    EXPECT_EQ(blurs, 1);
}

// See-through cards (a podium's) whose figures differ give their rounded shape: one blur
// for all of them, kept as their figures change.
TEST_F(CardShadowTest, SeeThroughCardsOfOneShapeShareOneBlurWhateverTheyShow)
{
    const QString figures[] = {QStringLiteral("98.000 XP"), QStringLiteral("7 XP"),
                               QStringLiteral("1.250 XP")};
    QList<Twins> podium;
    for (const QString &figure : figures) {
        podium.append(twins(column, true, ui::Theme::withOpacity(ui::Theme::amber(), 0.35), 18,
                            {0, 4}));
        podium.last().shadow->setCornerRadius(16);
        podium.last().kit->figure->setText(figure);
    }
    const auto blurs = [&] {
        int sum = 0;
        for (const Twins &card : podium)
            sum += card.shadow->blurCount();
        return sum;
    };
    grabPage();
    EXPECT_EQ(blurs(), 1);
    podium.first().kit->figure->setText(QStringLiteral("123.456 XP"));
    grabPage();
    EXPECT_EQ(blurs(), 1);
}

} // namespace veltora::test
