#include "app/ui/wrapping_label.h"
#include "tests/stubs/wait_for.h"
#include "tests/ui/widget_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

using namespace veltora;

namespace {

class WrappingLabelTest : public veltora::test::WidgetFixture
{};

const QString kText = QStringLiteral(
    "Mobil uygulamadaki QR okuyucu ile bu kodu okutun; giriş onaylandığında panel açılır.");

} // namespace

// A label asked again for the height at a width it has answered gives what a plain label
// gives after each change of what the height depends on.
TEST_F(WrappingLabelTest, HeightFollowsEveryChangeOfTheLabel)
{
    struct Case
    {
        const char *name;
        std::function<void(QLabel *)> change;
    };
    const QList<Case> cases{
        {"longer text", [](QLabel *l) { l->setText(kText + QLatin1Char(' ') + kText); }},
        {"bigger font",
         [](QLabel *l) {
             QFont font = l->font();
             font.setPixelSize(22);
             l->setFont(font);
         }},
        {"contents margins", [](QLabel *l) { l->setContentsMargins(0, 12, 0, 9); }},
        {"style sheet", [](QLabel *l) { l->setStyleSheet(QStringLiteral("padding: 11px;")); }},
        {"style sheet font",
         [](QLabel *l) { l->setStyleSheet(QStringLiteral("font-size: 19px;")); }},
        {"margin", [](QLabel *l) { l->setMargin(10); }},
        {"minimum width", [](QLabel *l) { l->setMinimumWidth(300); }},
        {"centred", [](QLabel *l) { l->setAlignment(Qt::AlignCenter); }},
        {"indent", [](QLabel *l) { l->setIndent(40); }},
        {"no wrapping", [](QLabel *l) { l->setWordWrap(false); }},
        {"rich text",
         [](QLabel *l) {
             l->setTextFormat(Qt::RichText);
             l->setText(QStringLiteral("<h1>%1</h1>").arg(kText));
         }},
    };
    // A selectable label is measured with a document of its own.
    for (const Qt::TextInteractionFlags flags :
         {Qt::TextInteractionFlags(Qt::NoTextInteraction),
          Qt::TextInteractionFlags(Qt::TextSelectableByMouse)}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(int(flags));
            auto *wrapping = new ui::WrappingLabel(kText);
            auto *plain = new QLabel(kText);
            plain->setWordWrap(true);
            for (QLabel *label : {static_cast<QLabel *>(wrapping), plain}) {
                label->setTextFormat(Qt::PlainText);
                label->setTextInteractionFlags(flags);
            }
            addToPage(wrapping);
            addToPage(plain);
            for (const int width : {120, 260, 400})
                ASSERT_EQ(wrapping->heightForWidth(width), plain->heightForWidth(width)) << width;

            c.change(wrapping);
            c.change(plain);
            for (const int width : {120, 260, 400}) {
                ASSERT_NE(plain->heightForWidth(width), 0);
                EXPECT_EQ(wrapping->heightForWidth(width), plain->heightForWidth(width)) << width;
            }
            EXPECT_EQ(wrapping->sizeHint(), plain->sizeHint());
            EXPECT_EQ(wrapping->minimumSizeHint(), plain->minimumSizeHint());
            delete wrapping;
            delete plain;
        }
    }
}

// A selectable label of share texts (lines, blank lines, colour emoji, a fixed-width font)
// gives the sizes a plain selectable label gives, at every width, and lays out as it.
TEST_F(WrappingLabelTest, SelectableTextHasTheSizesOfAPlainLabel)
{
    const QString shareText = QStringLiteral(
                                  "📌 *GÜNCEL BİLGİ*\n\n🏷️ *Kategori:* Ekonomi (💡 Hap "
                                  "Bilgi)\n💡 *Başlık:* %1\n\n"
                                  "📝 *Açıklama:* %1 %1\n\n❓ *Sınavda Nasıl Çıkabilir?*\n\n📲 İndir!")
                                  .arg(kText);
    QFont mono(QStringLiteral("monospace"));
    mono.setPixelSize(13);
    struct Case
    {
        const char *name;
        QString text;
        QFont font;
        QMargins margins;
    };
    const QList<Case> cases{
        {"words", kText, QFont(), {}},
        {"share text", shareText, mono, {}},
        {"share text with room for marks", shareText, mono, {0, 3, 0, 2}},
        {"one long word", QString(90, QLatin1Char('x')), QFont(), {4, 0, 4, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *wrapping = new ui::WrappingLabel(c.text);
        auto *plain = new QLabel(c.text);
        plain->setWordWrap(true);
        for (QLabel *label : {static_cast<QLabel *>(wrapping), plain}) {
            label->setTextFormat(Qt::PlainText);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            label->setFont(c.font);
            label->setContentsMargins(c.margins);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        }
        EXPECT_EQ(wrapping->sizeHint(), plain->sizeHint());
        EXPECT_EQ(wrapping->minimumSizeHint(), plain->minimumSizeHint());
        for (const int width : {0, 90, 213, 347, 560, 1200, QWIDGETSIZE_MAX})
            EXPECT_EQ(wrapping->heightForWidth(width), plain->heightForWidth(width)) << width;
        addToPage(wrapping);
        addToPage(plain);
        grabPage();
        EXPECT_EQ(wrapping->size(), plain->size());
        wrapping->setText(c.text + QStringLiteral("\n✅ Tamam"));
        plain->setText(c.text + QStringLiteral("\n✅ Tamam"));
        EXPECT_EQ(wrapping->heightForWidth(347), plain->heightForWidth(347));
        EXPECT_EQ(wrapping->sizeHint(), plain->sizeHint());
        delete wrapping;
        delete plain;
    }
}

// Outside text of hundreds of letters without a space (a pasted name or address) breaks
// anywhere: the label fits a narrow column, shows every letter, and keeps short words whole.
TEST_F(WrappingLabelTest, OutsideTextBreaksAnywhereInsideLongRuns)
{
    QString name;
    while (name.size() < 300)
        name += QStringLiteral("Işıklıoğlu");
    name.truncate(300);
    auto label = new ui::WrappingLabel(QString());
    label->setOutsideText(name);
    addToPage(label);
    column->setContentsMargins(20, 20, 440, 20);
    grabPage();
    EXPECT_EQ(label->width(), 180);
    EXPECT_LE(label->minimumSizeHint().width(), 180);
    EXPECT_GT(label->heightForWidth(180), 3 * label->fontMetrics().height());
    QString shown = label->text();
    shown.remove(QChar(0x200B));
    EXPECT_EQ(shown, name);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);

    const QString words = QStringLiteral("Gülşen İnce Işıklıoğlu <b>yazar</b>");
    EXPECT_EQ(ui::WrappingLabel::breakable(words), words);
}

// What staff copy from a label that shows outside text is the text itself, with none of the
// marks that let it wrap; a copy from a field keeps every character it holds.
TEST_F(WrappingLabelTest, CopiesFromALabelLeaveOutItsBreakMarks)
{
    const QString address = QStringLiteral("https://ornek.com.tr/") + QString(120, QLatin1Char('x'))
                            + QStringLiteral("/?kaynak=panel");
    auto *label = new ui::WrappingLabel(QString());
    label->setOutsideText(address);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ASSERT_TRUE(ui::WrappingLabel::hasBreaks(label->text()));
    // A field whose text holds the same invisible character, typed or pasted by staff.
    const QString typed = QStringLiteral("a") + QChar(0x200B) + QStringLiteral("b");
    auto *field = new QLineEdit(typed);
    addToPage(label);
    addToPage(field);
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    QClipboard *clipboard = QGuiApplication::clipboard();

    label->setFocus();
    label->setSelection(0, int(label->text().size()));
    QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return clipboard->text() == address; }, test::kWaitMs))
        << clipboard->text().size() << " characters copied for " << address.size();

    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    // Anything the copy set going has run once a call queued after it has.
    bool settled = false;
    QMetaObject::invokeMethod(
        qApp, [&settled] { settled = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&settled] { return settled; }, test::kWaitMs));
    EXPECT_EQ(clipboard->text(), typed);
}
