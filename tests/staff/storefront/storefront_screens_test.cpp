/*
 * Tests the storefront management screen end to end. A real MarketManagementView sits in a shown
 * window over a temporary embedded store, the image upload is answered by a local HTTP stub, and
 * the file picker is replaced by a fixed path. The fixture's helpers fill the form, choose the
 * item type, press save and wait for saveFinished. The tests then read the message bar, the stored
 * store_items documents and the recorded upload requests. Further tests run StoreItemVisual on its
 * own, checking the text and colours it draws for each item type and the broken mark shown for an
 * address that fails to load.
 */
#include "app/staff/storefront/market_management_view.h"
#include "app/staff/storefront/store_item_card.h"
#include "app/staff/storefront/store_item_visual.h"
#include "app/staff/storefront/storefront_image_upload.h"
#include "tests/stubs/embedded_store_test.h"

#include "app/ui/admin_dropdown.h"
#include "app/ui/admin_primary_button.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/card_list_view.h"
#include "app/ui/confirm_sheet.h"
#include "app/ui/live_list_model.h"
#include "app/ui/transient_message_bar.h"
#include "platform/firestore/firestore.h"
#include "tests/stubs/http_stub.h"
#include "tests/stubs/log_capture.h"
#include "tests/stubs/qt_printers.h"
#include "tests/stubs/test_settings.h"
#include "tests/stubs/wait_for.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace veltora;
using firestore::Map;
using staff::MarketManagementView;
using staff::StoreItemCard;
using staff::StoreItemVisual;
using test::HttpStub;

namespace {

// The tests check that this value never appears in the log. The 400 case's error text carries it,
// and the reason shown must have it replaced by ***.
const QString kApiKey = QStringLiteral("0123456789abcdef0123456789abcdef");
// The address every successful upload reply reports; uploaded items must store it as imageUrl.
const QString kHostedUrl = QStringLiteral("https://pictures.test/abc/item.png");

using veltora::test::waitFor;

/// The fields of a form-encoded body by name, decoded as a form is ("+" is a blank), or
/// none when the body is sent as anything else.
QHash<QByteArray, QByteArray> formFields(const HttpStub::Request &request)
{
    // Only a body sent with exactly this content type is parsed; any other gives an empty hash,
    // which then fails the size check of 2.
    QHash<QByteArray, QByteArray> fields;
    if (request.headers.value("content-type") != "application/x-www-form-urlencoded")
        return fields;
    for (const QByteArray &pair : request.body.split('&')) {
        const qsizetype split = pair.indexOf('=');
        // A pair without = is skipped rather than stored with an empty value.
        if (split < 0)
            continue;
        QByteArray value = pair.mid(split + 1);
        // The plus is turned into a blank before percent-decoding, so an encoded %2B still comes
        // out as a plus: a+b%2Bc decodes to "a b+c".
        value.replace('+', ' ');
        fields.insert(QByteArray::fromPercentEncoding(pair.left(split)),
                      QByteArray::fromPercentEncoding(value));
    }
    return fields;
}

/// The storefront screen in a 1280x720 window on a temporary embedded store, with the
/// image-hosting service answered by a local stub.
class StorefrontScreensTest : public test::EmbeddedStoreTest
{
protected:
    void SetUp() override
    {
        EmbeddedStoreTest::SetUp();
        // Stops when the embedded store failed to start, leaving view null.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(stub.listen());
        reply = HttpStub::Reply{200, okBody()};
        // The reply is read as each request arrives, so a test may change reply between saves.
        // duringUpload runs first, while the save is still waiting for the answer.
        stub.route("/1/upload", [this](const HttpStub::Request &) {
            if (duringUpload)
                duringUpload();
            return reply;
        });
        // The screen reads its upload address and key from these settings; one test clears each in
        // turn to stop the upload before it is sent.
        settings.set(QStringLiteral("storefront/uploadUrl"),
                     stub.baseUrl().toString() + QStringLiteral("/1/upload"));
        settings.set(QStringLiteral("storefront/apiKey"), kApiKey);
        auto layout = newWindow();
        layout->setContentsMargins(0, 0, 0, 0);
        view = new MarketManagementView(window.get());
        // A short timeout so the endless-body and no-answer cases give up after 1.5 s.
        view->setUploadTimeout(1500);
        // The picker returns pickPath; an empty path acts as a cancelled dialog.
        view->setPicker([this](QWidget *) { return pickPath; });
        layout->addWidget(view);
        window->show();
    }

    // A success body carrying data.url, the address the screen stores as the hosted picture.
    static QByteArray okBody()
    {
        return "{\"data\":{\"id\":\"abc\",\"url\":\"" + kHostedUrl.toUtf8()
               + "\"},\"success\":true,\"status\":200}";
    }

    /// A small picture file; answers its path.
    QString pictureFile(const QString &name, const QColor &color = Qt::red) const
    {
        // An 8x6 picture of one colour, saved in the format its file name's suffix names.
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(color);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // Writes raw bytes under any name, so files that are not pictures, or are empty, can be
    // offered to the picker.
    QString writeFile(const QString &name, const QByteArray &bytes) const
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    QList<firestore::DocumentSnapshot> storedItems() const
    {
        // Reads the collection straight from the store, not from the screen's list, and blocks
        // until the read ends.
        return QCoro::waitFor(db->collection(QStringLiteral("store_items")).get()).docs();
    }

    void chooseType(const QString &type)
    {
        // setCurrentIndex does not emit activated, which only user interaction sends, so it is
        // emitted by hand; an unknown type changes nothing.
        QComboBox *types = view->typeList()->comboBox();
        const QList<ui::AdminDropdown::Item> items = view->typeList()->items();
        for (int i = 0; i < items.size(); ++i) {
            if (items[i].value == type) {
                types->setCurrentIndex(i);
                emit types->activated(i);
            }
        }
    }

    void fill(const QString &name, const QString &price, const QString &desc,
              const QString &icon = {}, const QString &imageUrl = {})
    {
        // Sets every field, so leaving out the icon or image address clears that field.
        view->nameField()->setText(name);
        view->priceField()->setText(price);
        view->descField()->setText(desc);
        view->iconField()->setText(icon);
        view->imageUrlField()->setText(imageUrl);
    }

    /// Presses the main button and waits until the save has ended.
    void save()
    {
        // The spy is made before the click, so a save that ends at once is still counted.
        QSignalSpy finished(view, &MarketManagementView::saveFinished);
        view->saveButton()->click();
        // A fatal failure here only leaves this helper; the calling test goes on and reads the bar
        // anyway.
        ASSERT_TRUE(waitFor([&] { return finished.count() > 0; }));
    }

    QString barText() const
    {
        // Empty when no message bar is showing on the view.
        ui::TransientMessageBar *bar = ui::TransientMessageBar::current(view);
        return bar ? bar->text() : QString();
    }

    /// The share of the bar's pixels drawn in `color`.
    double barShareOf(const QColor &color) const
    {
        ui::TransientMessageBar *bar = ui::TransientMessageBar::current(view);
        if (!bar)
            return 0;
        const QImage image = bar->grab().toImage();
        // Counts only exact colour matches, so anti-aliased edges and text are left out; one test
        // asks for more than 30% of the bar.
        int matching = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                matching += image.pixelColor(x, y).rgb() == color.rgb();
        // qMax keeps a zero-sized grab from dividing by zero.
        return double(matching) / qMax(1, image.width() * image.height());
    }

    StoreItemCard *cardOf(const QString &id) const
    {
        // Lays the cards out first, then maps the id to its model row and the row to its card; the
        // cast gives null when no store item card is there.
        view->list()->layoutCards();
        return qobject_cast<StoreItemCard *>(view->list()->cardAt(view->model()->rowOf(id)));
    }

    test::TestSettings settings;
    HttpStub stub;
    HttpStub::Reply reply;
    /// Done as the upload arrives, before it is answered: the save waits for it meanwhile.
    std::function<void()> duringUpload;
    // The path the stubbed picker answers; empty stands for a cancelled dialog.
    QString pickPath;
    // Made in SetUp after the store is up and placed in the window's layout.
    MarketManagementView *view = nullptr;
};

} // namespace

// The form stays open to typing while the picture uploads: the item is stored as the form
// reads once the upload has answered, with the uploaded picture's address.
TEST_F(StorefrontScreensTest, WhatIsTypedWhileThePictureUploadsIsStored)
{
    // The picture is picked first, so the save must upload it before it writes the item.
    pickPath = pictureFile(QStringLiteral("typed.png"));
    view->pickButton()->click();
    fill(QStringLiteral("Eski Ad"), QStringLiteral("100"), QStringLiteral("Eski açıklama"),
         QStringLiteral("🔥"), QStringLiteral(" https://typed.test/x.png "));
    chooseType(QStringLiteral("frame"));
    // Runs when the upload reaches the stub, before it is answered, and changes every field, the
    // type and the premium box.
    duringUpload = [this] {
        fill(QStringLiteral("Yeni Ad"), QStringLiteral("300"), QStringLiteral("Yeni açıklama"),
             QStringLiteral("⭐"), QStringLiteral("https://later.test/y.png"));
        chooseType(QStringLiteral("title"));
        view->premiumBox()->setChecked(true);
    };
    save();
    EXPECT_EQ(barText(), QStringLiteral("Ürün başarıyla eklendi!"));
    const QList<firestore::DocumentSnapshot> items = storedItems();
    ASSERT_EQ(items.size(), 1);
    const Map fields = items.first().data();
    // Every field holds what was typed during the upload, not what the form held when save was
    // pressed.
    EXPECT_EQ(fields.value("name").toString(), QStringLiteral("Yeni Ad"));
    EXPECT_EQ(fields.value("price").toInt(), 300);
    EXPECT_EQ(fields.value("desc").toString(), QStringLiteral("Yeni açıklama"));
    EXPECT_EQ(fields.value("icon").toString(), QStringLiteral("⭐"));
    EXPECT_EQ(fields.value("type").toString(), QStringLiteral("title"));
    EXPECT_TRUE(fields.value("isPremium").toBool());
    // The uploaded picture's address wins over the address typed in the field.
    EXPECT_EQ(fields.value("imageUrl").toString(), kHostedUrl);
}

TEST_F(StorefrontScreensTest, ItemOfEachTypeIsAddedWithUploadedPictureEditedAndDeleted)
{
    const QStringList types{"frame", "avatar", "color", "title"};
    for (const QString &type : types) {
        SCOPED_TRACE(type.toStdString());
        // Counted before each round, so exactly one new upload per item can be checked.
        const int requestsBefore = stub.requests("/1/upload").size();
        pickPath = pictureFile(type + QStringLiteral(".png"));
        QFile picture(pickPath);
        ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
        // The file's bytes, to compare with the base64 image field of the upload.
        const QByteArray bytes = picture.readAll();
        view->pickButton()->click();
        EXPECT_EQ(view->pickedPath(), pickPath);
        EXPECT_FALSE(view->pickedRow()->isHidden());
        EXPECT_TRUE(view->previewVisual()->showsPicture());
        fill(QStringLiteral("Ürün ") + type, QStringLiteral("250"), QStringLiteral("Açıklama"),
             QStringLiteral("🔥"), QStringLiteral("  https://typed.test/x.png  "));
        chooseType(type);
        view->premiumBox()->setChecked(true);
        save();
        EXPECT_EQ(barText(), QStringLiteral("Ürün başarıyla eklendi!"));

        const QList<HttpStub::Request> uploads = stub.requests("/1/upload");
        ASSERT_EQ(uploads.size(), requestsBefore + 1);
        EXPECT_EQ(uploads.last().method, "POST");
        const QHash<QByteArray, QByteArray> form = formFields(uploads.last());
        EXPECT_EQ(form.value("key"), kApiKey.toUtf8());
        // The image is sent as base64 of the file's bytes, and the form holds only key and image.
        EXPECT_EQ(form.value("image"), bytes.toBase64());
        EXPECT_EQ(form.size(), 2);
        // A "+" of the base64 text travels as %2B: a bare one would reach the service as a blank.
        EXPECT_FALSE(uploads.last().body.contains('+'));
        // The form is empty again for the next item.
        EXPECT_EQ(view->nameField()->text(), QString());
        EXPECT_EQ(view->pickedPath(), QString());
        EXPECT_TRUE(view->pickedRow()->isHidden());
    }

    const QList<firestore::DocumentSnapshot> items = storedItems();
    ASSERT_EQ(items.size(), 4);
    for (const firestore::DocumentSnapshot &doc : items) {
        const Map fields = doc.data();
        // Eight fields: name, price, desc, icon, type, isPremium, imageUrl and createdAt.
        EXPECT_EQ(fields.size(), 8);
        EXPECT_TRUE(types.contains(fields.value("type").toString()));
        EXPECT_EQ(fields.value("name").toString(),
                  QStringLiteral("Ürün ") + fields.value("type").toString());
        // The price is stored as an integer, not as the typed text.
        EXPECT_EQ(fields.value("price").type(), firestore::Value::Type::Integer);
        EXPECT_EQ(fields.value("price").toInt(), 250);
        EXPECT_EQ(fields.value("icon").toString(), QStringLiteral("🔥"));
        EXPECT_EQ(fields.value("desc").toString(), QStringLiteral("Açıklama"));
        EXPECT_TRUE(fields.value("isPremium").toBool());
        EXPECT_EQ(fields.value("imageUrl").toString(), kHostedUrl);
        EXPECT_EQ(fields.value("createdAt").type(), firestore::Value::Type::Timestamp);
    }

    // Listed newest first with the type line; the oldest item is edited and moves up.
    ASSERT_TRUE(waitFor([this] { return view->model()->rowCount() == 4; }));
    // With the list newest first, row 3 of four is the oldest: the frame item added first.
    const QString oldest = view->model()->idAt(3);
    StoreItemCard *card = cardOf(oldest);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->nameText(), QStringLiteral("Ürün frame"));
    // The detail line is the type upper-cased, the price with VP, and a Premium mark while the
    // item is premium.
    EXPECT_EQ(card->detailText(), QStringLiteral("FRAME • 250 VP • Premium"));
    // Editing loads the item into the form: the heading and button switch to edit wording, cancel
    // appears, and the stored address fills the image field.
    card->editButton()->click();
    EXPECT_EQ(view->editingId(), oldest);
    EXPECT_EQ(view->heading()->text(), QStringLiteral("Ürünü Düzenle"));
    EXPECT_EQ(view->saveButton()->text(), QStringLiteral("Ürünü Güncelle"));
    EXPECT_FALSE(view->cancelButton()->isHidden());
    EXPECT_EQ(view->priceField()->text(), QStringLiteral("250"));
    EXPECT_EQ(view->imageUrlField()->text(), kHostedUrl);
    view->nameField()->setText(QStringLiteral("Altın Çerçeve"));
    view->premiumBox()->setChecked(false);
    // No new picture is picked, so the update keeps the stored image address.
    save();
    EXPECT_EQ(barText(), QStringLiteral("Ürün başarıyla güncellendi!"));
    // After the update the form leaves edit mode.
    EXPECT_EQ(view->editingId(), QString());
    EXPECT_EQ(view->heading()->text(), QStringLiteral("Yeni Ürün Ekle"));
    // The form's labels as written, not upper-cased.
    const QList<QPair<ui::AdminTextField *, QString>>
        labels{{view->nameField(), QStringLiteral("Ürün Adı")},
               {view->priceField(), QStringLiteral("Fiyat (VP)")},
               {view->descField(), QStringLiteral("Açıklama")},
               {view->iconField(), QStringLiteral("İkon (Emoji)")},
               {view->imageUrlField(), QStringLiteral("Görsel URL (veya Dosya Seç)")}};
    for (const auto &[field, label] : labels)
        EXPECT_EQ(field->labelText(), label);
    const Map edited = QCoro::waitFor(db->doc(QStringLiteral("store_items/") + oldest).get()).data();
    EXPECT_EQ(edited.value("name").toString(), QStringLiteral("Altın Çerçeve"));
    EXPECT_FALSE(edited.value("isPremium").toBool());
    EXPECT_EQ(edited.value("imageUrl").toString(), kHostedUrl);
    // The edited item moves to row 0, so the list's order changes on an update and not only on
    // creation.
    ASSERT_TRUE(waitFor([&] { return view->model()->idAt(0) == oldest; }));
    // Without premium the detail ends in a blank where the Premium mark was.
    EXPECT_EQ(cardOf(oldest)->detailText(), QStringLiteral("FRAME • 250 VP "));

    // Deleting asks first; "İptal" keeps the item, "Sil" removes it.
    cardOf(oldest)->deleteButton()->click();
    auto question = ui::ModalSheet::topmost<ui::ConfirmSheet>(view);
    ASSERT_NE(question, nullptr);
    // Answering false keeps the item, so the second click asks again.
    question->answer(false);
    cardOf(oldest)->deleteButton()->click();
    question = ui::ModalSheet::topmost<ui::ConfirmSheet>(view);
    ASSERT_NE(question, nullptr);
    question->answer(true);
    // rowOf answers below zero once the id is gone from the live list.
    ASSERT_TRUE(waitFor([&] { return view->model()->rowOf(oldest) < 0; }));
    EXPECT_EQ(storedItems().size(), 3);
    // The success bar may appear after the row is gone, so it is waited for too.
    ASSERT_TRUE(waitFor([this] { return barText() == QStringLiteral("Ürün başarıyla silindi!"); }));
}

TEST_F(StorefrontScreensTest, FailedUploadStopsTheSaveAndKeepsTheForm)
{
    // Each case sets the upload's reply and the reason expected after the fixed failure prefix.
    const struct
    {
        const char *name;
        HttpStub::Reply reply;
        QString reason;
    } cases[] = {
        {"400 with an error",
         {400, "{\"status_code\":400,\"error\":{\"message\":\"Invalid API v1 key "
                   + kApiKey.toUtf8() + "\",\"code\":100}}"},
         QStringLiteral("sunucu 400 ile yanıt verdi (Invalid API v1 key ***)")},
        {"500",
         {500, "Internal Server Error", "text/plain"},
         QStringLiteral("sunucu 500 ile yanıt verdi")},
        {"HTML page",
         {200, "<html><body>Bakımdayız</body></html>", "text/html"},
         QStringLiteral("yanıtta görsel adresi yok")},
        {"200 without data",
         {200, "{\"success\":true}"},
         QStringLiteral("yanıtta görsel adresi yok")},
        {"endless body",
         {.status = 200, .body = "{\"data\":", .endless = true},
         QStringLiteral("bağlantı kurulamadı veya yanıt gelmedi")},
        {"no answer", {.never = true}, QStringLiteral("bağlantı kurulamadı veya yanıt gelmedi")},
    };
    // Captures the log across all cases, to check that the API key never reaches it while the
    // upload error line does.
    test::LogCapture log;
    pickPath = pictureFile(QStringLiteral("kept.png"));
    // The same picture and form are reused each round; a failed save keeps both, so every round
    // starts from the same state.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        reply = c.reply;
        view->pickButton()->click();
        fill(QStringLiteral("Neon"), QStringLiteral("100"), QStringLiteral("Parlak"), QString(),
             QStringLiteral("https://typed.test/neon.png"));
        save();
        // The 400 reason repeats the service's message with the key masked as ***. The
        // endless-body and no-answer cases end through the 1500 ms timeout.
        EXPECT_EQ(barText(), MarketManagementView::kUploadFailedPrefix + c.reason);
        // Most of the bar must be drawn in the error colour.
        EXPECT_GT(barShareOf(ui::TransientMessageBar::color(ui::TransientMessageBar::Kind::Error)),
                  0.3);
        // A failed upload writes no item, keeps every typed field and the picked file, and leaves
        // the button ready to press again.
        EXPECT_TRUE(storedItems().isEmpty());
        EXPECT_EQ(view->nameField()->text(), QStringLiteral("Neon"));
        EXPECT_EQ(view->imageUrlField()->text(), QStringLiteral("https://typed.test/neon.png"));
        EXPECT_EQ(view->pickedPath(), pickPath);
        EXPECT_FALSE(view->isSaving());
        EXPECT_TRUE(view->saveButton()->isEnabled());
    }
    EXPECT_FALSE(log.contains(kApiKey));
    EXPECT_TRUE(log.contains(QStringLiteral("ImgBB yükleme hatası: ")));

    // The same form saves once the service answers again.
    reply = HttpStub::Reply{200, okBody()};
    // The form kept from the last failure now saves and uploads the same picked file.
    save();
    EXPECT_EQ(barText(), QStringLiteral("Ürün başarıyla eklendi!"));
    ASSERT_EQ(storedItems().size(), 1);
    EXPECT_EQ(storedItems().first().data().value("imageUrl").toString(), kHostedUrl);
}

TEST_F(StorefrontScreensTest, UploadWithoutItsSettingsStopsTheSaveUnsent)
{
    const struct
    {
        const char *key;
        QString reason;
    } cases[] = {
        {"storefront/uploadUrl", QStringLiteral("yükleme adresi ayarlanmamış")},
        {"storefront/apiKey", QStringLiteral("API anahtarı ayarlanmamış")},
    };
    pickPath = pictureFile(QStringLiteral("unsent.png"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // Clears one setting per round; the screen must then refuse before any request reaches the
        // stub.
        settings.set(QString::fromLatin1(c.key), QString());
        view->pickButton()->click();
        fill(QStringLiteral("Neon"), QStringLiteral("100"), QStringLiteral("Parlak"));
        save();
        EXPECT_EQ(barText(), MarketManagementView::kUploadFailedPrefix + c.reason);
        EXPECT_TRUE(storedItems().isEmpty());
        // No request on any path was recorded.
        EXPECT_TRUE(stub.requests().isEmpty());
        // Both settings are restored, so the next case lacks only its own.
        settings.set(QStringLiteral("storefront/uploadUrl"),
                     stub.baseUrl().toString() + QStringLiteral("/1/upload"));
        settings.set(QStringLiteral("storefront/apiKey"), kApiKey);
    }
}

TEST_F(StorefrontScreensTest, SavesWithoutPictureStoreTheTypedFields)
{
    // Each row gives the typed name, price, icon and address, then what must be stored. An empty
    // icon becomes 📦, and a blank or all-space address is stored as null. A price that is not
    // wholly a number is stored as 0, so abc and 12a both give 0, while 1000000000000 is kept as a
    // 64-bit integer. Names and description are stored untrimmed.
    const struct
    {
        QString name;
        QString price;
        QString icon;
        QString imageUrl;
        qint64 storedPrice;
        QString storedIcon;
        firestore::Value storedUrl;
    } cases[] = {
        {"Altın", "250", "", "", 250, "📦", {}},
        {"   ", "-1", "👑", "  https://typed.test/a.png ", -1, "👑",
         QStringLiteral("https://typed.test/a.png")},
        {"Sıfır", "0", "", "   ", 0, "📦", {}},
        {"Harf", "abc", "", "", 0, "📦", {}},
        {"Kesir", "12a", "", "", 0, "📦", {}},
        {"Büyük", "1000000000000", "", "", qint64(1000000000000), "📦", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.price.toStdString());
        // The description is two blanks: blank text counts as filled, like the all-blank name of
        // the second row.
        fill(c.name, c.price, QStringLiteral("  "), c.icon, c.imageUrl);
        save();
        EXPECT_EQ(barText(), QStringLiteral("Ürün başarıyla eklendi!"));
    }
    // With no picture picked, none of these saves uploads anything.
    EXPECT_TRUE(stub.requests().isEmpty());
    const QList<firestore::DocumentSnapshot> items = storedItems();
    ASSERT_EQ(items.size(), int(std::size(cases)));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.price.toStdString());
        bool found = false;
        // Items are matched by name, so the store's order does not matter.
        for (const firestore::DocumentSnapshot &doc : items) {
            const Map fields = doc.data();
            if (fields.value("name").toString() != c.name)
                continue;
            found = true;
            EXPECT_EQ(fields.value("price").toInt(), c.storedPrice);
            EXPECT_EQ(fields.value("price").type(), firestore::Value::Type::Integer);
            EXPECT_EQ(fields.value("icon").toString(), c.storedIcon);
            EXPECT_EQ(fields.value("desc").toString(), QStringLiteral("  "));
            // No type is chosen, so each item takes the default type frame.
            EXPECT_EQ(fields.value("type").toString(), QStringLiteral("frame"));
            // imageUrl is always written, as null when no address was given.
            EXPECT_TRUE(fields.contains("imageUrl"));
            EXPECT_EQ(firestore::Value::compare(fields.value("imageUrl"), c.storedUrl), 0);
        }
        EXPECT_TRUE(found);
    }

    // A required text left empty: red message, nothing written.
    const struct
    {
        QString name, price, desc;
    } missing[] = {{"", "5", "d"}, {"n", "", "d"}, {"n", "5", ""}};
    // Each row leaves one required text empty: name, price or description; icon and address are
    // optional.
    for (const auto &m : missing) {
        fill(m.name, m.price, m.desc);
        // Clicked without waiting for saveFinished: the refusal comes at once, and no save starts.
        view->saveButton()->click();
        EXPECT_EQ(barText(), QStringLiteral("Lütfen tüm zorunlu alanları doldurun."));
        EXPECT_FALSE(view->isSaving());
    }
    // The refused saves added nothing to the items stored above.
    EXPECT_EQ(storedItems().size(), int(std::size(cases)));
}

TEST_F(StorefrontScreensTest, PicturesAreCheckedWhenPicked)
{
    const QString good = pictureFile(QStringLiteral("good.png"));
    QByteArray big;
    {
        QFile file(good);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        big = file.readAll();
    }
    // Pads the valid PNG with zeros to kMaxPictureBytes + 1 bytes, one byte over the limit.
    big.append(QByteArray(MarketManagementView::kMaxPictureBytes + 1 - big.size(), '\0'));
    // An empty message means the pick is accepted.
    const struct
    {
        QString path;
        QString message; ///< empty: taken
    } cases[] = {
        {writeFile(QStringLiteral("big.png"), big),
         QStringLiteral("Görsel seçilemedi: dosya 10 MB'tan büyük.")},
        {writeFile(QStringLiteral("broken.png"), "not a picture at all"),
         QStringLiteral("Görsel seçilemedi: dosya okunabilir bir resim değil.")},
        {writeFile(QStringLiteral("empty.jpg"), QByteArray()),
         QStringLiteral("Görsel seçilemedi: dosya okunabilir bir resim değil.")},
        {dir.filePath(QStringLiteral("missing.png")),
         QStringLiteral("Görsel seçilemedi: dosya okunamadı.")},
        {good, {}},
    };
    // Each refused pick shows its reason and leaves nothing picked; the good file, tried last, is
    // accepted.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        pickPath = c.path;
        view->pickButton()->click();
        if (c.message.isEmpty()) {
            EXPECT_EQ(view->pickedPath(), good);
            EXPECT_FALSE(view->pickedRow()->isHidden());
        } else {
            EXPECT_EQ(barText(), c.message);
            EXPECT_EQ(view->pickedPath(), QString());
        }
    }
    // Cancelling the dialog keeps the picked file; "İptal" forgets it.
    pickPath.clear();
    view->pickButton()->click();
    EXPECT_EQ(view->pickedPath(), good);
    view->forgetPickButton()->click();
    EXPECT_EQ(view->pickedPath(), QString());
    EXPECT_TRUE(view->pickedRow()->isHidden());
    // Forgetting the file also removes the picture from the preview.
    EXPECT_FALSE(view->previewVisual()->showsPicture());
}

TEST_F(StorefrontScreensTest, UpdatingADeletedItemFailsAndKeepsTheForm)
{
    fill(QStringLiteral("Unvan"), QStringLiteral("40"), QStringLiteral("d"));
    chooseType(QStringLiteral("title"));
    save();
    ASSERT_TRUE(waitFor([this] { return view->model()->rowCount() == 1; }));
    const QString id = view->model()->idAt(0);
    // Edit mode is entered before the delete, so the form still holds the deleted item's id.
    cardOf(id)->editButton()->click();
    cardOf(id)->deleteButton()->click();
    auto question = ui::ModalSheet::topmost<ui::ConfirmSheet>(view);
    ASSERT_NE(question, nullptr);
    question->answer(true);
    ASSERT_TRUE(waitFor([this] { return view->model()->rowCount() == 0; }));
    // Deleting the item being edited does not end edit mode.
    EXPECT_EQ(view->editingId(), id);
    view->nameField()->setText(QStringLiteral("Yeni"));
    save();
    // The update of the missing document fails with the general error prefix; the form keeps the
    // typed name, and no item is created.
    EXPECT_TRUE(barText().startsWith(QStringLiteral("Hata oluştu: ")));
    EXPECT_EQ(view->nameField()->text(), QStringLiteral("Yeni"));
    EXPECT_TRUE(storedItems().isEmpty());
}

TEST(StoreItemVisualTest, ItemsAreDrawnByTheirType)
{
    // Each case gives the item map, the text the visual draws, and a colour that must appear in
    // its pixels. Titles draw their first three letters upper-cased: Matematik gives MAT, Ab gives
    // AB, and izmir gives IZM with a plain I. Avatars draw their icon, or 📦 when it is missing,
    // and an empty image address counts as none.
    const struct
    {
        const char *name;
        Map item;
        QString text;  ///< the text drawn
        QColor colour; ///< a colour that must be drawn; invalid: none checked
    } cases[] = {
        {"new frame", {{"type", "frame"}, {"isLocalPreview", true}}, {}, QColor(0x21, 0x96, 0xF3)},
        {"fire frame", {{"type", "frame"}, {"id", "frame_fire"}}, {}, QColor(0xFF, 0x52, 0x52)},
        {"cyber frame", {{"type", "frame"}, {"id", "frame_cyber"}}, {}, QColor(0x7C, 0x4D, 0xFF)},
        {"new colour", {{"type", "color"}, {"id", "x1"}}, QStringLiteral("İSİM"), QColor(Qt::white)},
        {"gold colour",
         {{"type", "color"}, {"id", "color_gold"}},
         QStringLiteral("İSİM"),
         QColor(0xFF, 0xC1, 0x07)},
        {"short title",
         {{"type", "title"}, {"name", "Ab"}},
         QStringLiteral("AB"),
         QColor(0xFF, 0xC1, 0x07)},
        {"long title", {{"type", "title"}, {"name", "Matematik"}}, QStringLiteral("MAT"), {}},
        {"dotted i", {{"type", "title"}, {"name", "izmir"}}, QStringLiteral("IZM"), {}},
        {"avatar", {{"type", "avatar"}, {"icon", "🦊"}}, QStringLiteral("🦊"), {}},
        {"avatar without icon", {{"type", "avatar"}}, QStringLiteral("📦"), {}},
        {"empty address", {{"type", "avatar"}, {"imageUrl", ""}}, QStringLiteral("📦"), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StoreItemVisual visual(60, 80);
        visual.setItem(c.item);
        // None of these items has a loadable picture, so the visual draws its own shapes and text.
        EXPECT_FALSE(visual.showsPicture());
        EXPECT_EQ(visual.drawnText(), c.text);
        if (!c.colour.isValid())
            continue;
        const QImage image = visual.grab().toImage();
        // A pixel counts as close when its red, green and blue differences add up to less than 12,
        // which lets blended pixels count; more than 10 such pixels must appear.
        int close = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor p = image.pixelColor(x, y);
                close += qAbs(p.red() - c.colour.red()) + qAbs(p.green() - c.colour.green())
                             + qAbs(p.blue() - c.colour.blue())
                         < 12;
            }
        }
        EXPECT_GT(close, 10);
    }
}

TEST(StoreItemVisualTest, AnAddressThatCannotBeLoadedShowsTheBrokenMark)
{
    HttpStub stub;
    ASSERT_TRUE(stub.listen());
    // Answers 404, so loading the picture fails over a real connection.
    stub.route("/missing.png", [](const HttpStub::Request &) {
        return HttpStub::Reply{404, "yok", "text/plain"};
    });
    StoreItemVisual visual(60, 80);
    visual.setItem({{"type", "frame"},
                    {"imageUrl", stub.baseUrl().toString() + QStringLiteral("/missing.png")}});
    // The load finishes asynchronously, so the broken state is waited for.
    ASSERT_TRUE(waitFor([&] { return visual.showsBrokenPicture(); }));
    // A broken picture draws no text, even for a frame.
    EXPECT_EQ(visual.drawnText(), QString());
    const QImage image = visual.grab().toImage();
    int red = 0;
    // Counts exact matches of the broken mark's red; more than 20 such pixels are needed.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += image.pixelColor(x, y).rgb() == QColor(0xF4, 0x43, 0x36).rgb();
    EXPECT_GT(red, 20);
}
