/*
 * Google Test cases that build small Qt windows by hand to test ScreenChecks and ScreenTyping. A
 * table of faults builds one wrong screen per row and expects the named check to report something.
 * A laid-out, themed screen must pass every check, and a dialog surface used as the area must
 * limit the checks to its own texts. The last test types into a form of varied fields and checks
 * which of them take the text. The helpers place labels at exact rectangles, provide a widget that
 * paints given texts and reports them through PaintedTexts, and force the bare Fusion look.
 */
#include "tests/screens/screen_checks.h"
#include "tests/screens/screen_typing.h"

#include "app/ui/capped_text_edit.h"
#include "app/ui/painted_texts.h"
#include "app/ui/theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using veltora::test::ScreenChecks;

namespace {

using Check = QStringList (ScreenChecks::*)() const;

QLabel *labelAt(QWidget *parent, const QString &text, const QRect &geometry)
{
    // The label is placed by explicit geometry and no layout, so each test controls the exact
    // rectangles the checks measure.
    auto label = new QLabel(text, parent);
    label->setGeometry(geometry);
    return label;
}

/// A label exactly as tall as the capitals of its font, with the text at the bottom, so
/// that whatever rises above the capitals (the dot of İ) is cut off.
QLabel *capsOnlyLabel(QWidget *parent, const QString &text)
{
    auto label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(28);
    label->setFont(font);
    const QFontMetrics metrics(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    // The four extra pixels of width keep width out of play; the height of cap height plus
    // descent, with the text aligned to the bottom, leaves no room above the capitals.
    label->setGeometry(10, 10, metrics.horizontalAdvance(text) + 4,
                       metrics.capHeight() + metrics.descent());
    return label;
}

/// A widget that paints the texts it is given, in the rectangles it is given.
class PaintedBox : public QWidget, public veltora::ui::PaintedTexts
{
    Q_OBJECT
    Q_INTERFACES(veltora::ui::PaintedTexts)

public:
    // Paints and reports the very same list of texts, so the checks measure exactly what is drawn.
    // Q_INTERFACES lets qobject_cast find the PaintedTexts interface, which needs the moc file
    // included at the end.
    PaintedBox(QWidget *parent, const QRect &geometry, const QList<Text> &texts)
        : QWidget(parent)
        , m_texts(texts)
    {
        setGeometry(geometry);
    }
    QList<Text> paintedTexts() const override { return m_texts; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        for (const Text &text : m_texts) {
            painter.setFont(text.font);
            painter.drawText(text.rect, Qt::AlignLeft | Qt::AlignVCenter, text.text);
        }
    }

private:
    QList<Text> m_texts;
};

/// A text in the application's font, painted in a rectangle `width` by `height` at `x`.
veltora::ui::PaintedTexts::Text paintedText(const QString &text, int x, int width, int height)
{
    // Every rectangle starts at y 0 and uses the application's font, the font the check measures
    // with.
    return {text, QApplication::font(), QRectF(x, 0, width, height)};
}

/// The widget drawn by the bare Fusion style, whatever the application's style.
QWidget *plainLook(QWidget *widget)
{
    // Giving the widget the very style defaultLooks compares against makes both of its pictures
    // equal.
    static QStyle *const fusion = QStyleFactory::create("Fusion");
    widget->setStyle(fusion);
    return widget;
}

} // namespace

TEST(ScreenChecksTest, EachCheckFindsItsFault)
{
    // One fault per row: a name for the failure message, code that builds it into the window, and
    // the check expected to report it.
    struct Row
    {
        const char *fault;
        std::function<void(QWidget *window)> build;
        Check check;
    };
    const Row rows[] = {
        {"label beyond the window", [](QWidget *w) { labelAt(w, "Sağda", QRect(380, 10, 60, 20)); },
         &ScreenChecks::outsideOrCut},
        {"button cut by its parent",
         [](QWidget *w) {
             auto box = new QWidget(w);
             box->setGeometry(10, 10, 100, 30);
             (new QPushButton("Kaydet", box))->setGeometry(60, 0, 80, 30);
         },
         &ScreenChecks::outsideOrCut},
        {"overlapping labels",
         [](QWidget *w) {
             labelAt(w, "Başlık", QRect(10, 10, 100, 20));
             // Overlaps the first label in the strip y 20 to 29.
             labelAt(w, "Alt başlık", QRect(50, 20, 100, 20));
         },
         &ScreenChecks::overlappingLabels},
        {"label narrower than its text",
         [](QWidget *w) { labelAt(w, "Onay Bekleyen Testler", QRect(10, 10, 40, 20)); },
         &ScreenChecks::cutTexts},
        {"label lower than its lines",
         [](QWidget *w) { labelAt(w, "Bir\nİki\nÜç", QRect(10, 10, 80, 16)); },
         &ScreenChecks::cutTexts},
        {"wrapped label lower than its text",
         [](QWidget *w) {
             QLabel *label = labelAt(w, "Bu uzun metin dar bir etikette birkaç satıra bölünür.",
                                     QRect(10, 10, 90, 20));
             label->setWordWrap(true);
         },
         &ScreenChecks::cutTexts},
        {"painted text wider than its rectangle",
         [](QWidget *w) {
             new PaintedBox(w, QRect(10, 10, 200, 40),
                            {paintedText("Onay Bekleyen Testler", 0, 30, 40)});
         },
         &ScreenChecks::cutTexts},
        {"painted lines lower than their rectangle",
         [](QWidget *w) {
             new PaintedBox(w, QRect(10, 10, 200, 40),
                            {paintedText("Bir\nİki\nÜç", 0, 100, 12)});
         },
         &ScreenChecks::cutTexts},
        {"painted text placed past its widget's end",
         [](QWidget *w) {
             new PaintedBox(w, QRect(10, 10, 120, 40),
                            {paintedText("Ad", 0, 40, 40), paintedText("12", 110, 40, 40)});
         },
         &ScreenChecks::cutTexts},
        {"button narrower than its caption",
         [](QWidget *w) {
             (new QPushButton("TÜMÜNÜ OKUNDU İŞARETLE", w))->setGeometry(10, 10, 40, 30);
         },
         &ScreenChecks::cutTexts},
        {"dot of İ cut off", [](QWidget *w) { capsOnlyLabel(w, "İİİ"); },
         &ScreenChecks::missingCapitalMarks},
        {"title and button of a sheet too low for them",
         [](QWidget *w) {
             auto sheet = new QWidget(w);
             sheet->setGeometry(10, 10, 300, 30);
             // Placed below the 30-pixel sheet, as in a sheet sized before its contents were
             // shown.
             labelAt(sheet, "VERİTABANINI SIFIRLA", QRect(10, 40, 200, 20));
             (new QPushButton("Vazgeç", sheet))->setGeometry(10, 70, 80, 30);
         },
         &ScreenChecks::hiddenByParents},
        {"text input of several lines without a cap",
         [](QWidget *w) { (new QPlainTextEdit(w))->setGeometry(10, 10, 200, 80); },
         &ScreenChecks::uncappedTextInputs},
        {"push button in the plain system look",
         [](QWidget *w) {
             plainLook(new QPushButton("DOSYA SEÇ", w))->setGeometry(10, 10, 120, 32);
         },
         &ScreenChecks::defaultLooks},
        {"check box in the plain system look",
         [](QWidget *w) {
             auto box = new QCheckBox("Premium Ürün", w);
             box->setChecked(true);
             plainLook(box)->setGeometry(10, 10, 160, 24);
         },
         &ScreenChecks::defaultLooks},
        {"scroll bar in the plain system look",
         [](QWidget *w) {
             auto bar = new QScrollBar(Qt::Vertical, w);
             bar->setRange(0, 400);
             plainLook(bar)->setGeometry(10, 10, 14, 200);
         },
         &ScreenChecks::defaultLooks},
        {"form wider than its scrolling column",
         [](QWidget *w) {
             auto area = new QScrollArea(w);
             area->setWidgetResizable(true);
             // Vertical scrolling stays at its default while horizontal scrolling is off, so this
             // area counts as a column.
             area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             auto form = new QWidget;
             form->setMinimumWidth(600);
             area->setWidget(form);
             area->setGeometry(10, 10, 300, 200);
         },
         &ScreenChecks::widerThanColumns},
    };
    for (const Row &row : rows) {
        // A fresh 400x300 window per row keeps the faults apart; the unique_ptr deletes the window
        // and its children after each row.
        auto window = std::make_unique<QWidget>();
        window->resize(400, 300);
        row.build(window.get());
        window->show();
        // The checks grab and measure shown widgets, so the row stops here if the window never
        // appears.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The window is also the area, as for a full page.
        const ScreenChecks checks(window.get(), window.get());
        // Calls the row's check through its member pointer; only a non-empty answer is required.
        EXPECT_FALSE((checks.*row.check)().isEmpty()) << row.fault;
    }
}

TEST(ScreenChecksTest, ALaidOutScreenPasses)
{
    // The panel's own look, as every screen has it.
    veltora::ui::Theme::apply(*qApp);
    auto window = std::make_unique<QWidget>();
    window->resize(500, 300);
    auto column = new QVBoxLayout(window.get());
    auto title = new QLabel("SORU BANKASI & TEST ONAYLARI");
    QFont big = title->font();
    big.setPixelSize(24);
    title->setFont(big);
    column->addWidget(title);
    auto text = new QLabel("Yeni testler oluşturun veya adminlerin onaya sunduğu testleri "
                           "inceleyip onaylayın. İçerik, Ğ, Ü, Ö, Ş ve Ç ile.");
    text->setWordWrap(true);
    column->addWidget(text);
    auto row = new QHBoxLayout;
    row->addWidget(new QLabel("Çalışma"));
    row->addStretch(1);
    row->addWidget(new QPushButton("İPTAL"));
    row->addWidget(new QPushButton("EVET, SİL"));
    column->addLayout(row);
    // The capped edit keeps uncappedTextInputs quiet.
    column->addWidget(new veltora::ui::CappedTextEdit(500));
    auto ticked = new QCheckBox("Premium Ürün");
    ticked->setChecked(true);
    column->addWidget(ticked);
    column->addWidget(new QCheckBox("Yayında"));
    const QFontMetrics metrics(QApplication::font());
    // Each rectangle is exactly as wide as its widest line and as tall as its lines, so cutTexts
    // passes only while its measurement matches the font's own.
    auto painted = new PaintedBox(nullptr, QRect(),
                                  {paintedText("Tümü", 0, metrics.horizontalAdvance("Tümü"),
                                               metrics.height()),
                                   paintedText("Onay\nBekleyen", 60,
                                               metrics.horizontalAdvance("Bekleyen"),
                                               2 * metrics.height())});
    // The fixed height of two lines keeps the box as tall as its two-line text.
    painted->setFixedHeight(2 * metrics.height());
    column->addWidget(painted);
    auto bar = new QScrollBar(Qt::Horizontal);
    bar->setRange(0, 300);
    column->addWidget(bar);
    column->addStretch(1);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Comparing with an empty list prints every reported problem when the test fails.
    EXPECT_EQ(ScreenChecks(window.get(), window.get()).all(), QStringList());
}

TEST(ScreenChecksTest, ADialogMustHoldItsTextsInsideItsSurface)
{
    auto window = std::make_unique<QWidget>();
    window->resize(600, 400);
    auto surface = new QWidget(window.get());
    surface->setGeometry(100, 100, 300, 150);
    labelAt(window.get(), "Pencerede ama yüzeyin dışında", QRect(10, 10, 250, 20));
    labelAt(surface, "İçeride", QRect(10, 10, 100, 20));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Only the surface's own texts count, and they fit.
    EXPECT_EQ(ScreenChecks(window.get(), surface).all(), QStringList());
    auto button = new QPushButton("Kaydet", surface);
    // Surface x 100 + 250 = 350; with a width of 100 it reaches 450, past the surface's right edge
    // at 400.
    button->setGeometry(250, 120, 100, 30);
    button->show();
    // Lets the new button's show and geometry take effect before it is measured.
    QApplication::processEvents();
    EXPECT_EQ(ScreenChecks(window.get(), surface).outsideOrCut().size(), 1);
}

// The typed-input variant types into what a person can type into, through the input path
// of the keyboard, and into fields that typing shows; numeric and read-only fields and
// fields of other windows' areas are left alone.
TEST(ScreenTypingTest, TypesIntoEveryFieldAPersonCould)
{
    using veltora::test::ScreenTyping;
    // A long unbroken run of 300 characters with no space.
    EXPECT_EQ(ScreenTyping::longRun().size(), 300);
    EXPECT_FALSE(ScreenTyping::longRun().contains(' '));
    // An 80-character name with spaces inside, but none at the end.
    EXPECT_EQ(ScreenTyping::longName().size(), 80);
    EXPECT_TRUE(ScreenTyping::longName().contains(' '));
    EXPECT_FALSE(ScreenTyping::longName().endsWith(' '));
    // A plain name value gets the same run, while a value with an @ sign gets a 300-character run
    // that keeps its ending from the @ sign on.
    EXPECT_EQ(ScreenTyping::longRunFor("Ayşe Yılmaz"), ScreenTyping::longRun());
    const QString address = ScreenTyping::longRunFor("ayse@veltora.test");
    EXPECT_EQ(address.size(), 300);
    EXPECT_TRUE(address.endsWith("@veltora.test"));

    auto window = std::make_unique<QWidget>();
    auto column = new QVBoxLayout(window.get());
    auto line = new QLineEdit;
    auto edited = std::make_shared<int>(0);
    // Qt emits textEdited only for user edits, not for setText, so a count above zero shows the
    // text arrived as typing.
    QObject::connect(line, &QLineEdit::textEdited, line, [edited] { ++*edited; });
    auto capped = new QLineEdit;
    capped->setMaxLength(20);
    auto digits = new QLineEdit;
    // The validator rejects letters, so the field stays empty.
    digits->setValidator(new QIntValidator(0, 999, digits));
    auto readOnly = new QLineEdit("sabit");
    readOnly->setReadOnly(true);
    auto disabled = new QLineEdit("kapalı");
    disabled->setEnabled(false);
    auto spin = new QSpinBox;
    auto plain = new QPlainTextEdit;
    // A field shown once the first one is typed into.
    auto revealed = new QLineEdit;
    revealed->hide();
    // The field becomes visible during typing, and the expectation below shows that it is typed
    // into as well.
    QObject::connect(line, &QLineEdit::textChanged, revealed, [revealed] { revealed->show(); });
    for (QWidget *widget : {static_cast<QWidget *>(line), static_cast<QWidget *>(capped),
                            static_cast<QWidget *>(digits), static_cast<QWidget *>(readOnly),
                            static_cast<QWidget *>(disabled), static_cast<QWidget *>(spin),
                            static_cast<QWidget *>(plain), static_cast<QWidget *>(revealed)})
        column->addWidget(widget);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    const QString text = ScreenTyping::longRun();
    // The list of typed widgets lets the test check that the spin box's inner line edit was
    // skipped.
    const QList<QWidget *> typed = ScreenTyping::typeIntoEveryField(window.get(), text);
    EXPECT_EQ(line->text(), text);
    EXPECT_GT(*edited, 0) << "typing counts as an edit";
    // The max length of 20 keeps only the first 20 characters.
    EXPECT_EQ(capped->text(), text.left(20));
    EXPECT_EQ(digits->text(), QString());
    EXPECT_EQ(readOnly->text(), "sabit");
    EXPECT_EQ(disabled->text(), "kapalı");
    EXPECT_EQ(spin->value(), 0);
    EXPECT_FALSE(typed.contains(spin->findChild<QLineEdit *>()));
    // Multi-line editors take the text as well.
    EXPECT_EQ(plain->toPlainText(), text);
    EXPECT_EQ(revealed->text(), text);

    // Typing again replaces what was typed.
    ScreenTyping::typeIntoEveryField(window.get(), ScreenTyping::longName());
    EXPECT_EQ(line->text(), ScreenTyping::longName());
    EXPECT_EQ(plain->toPlainText(), ScreenTyping::longName());
}

#include "screen_checks_test.moc"
