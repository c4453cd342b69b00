/*
 * Drives the promotion-code management screen against an embedded store: creating codes through
 * the dialog, listing them, refusing a duplicate, deleting, validating typed input and ordering by
 * creation time. The fixture opens the view once per test. `create` clicks through the dialog the
 * way a user would and returns it only when it stays open. `stored` and `storedIds` read the store
 * directly, so each check compares what the UI did with what was actually written. A null return
 * from `create` means the dialog closed after a successful write.
 */
#include "app/staff/promo_codes/create_promo_dialog.h"
#include "app/staff/promo_codes/promo_code_card.h"
#include "app/staff/promo_codes/promo_code_management_view.h"
#include "tests/stubs/embedded_store_test.h"

#include "app/ui/admin_dropdown.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_list_model.h"
#include "app/ui/modal_sheet.h"
#include "app/ui/transient_message_bar.h"
#include "platform/firestore/firestore.h"
#include "tests/stubs/qt_printers.h"
#include "tests/stubs/wait_for.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace veltora;
using firestore::Map;
using staff::CreatePromoDialog;
using staff::PromoCodeCard;
using staff::PromoCodeManagementView;

namespace {

using veltora::test::waitFor;

/// The code screen in a 1280x720 window on a temporary embedded store.
class PromoCodeScreensTest : public test::EmbeddedStoreTest
{
protected:
    // If the base setup fails fatally, it returns before the view is built, so no screen is opened
    // over a store that never started.
    void SetUp() override
    {
        EmbeddedStoreTest::SetUp();
        if (HasFatalFailure())
            return;
        auto layout = newWindow();
        // Zero margins let the view fill the whole window.
        layout->setContentsMargins(0, 0, 0, 0);
        view = new PromoCodeManagementView(window.get());
        layout->addWidget(view);
        window->show();
    }

    // Blocking read of one code document. Its id is the upper-cased code, as the tests below show.
    firestore::DocumentSnapshot stored(const QString &id) const
    {
        return QCoro::waitFor(db->doc(QStringLiteral("promo_codes/") + id).get());
    }

    // The ids of every stored code, used to prove that a refused input wrote nothing.
    QStringList storedIds() const
    {
        QStringList ids;
        const firestore::QuerySnapshot all = QCoro::waitFor(
            db->collection(QStringLiteral("promo_codes")).get());
        for (const firestore::DocumentSnapshot &doc : all.docs())
            ids.append(doc.id());
        return ids;
    }

    /// Opens the dialog with the create button, fills it and presses "OLUŞTUR"; answers
    /// the dialog when it stays open after the write, else null.
    CreatePromoDialog *create(const QString &code, const QString &type, const QString &value)
    {
        view->createButton()->click();
        // A QPointer, because the dialog may be deleted once it closes after a successful write.
        // The later checks then see null instead of a dangling pointer.
        QPointer<CreatePromoDialog> dialog = ui::ModalSheet::topmost<CreatePromoDialog>(view);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return nullptr;
        dialog->codeField()->setText(code);
        // As a pick from the list: the dropdown follows the user's choice only.
        QComboBox *types = dialog->typeList()->comboBox();
        // Only "title" selects index 1. Every other type, "points" included, selects index 0.
        const int index = type == QLatin1String("title") ? 1 : 0;
        types->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, so the signal is raised by hand with the same
        // index.
        emit types->activated(index);
        dialog->valueField()->setText(value);
        dialog->submitButton()->click();
        // Waits until the dialog is gone or no longer busy, so the write has finished or been
        // refused before the result is judged.
        EXPECT_TRUE(waitFor([&dialog] { return !dialog || !dialog->isBusy(); }));
        return dialog && dialog->isOpen() ? dialog.data() : nullptr;
    }

    QString barText() const
    {
        // With no message bar on the window this gives an empty string, which no success text
        // equals.
        ui::TransientMessageBar *bar = ui::TransientMessageBar::current(view);
        return bar ? bar->text() : QString();
    }

    PromoCodeManagementView *view = nullptr;
};

} // namespace

TEST_F(PromoCodeScreensTest, CodeIsCreatedListedRefusedAgainAndDeleted)
{
    // Captured before the write so the expiry can be bounded on both sides. 2592000 seconds is 30
    // days, so expiresAt must lie between before + 30 days and now + 30 days.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    EXPECT_EQ(create(QStringLiteral("yaz2026"), QStringLiteral("points"), QStringLiteral("50")),
              nullptr);
    EXPECT_EQ(barText(), QStringLiteral("Kod tanımlandı!"));
    // The code was typed in lower case but is stored under its upper-case form as the document id.
    const firestore::DocumentSnapshot doc = stored(QStringLiteral("YAZ2026"));
    ASSERT_TRUE(doc.exists());
    const Map fields = doc.data();
    EXPECT_EQ(fields.value("type").toString(), QStringLiteral("points"));
    // The typed "50" is stored as an integer, not as text.
    EXPECT_EQ(fields.value("value").type(), firestore::Value::Type::Integer);
    EXPECT_EQ(fields.value("value").toInt(), 50);
    EXPECT_EQ(fields.value("maxUses").toInt(), 100);
    EXPECT_EQ(fields.value("currentUses").toInt(), 0);
    EXPECT_EQ(fields.value("status").toString(), QStringLiteral("active"));
    EXPECT_EQ(fields.value("createdAt").type(), firestore::Value::Type::Timestamp);
    const qint64 expires = fields.value("expiresAt").toTimestamp().seconds;
    EXPECT_GE(expires, before + 2592000);
    EXPECT_LE(expires, QDateTime::currentSecsSinceEpoch() + 2592000);
    // The code lives only in the document id, not in a field.
    EXPECT_FALSE(fields.contains("code"));

    ASSERT_TRUE(waitFor([this] { return view->model()->rowCount() == 1; }));
    // Lays out the cards so that card 0 exists before it is read.
    view->list()->layoutCards();
    auto card = qobject_cast<PromoCodeCard *>(view->list()->cardAt(0));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->codeText(), QStringLiteral("YAZ2026"));
    EXPECT_EQ(card->detailText(), QStringLiteral("Tür: points • Değer: 50 • Kullanım: 0/100"));

    // Members have redeemed it meanwhile: a second creation must not reset the uses.
    QCoro::waitFor(
        db->doc(QStringLiteral("promo_codes/YAZ2026")).update({{QStringLiteral("currentUses"), 7}}));
    // "Yaz2026" upper-cases to the existing YAZ2026, so the creation is refused with kExistsText.
    // The dialog stays open with the text exactly as typed.
    CreatePromoDialog *again = create(QStringLiteral("Yaz2026"), QStringLiteral("title"),
                                      QStringLiteral("Şampiyon"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->errorText(), CreatePromoDialog::kExistsText);
    EXPECT_EQ(again->codeField()->text(), QStringLiteral("Yaz2026"));
    // The labels as written, not upper-cased.
    EXPECT_EQ(again->codeField()->labelText(), QStringLiteral("Kod (Örn: HEDIYE2026)"));
    EXPECT_EQ(again->valueField()->labelText(),
              QStringLiteral("Değer (Puan miktarı veya Unvan adı)"));
    // The stored code is untouched: the uses stay at 7 and the type stays "points", although the
    // second attempt chose "title".
    const Map kept = stored(QStringLiteral("YAZ2026")).data();
    EXPECT_EQ(kept.value("currentUses").toInt(), 7);
    EXPECT_EQ(kept.value("type").toString(), QStringLiteral("points"));
    again->cancelButton()->click();

    // The live list picks up the outside change to 7 uses without any reload by the test.
    ASSERT_TRUE(waitFor([this] {
        auto shown = qobject_cast<PromoCodeCard *>(view->list()->cardAt(0));
        return shown && shown->detailText().endsWith(QStringLiteral("7/100"));
    }));
    qobject_cast<PromoCodeCard *>(view->list()->cardAt(0))->deleteButton()->click();
    // Deleting from the card removes both the row and the stored document.
    ASSERT_TRUE(waitFor([this] { return view->model()->rowCount() == 0; }));
    EXPECT_FALSE(stored(QStringLiteral("YAZ2026")).exists());
    view->list()->layoutCards();
    EXPECT_TRUE(view->list()->cards().isEmpty());
}

TEST_F(PromoCodeScreensTest, TypedCodesAndValuesAreStoredOrRefused)
{
    // A 100-character code, stored under its upper-case form.
    const QString hundred(100, QLatin1Char('k'));
    const struct
    {
        QString code;
        QString type;
        QString value;
        // A non-empty id means the write must succeed and the dialog must close.
        QString id; ///< empty: nothing may be written, the dialog stays
        firestore::Value stored;
    } cases[] = {
        {"hediye", "title", "Şampiyon", "HEDIYE", QStringLiteral("Şampiyon")},
        {"istanbul", "points", "10", "ISTANBUL", 10},
        {"yaz ", "points", "5", "YAZ ", 5},
        {"kod 1", "title", "  Usta  ", "KOD 1", QStringLiteral("  Usta  ")},
        {"🎁bonus", "points", "-1", "🎁BONUS", -1},
        {"sifir", "points", "0", "SIFIR", 0},
        {"buyuk", "points", "1000000000000", "BUYUK", qint64(1000000000000)},
        {hundred, "points", "3", hundred.toUpper(), 3},
        {"harf", "points", "abc", {}, {}},
        {"kesir", "points", "12.5", {}, {}},
        {"a/b", "points", "5", {}, {}},
        {"..", "title", "x", {}, {}},
        {"", "points", "5", {}, {}},
        {"bos", "title", "", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.code + QStringLiteral(" / ") + c.value).toStdString());
        const QStringList before = storedIds();
        CreatePromoDialog *open = create(c.code, c.type, c.value);
        if (c.id.isEmpty()) {
            ASSERT_NE(open, nullptr);
            // A refused input leaves the dialog open with no error text and the stored ids
            // unchanged.
            EXPECT_EQ(open->errorText(), QString());
            EXPECT_EQ(storedIds(), before);
            open->cancelButton()->click();
            // Cancelling and waiting until no modal sheet is left lets the next case open a fresh
            // dialog.
            ASSERT_TRUE(waitFor([this] { return !ui::ModalSheet::topmost<ui::ModalSheet>(view); }));
            continue;
        }
        EXPECT_EQ(open, nullptr);
        const firestore::DocumentSnapshot doc = stored(c.id);
        ASSERT_TRUE(doc.exists());
        EXPECT_EQ(doc.data().value("type").toString(), c.type);
        // The type is checked as well, so a value that compares equal but is stored as another
        // kind does not pass.
        EXPECT_EQ(firestore::Value::compare(doc.data().value("value"), c.stored), 0);
        EXPECT_EQ(doc.data().value("value").type(), c.stored.type());
        ASSERT_TRUE(waitFor([this] { return !ui::ModalSheet::topmost<ui::ModalSheet>(view); }));
    }
}

TEST_F(PromoCodeScreensTest, CodesAreListedNewestFirst)
{
    // The three codes are written directly, one second apart, so UCUNCU is the newest and must
    // come first.
    const char *codes[] = {"ILK", "IKINCI", "UCUNCU"};
    for (int i = 0; i < 3; ++i) {
        const QString code = QString::fromLatin1(codes[i]);
        QCoro::waitFor(db->doc(QStringLiteral("promo_codes/") + code)
                           .set({{QStringLiteral("type"), QStringLiteral("title")},
                                 {QStringLiteral("value"), QStringLiteral("Unvan")},
                                 {QStringLiteral("maxUses"), 100},
                                 {QStringLiteral("currentUses"), 0},
                                 {QStringLiteral("createdAt"),
                                  firestore::Timestamp::fromMillisecondsSinceEpoch(1700000000000
                                                                                   + i * 1000)}}));
    }
    ASSERT_TRUE(waitFor([this] { return view->model()->rowCount() == 3; }));
    // Newest first: row 0 is UCUNCU (1700000002000 ms) and row 2 is ILK (1700000000000 ms).
    EXPECT_EQ(view->model()->idAt(0), QStringLiteral("UCUNCU"));
    EXPECT_EQ(view->model()->idAt(2), QStringLiteral("ILK"));
}
