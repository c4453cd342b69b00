#include "app/ui/layout_cleaner.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace veltora;

namespace {

/// A shown box whose column holds a button, a label, a row layout and a stretch.
struct FilledBox
{
    FilledBox()
    {
        column = new QVBoxLayout(&box);
        button = new QPushButton(QStringLiteral("Sil"), &box);
        label = new QLabel(QStringLiteral("Satır"), &box);
        column->addWidget(button);
        column->addWidget(label);
        auto row = new QHBoxLayout;
        inRow = new QLabel(QStringLiteral("Yan"), &box);
        row->addWidget(inRow);
        column->addLayout(row);
        column->addStretch(1);
        box.resize(200, 200);
        box.show();
    }

    QWidget box;
    QVBoxLayout *column = nullptr;
    QPointer<QPushButton> button;
    QPointer<QLabel> label;
    QPointer<QLabel> inRow;
};

TEST(LayoutCleaner, ClearEmptiesTheLayoutAndDeletesItsWidgetsAtOnce)
{
    FilledBox filled;
    ui::LayoutCleaner::clear(filled.column);
    EXPECT_EQ(filled.column->count(), 0);
    EXPECT_TRUE(filled.button.isNull());
    EXPECT_TRUE(filled.label.isNull());
    // A widget of a nested layout belongs to the box, not to the removed item.
    ASSERT_FALSE(filled.inRow.isNull());
}

// A refill asked for by a click on one of the layout's own buttons: the button must live
// until its click has ended, and must be gone from the screen at once.
TEST(LayoutCleaner, ClearLaterLetsTheClickingButtonFinishAndHidesIt)
{
    FilledBox filled;
    int clicks = 0;
    QObject::connect(filled.button, &QPushButton::clicked, &filled.box, [&] {
        ++clicks;
        ui::LayoutCleaner::clearLater(filled.column);
    });
    QTest::mouseClick(filled.button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(filled.column->count(), 0);
    ASSERT_FALSE(filled.button.isNull());
    EXPECT_TRUE(filled.button->isHidden());
    ASSERT_FALSE(filled.label.isNull());
    EXPECT_TRUE(filled.label->isHidden());

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(filled.button.isNull());
    EXPECT_TRUE(filled.label.isNull());
}

} // namespace
