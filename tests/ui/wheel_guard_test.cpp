// The wheel over a drop-down or a number, date or time field scrolls the page around it
// and never chooses; a click or the keyboard still does.
#include "app/ui/admin_dropdown.h"
#include "tests/stubs/wheel_steps.h"
#include "tests/ui/widget_fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

using namespace veltora;

namespace {

// A scroll area on the page holds a form: a line edit at the top that keeps focus, 120 px of
// space, then the fields under test.
class WheelGuardTest : public test::WidgetFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp first builds and shows the page and its column.
        WidgetFixture::SetUp();
        scroll = new QScrollArea;
        // Resizable, so the form's own height, grown by each field's spacing, sets the scroll
        // range.
        scroll->setWidgetResizable(true);
        auto form = new QWidget;
        formColumn = new QVBoxLayout(form);
        focusHolder = new QLineEdit(form);
        formColumn->addWidget(focusHolder);
        formColumn->addSpacing(120);
        scroll->setWidget(form);
        addToPage(scroll);
    }

    /// Adds `field` to the scrolling form, with room below it to scroll into.
    void addField(QWidget *field)
    {
        formColumn->addWidget(field);
        // 1500 px below each field keeps the scroll bar short of its maximum while the field is in
        // view, leaving room to scroll down (checked later).
        formColumn->addSpacing(1500);
        // The form takes its new size hint so the scroll range grows with it.
        scroll->widget()->adjustSize();
        column->activate();
        QApplication::processEvents();
    }

    QScrollArea *scroll = nullptr;
    QVBoxLayout *formColumn = nullptr;
    QLineEdit *focusHolder = nullptr;
};

} // namespace

TEST_F(WheelGuardTest, TheWheelScrollsThePageOverAClosedFieldAndOnlyKeysChoose)
{
    QStringList chosen;
    ui::AdminDropdown *dropdown = nullptr;
    // onChanged records the value and sets it; the lambda captures `dropdown` by reference and is
    // only called after the assignment has finished.
    dropdown = new ui::AdminDropdown({.label = "Ders",
                                      .value = QStringLiteral("mat"),
                                      .items = {{"mat", "Matematik"},
                                                {"cog", "Coğrafya"},
                                                {"tar", "Tarih"}},
                                      .onChanged =
                                          [&](const QString &value) {
                                              chosen << value;
                                              dropdown->setValue(value);
                                          }},
                                     nullptr);
    auto plain = new QComboBox;
    plain->addItems({"Tüm Sınavlar", "YKS Grubu", "KPSS Grubu"});
    auto number = new QSpinBox;
    number->setRange(0, 100);
    number->setValue(50);
    auto fraction = new QDoubleSpinBox;
    fraction->setValue(5.5);
    auto date = new QDateEdit(QDate(2026, 12, 15));

    struct Field
    {
        const char *name;
        QWidget *widget;
        std::function<QString()> value;
    };
    // Each field with a reader of its shown value. For the dropdown, the wheel and the keys go to
    // its inner combo box.
    const Field fields[] = {
        {"AdminDropdown", dropdown->comboBox(),
         [=] {
             return dropdown->comboBox()->currentText();
         }},
        {"QComboBox", plain,
         [=] {
             return plain->currentText();
         }},
        {"QSpinBox", number,
         [=] {
             return QString::number(number->value());
         }},
        {"QDoubleSpinBox", fraction,
         [=] {
             return QString::number(fraction->value());
         }},
        {"QDateEdit", date,
         [=] {
             return date->date().toString(Qt::ISODate);
         }},
    };
    // The dropdown is added whole; its combo box is skipped below because it already sits inside
    // it.
    addField(dropdown);
    for (const Field &f : fields) {
        if (f.widget != dropdown->comboBox())
            addField(f.widget);
    }
    // Keyboard focus and key clicks need the window to be active.
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));

    QScrollBar *bar = scroll->verticalScrollBar();
    for (const Field &f : fields) {
        SCOPED_TRACE(f.name);
        scroll->ensureWidgetVisible(f.widget);
        // Focus is held elsewhere so that the wheel reaches a field that does not have focus.
        focusHolder->setFocus();
        const QString before = f.value();
        const int top = bar->value();
        // The page must still be able to scroll, or the next check could not tell scrolling from
        // nothing.
        ASSERT_LT(top, bar->maximum());
        // Three wheel steps of -1 over the field.
        for (int turn = 0; turn < 3; ++turn)
            test::turnWheel(f.widget, -1);
        EXPECT_EQ(f.value(), before);
        EXPECT_GT(bar->value(), top);
        // The value is unchanged, the page has scrolled, and the wheel has not moved focus into
        // the field.
        EXPECT_TRUE(focusHolder->hasFocus());

        // The keyboard still chooses.
        f.widget->setFocus();
        // Once focused, Down changes the value, for example 50 to 49 in the spin box or "mat" to
        // "cog" in the dropdown.
        QTest::keyClick(f.widget, Qt::Key_Down);
        EXPECT_NE(f.value(), before);
    }
    // Only the key press reached onChanged, so the single entry is "cog", the item after "mat".
    EXPECT_EQ(chosen, QStringList{"cog"});
}
