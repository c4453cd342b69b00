/*
 * Tests EditDialog's submit cycle against a write coroutine that the fixture controls. Each write
 * adds to a counter, suspends until the gate action triggers, and then runs the failure function
 * if one is set. openGate triggers the gate from the event loop and waits until the dialog is no
 * longer busy or has been deleted. This lets a test check the busy state between submit and
 * answer, and then the outcome. The tests cover one write per busy period, the error shown and the
 * input kept after a failure, cancel without a write, and the dismissible setting kept after a
 * failed write.
 */
#include "app/ui/edit_dialog.h"
#include "app/ui/theme.h"
#include "platform/firestore/firestore_exception.h"
#include "tests/stubs/wait_for.h"
#include "tests/ui/widget_fixture.h"

#include <QAction>
#include <QCoroSignal>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

using namespace veltora;

namespace {

/// A dialog with one line edit whose write waits for the gate to open, then fails
/// with `failure` when one is set.
class EditDialogTest : public veltora::test::WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        // The dialog is given this lambda as its write and runs it on each accepted submit.
        dialog = new ui::EditDialog(page.get(), {.title = "Notu Düzenle"},
                                    [this]() -> QCoro::Task<void> {
                                        ++writes;
                                        // The write suspends here, and the dialog stays busy until
                                        // gate.triggered fires.
                                        co_await qCoro(&gate, &QAction::triggered);
                                        // The failure function throws, and the exception leaves
                                        // the write coroutine for the dialog to show as an error.
                                        if (failure)
                                            failure();
                                    });
        input = new QLineEdit(dialog->surface());
        dialog->content()->addWidget(input);
        dialog->open();
        // Processes pending events so the opened dialog is shown before any test clicks it.
        QApplication::processEvents();
    }

    void openGate()
    {
        // From the event loop, as a write's answer comes.
        QTimer::singleShot(0, &gate, [this] { gate.trigger(); });
        // Waits until the write has ended, or until the dialog has closed and been deleted, which
        // the QPointer reports as null.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !dialog || !dialog->isBusy(); }, 2000));
    }

    /// A public signal to wait on: awaiting a private one trips the undefined-behaviour
    /// check inside Qt's own headers.
    QAction gate;
    // The number of writes the dialog has started.
    int writes = 0;
    // When empty, the write succeeds.
    std::function<void()> failure;
    QPointer<ui::EditDialog> dialog;
    QLineEdit *input = nullptr;
};

} // namespace

TEST_F(EditDialogTest, DoubleClicksWriteOnceAndTheDialogClosesAfterSuccess)
{
    QSignalSpy succeeded(dialog.data(), &ui::EditDialog::succeeded);
    QPushButton *submit = dialog->submitButton();
    EXPECT_EQ(submit->text(), "Kaydet");
    // Two clicks and one direct submit() within a single busy period must start only one write.
    QTest::mouseClick(submit, Qt::LeftButton);
    QTest::mouseClick(submit, Qt::LeftButton);
    dialog->submit();
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(dialog->isBusy());
    EXPECT_FALSE(submit->isEnabled());
    EXPECT_EQ(submit->text(), "Kaydediliyor...");

    // While the write runs, neither Escape, the cancel button nor the barrier closes it.
    QTest::keyClick(dialog.data(), Qt::Key_Escape);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    // The click at (2, 2) lands near the dialog's corner and stands for a click on the barrier.
    QTest::mouseClick(dialog.data(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(dialog->isOpen());

    openGate();
    EXPECT_EQ(succeeded.size(), 1);
    // After a successful write, the dialog closes and is deleted.
    EXPECT_TRUE(QTest::qWaitFor([this] { return dialog.isNull(); }, 2000));
    EXPECT_EQ(writes, 1);
}

TEST_F(EditDialogTest, AFailedWriteShowsTheErrorInRedAndKeepsTheInput)
{
    struct Row
    {
        std::function<void()> failure;
        QString shown;
    };
    // A FirestoreException is expected to show as "Hata: " followed by its message, and an
    // InputError as its message alone.
    const Row rows[] = {
        {[] { throw firestore::FirestoreException("unavailable", "bağlantı yok"); },
         "Hata: bağlantı yok"},
        {[] { throw ui::EditDialog::InputError("Başlık boş olamaz."); }, "Başlık boş olamaz."},
    };
    for (const Row &row : rows) {
        failure = row.failure;
        input->setText("Yarın 10:00 toplantı");
        const int before = writes;
        QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
        openGate();
        ASSERT_FALSE(dialog.isNull());
        EXPECT_EQ(writes, before + 1);
        EXPECT_TRUE(dialog->isOpen());
        EXPECT_EQ(dialog->errorText(), row.shown);
        EXPECT_TRUE(dialog->errorLabel()->isVisible());
        EXPECT_EQ(dialog->errorLabel()->palette().color(QPalette::WindowText), ui::Theme::red());
        // Plain text format keeps an error message from being read as rich text.
        EXPECT_EQ(dialog->errorLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(input->text(), "Yarın 10:00 toplantı");
        EXPECT_TRUE(dialog->submitButton()->isEnabled());
        EXPECT_EQ(dialog->submitButton()->text(), "Kaydet");
    }

    // The next try that succeeds clears the error and closes the dialog.
    failure = nullptr;
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
    // The error is cleared as soon as the new submit starts, before the write answers.
    EXPECT_EQ(dialog->errorText(), QString());
    openGate();
    EXPECT_TRUE(QTest::qWaitFor([this] { return dialog.isNull(); }, 2000));
}

TEST_F(EditDialogTest, CancelClosesWithoutWriting)
{
    QSignalSpy succeeded(dialog.data(), &ui::EditDialog::succeeded);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([this] { return dialog.isNull(); }, 2000));
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(succeeded.size(), 0);
}

TEST_F(EditDialogTest, AfterARefusedOrFailedWriteTheDialogIsAsDismissibleAsItsScreenMadeIt)
{
    // A non-dismissible dialog must stay so after each failed write.
    dialog->setDismissible(false);
    const std::function<void()> failures[] = {
        [] { throw firestore::FirestoreException("unavailable", "bağlantı yok"); },
        [] { throw ui::EditDialog::InputError("Başlık boş olamaz."); },
    };
    for (const auto &fail : failures) {
        failure = fail;
        input->setText("Yazılan metin");
        QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
        openGate();
        ASSERT_FALSE(dialog.isNull());
        ASSERT_FALSE(dialog->errorText().isEmpty());
        QTest::mouseClick(dialog.data(), Qt::LeftButton, {}, QPoint(2, 2));
        QTest::keyClick(dialog.data(), Qt::Key_Escape);
        // Flushes deferred deletions so that a close which scheduled a deletion would show up as a
        // null dialog.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(dialog.isNull());
        EXPECT_TRUE(dialog->isOpen());
        EXPECT_FALSE(dialog->isDismissible());
        EXPECT_EQ(input->text(), "Yazılan metin");
    }

    // A dismissible dialog is dismissible again after its write: the same click closes it.
    dialog->setDismissible(true);
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
    openGate();
    ASSERT_FALSE(dialog.isNull());
    QTest::mouseClick(dialog.data(), Qt::LeftButton, {}, QPoint(2, 2));
    // veltora::test::kWaitMs bounds the wait for the close.
    EXPECT_TRUE(QTest::qWaitFor([this] { return dialog.isNull(); }, veltora::test::kWaitMs));
}
