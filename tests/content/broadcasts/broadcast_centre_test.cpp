/*
 * Drives the broadcast centre's AnnouncementView through its form the way a user would, then
 * checks what reached the temporary embedded store and what push requests reached a local HTTP
 * stub. SetUp starts the stub, writes the settings the view reads, and swaps in a GatedBackend so
 * writes can be made to fail on demand. A test must call open() before using any helper that reads
 * `view`. Pushes arrive asynchronously, and a push from an earlier test may reach a reused port,
 * so checks filter pushes by their own body text. Before asserting that something was not pushed,
 * a test sends a marker, which shows that earlier pushes have been delivered.
 */
#include "app/content/broadcasts/announcement_view.h"
#include "app/content/broadcasts/broadcast_entry_card.h"
#include "app/content/broadcasts/broadcast_notice_tile.h"
#include "app/content/broadcasts/broadcast_template.h"
#include "tests/content/gated_backend.h"
#include "tests/stubs/dropdown_steps.h"
#include "tests/stubs/embedded_store_test.h"
#include "tests/stubs/run_task.h"
#include "tests/stubs/wheel_steps.h"

#include "app/services/error_text.h"
#include "app/services/fcm_service.h"
#include "app/ui/admin_dropdown.h"
#include "app/ui/admin_primary_button.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_list_model.h"
#include "app/ui/transient_message_bar.h"
#include "app/ui/wheel_guard.h"
#include "platform/firestore/firestore.h"
#include "tests/stubs/http_stub.h"
#include "tests/stubs/push_stub_setup.h"
#include "tests/stubs/test_key_pair.h"
#include "tests/stubs/test_settings.h"
#include "tests/stubs/wait_for.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace veltora;
using content::AnnouncementView;
using content::BroadcastEntryCard;
using firestore::Map;
using firestore::Value;
using test::HttpStub;

namespace {

using veltora::test::waitFor;

using veltora::test::choose;
using veltora::test::run;

// Compares only red, green and blue, ignoring alpha, and allows each channel to differ by less
// than 12. For example, (239,68,68) against (240,70,72) differs by 1, 2 and 4, so it counts as
// near. Colours are read from grabbed widget images, so they need not match exactly.
bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12
           && qAbs(a.blue() - b.blue()) < 12;
}

/// The broadcast centre in a window on a temporary embedded store, with push going to a
/// local stub.
class BroadcastCentreTest : public test::EmbeddedStoreTest
{
protected:
    // The base store is set up first. If that failed fatally there is no store to test against, so
    // the stub is not started.
    void SetUp() override
    {
        EmbeddedStoreTest::SetUp();
        if (HasFatalFailure())
            return;

        // The handler captures `this` and reads sendStatus each time a request arrives, so a test
        // that changes sendStatus before sending changes the reply.
        ASSERT_TRUE(startPushStub(pushStub, keys, settings, [this](const HttpStub::Request &) {
            return HttpStub::Reply{sendStatus, R"({"name":"projects/demo-project/messages/1"})"};
        }));
        // The view copies this value into each push's data as click_action, and the tests expect
        // it there.
        settings.set(QStringLiteral("fcm/clickAction"), QStringLiteral("OPEN_APP"));
        // Template 0 copies this address into its link, and TemplatesFillTheFormWithoutSending
        // checks for it.
        settings.set(QStringLiteral("web/candidatePortalUrl"),
                     QStringLiteral("https://portal.example.test/ais"));
        // The FCM service's static token cache is cleared on both entry and exit, so no test
        // starts with a token left over from another test's keys or stub.
        services::FcmService::resetTokenCache();
    }

    void TearDown() override
    {
        services::FcmService::resetTokenCache();
        EmbeddedStoreTest::TearDown();
    }

    // The base class takes ownership of the returned backend. `backend` keeps a raw pointer that
    // stays usable while the store lives, so a test can set `error` and `failingCommits` on it.
    std::unique_ptr<firestore::FirestoreBackend> makeBackend(const QString &path) override
    {
        auto gated = std::make_unique<test::GatedBackend>(path);
        backend = gated.get();
        return gated;
    }

    // The window from newWindow() parents the view, so the window owns it. `view` stays null until
    // this runs.
    AnnouncementView *open()
    {
        auto layout = newWindow();
        view = new AnnouncementView(window.get());
        layout->addWidget(view);
        window->show();
        return view;
    }

    // Blocks until the query finishes and returns every document in the collection. Tests call
    // first() only where a single document was stored.
    QList<firestore::DocumentSnapshot> stored(const QString &collection)
    {
        return run(db->collection(collection).get()).docs();
    }

    // Collects every recorded request whose path matches "/v1/", including requests from earlier
    // tests, and takes each JSON body's "message" object. A body that is not a JSON object yields
    // an empty object.
    QList<QJsonObject> pushes() const
    {
        QList<QJsonObject> messages;
        for (const HttpStub::Request &request : pushStub.requests("/v1/"))
            messages.append(
                QJsonDocument::fromJson(request.body).object().value("message").toObject());
        return messages;
    }

    /// The pushes whose body is `body`. A push that an earlier test started may reach
    /// this test's stub when the port is reused, so tests look only at their own bodies.
    QList<QJsonObject> pushesWith(const QString &body) const
    {
        QList<QJsonObject> mine;
        for (const QJsonObject &push : pushes()) {
            if (push.value("notification").toObject().value("body").toString() == body)
                mine.append(push);
        }
        return mine;
    }

    /// Whether a push of this title was sent.
    bool pushedTitle(const QString &title) const
    {
        // Searches every recorded push, so a match can also come from another test. The tests use
        // this only to assert that a title is absent.
        const QList<QJsonObject> all = pushes();
        return std::any_of(all.cbegin(), all.cend(), [&](const QJsonObject &push) {
            return push.value("notification").toObject().value("title").toString() == title;
        });
    }

    // An empty string means no message bar is shown for the view, which lets tests assert that
    // nothing was reported.
    QString barText() const
    {
        ui::TransientMessageBar *bar = ui::TransientMessageBar::current(view);
        return bar ? bar->text() : QString();
    }

    /// The colour the shown message bar is painted in, read beside its text.
    QColor barPixel() const
    {
        // Samples the point 6 pixels from the left at half the height, for example (6,20) on a bar
        // 40 pixels tall. Returns an invalid QColor when no bar is shown.
        ui::TransientMessageBar *bar = ui::TransientMessageBar::current(view);
        if (!bar)
            return QColor();
        const QImage image = bar->grab().toImage();
        return image.pixelColor(6, image.height() / 2);
    }

    /// Fills the form and presses the send button; answers when the sending has ended.
    bool send(const QString &kind, const QString &title, const QString &message,
              const QString &linkUrl = QString())
    {
        // The kind is chosen first, because the choice of kind can change what the form stores.
        choose(view->kindMenu(), kind);
        view->titleField()->setText(title);
        view->messageField()->setText(message);
        // The button text gets a fixed label only when a link address is given, so a send without
        // a link leaves both link fields empty.
        view->linkTextField()->setText(linkUrl.isEmpty() ? QString() : QStringLiteral("Aç"));
        view->linkUrlField()->setText(linkUrl);
        QTest::mouseClick(view->sendButton(), Qt::LeftButton);
        // Returns false only if the view is still sending when waitFor gives up. A form the view
        // rejects without sending still returns true.
        return waitFor([&] { return !view->isSending(); });
    }

    /// A home announcement sent as a marker: when it is stored and pushed, everything
    /// started before it has been delivered.
    void sendMarker(const QString &text)
    {
        // Waits for exactly one push with this body. Because it is sent last, its arrival implies
        // that any push started earlier has also arrived.
        ASSERT_TRUE(send(QStringLiteral("home"), QStringLiteral("marker"), text));
        ASSERT_TRUE(waitFor([&] { return pushesWith(text).size() == 1; }));
    }

    test::TestSettings settings;
    test::TestKeyPair keys;
    HttpStub pushStub;
    // HTTP status the push stub answers with. It is read per request, so setting it before sending
    // is enough.
    int sendStatus = 200;
    AnnouncementView *view = nullptr;
    // Set in makeBackend and owned by the store.
    test::GatedBackend *backend = nullptr;
};

TEST_F(BroadcastCentreTest, EachKindIsStoredAndPushedToTheAnnouncementsTopic)
{
    // One row per send. Titles for urgent and staff kinds are stored upper-cased, and an empty
    // title is replaced by the kind's default. For example, "dikkat edin" is stored as "DIKKAT
    // EDIN" with a dotless I, while the default title carries a dotted İ.
    const struct
    {
        QString kind;
        QString title;
        QString collection;
        QString storedTitle;
        QString pushTitle; ///< empty: no push
        QString type;
        QString channel;
    } cases[] = {
        {"home", "Deneme sınavı", "announcements", "Deneme sınavı", "Deneme sınavı", "announcement",
         "announcements_channel"},
        {"home", "", "announcements", "", "Yeni Duyuru 📢", "announcement", "announcements_channel"},
        {"urgent", "dikkat edin", "urgent_alerts", "DIKKAT EDIN", "🚨 dikkat edin", "urgent_alert",
         "announcements_channel"},
        {"urgent", "", "urgent_alerts", "DİKKAT", "🚨 ACİL DUYURU", "urgent_alert",
         "announcements_channel"},
        {"admin", "ekip toplantısı", "admin_announcements", "EKIP TOPLANTISI", "", "", ""},
        {"admin", "", "admin_announcements", "EKİP BİLGİSİ", "", "", ""},
        {"chat", "Sohbet kuralları", "public_chat", "Sohbet kuralları", "Sohbet kuralları",
         "chat_message", "chat_channel_v4"},
        {"chat", "", "public_chat", "DUYURU", "Yönetim Sohbet Duyurusu 📢", "chat_message",
         "chat_channel_v4"},
    };
    open();
    int expectedPushes = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind.toStdString() + " / " + c.title.toStdString());
        // Each collection receives two sends, so the count before the send lets each case demand
        // exactly one new document.
        const int before = int(stored(c.collection).size());
        // Kind plus title makes each message unique, for example "Mesaj 🎯 urgent" for the untitled
        // urgent case, so the stored document and the push are found by their text.
        const QString message = QStringLiteral("Mesaj 🎯 ") + c.kind + c.title;
        ASSERT_TRUE(send(c.kind, c.title, message));
        const QList<firestore::DocumentSnapshot> docs = stored(c.collection);
        ASSERT_EQ(docs.size(), before + 1);
        const auto doc = std::find_if(docs.cbegin(), docs.cend(), [&](const auto &d) {
            return d.get("text").toString() == message;
        });
        ASSERT_NE(doc, docs.cend());
        EXPECT_EQ(doc->get("title").toString(), c.storedTitle);
        EXPECT_EQ(doc->get("createdAt").type(), Value::Type::Timestamp);
        EXPECT_EQ(barText(), QStringLiteral("Yayın başarıyla gönderildi! 🚀"));
        // The form is emptied; the menus keep their values.
        EXPECT_TRUE(view->titleField()->text().isEmpty());
        EXPECT_TRUE(view->messageField()->text().isEmpty());
        EXPECT_EQ(view->form().kind, c.kind);

        // Staff announcements are only stored, so the push checks are skipped for them.
        if (c.pushTitle.isEmpty())
            continue;
        ++expectedPushes;
        // The push is sent after the store write and arrives asynchronously, so the test polls
        // until its single push appears.
        ASSERT_TRUE(waitFor([&] { return pushesWith(message).size() == 1; }));
        const QJsonObject push = pushesWith(message).first();
        EXPECT_EQ(push.value("topic").toString(), QStringLiteral("announcements"));
        EXPECT_EQ(push.value("notification").toObject().value("title").toString(), c.pushTitle);
        EXPECT_EQ(push.value("notification").toObject().value("body").toString(), message);
        EXPECT_EQ(push.value("data").toObject().value("type").toString(), c.type);
        EXPECT_EQ(push.value("data").toObject().value("click_action").toString(),
                  QStringLiteral("OPEN_APP"));
        EXPECT_EQ(push.value("android")
                      .toObject()
                      .value("notification")
                      .toObject()
                      .value("channel_id")
                      .toString(),
                  c.channel);
    }
    // The staff announcements were not pushed: every push matched a pushing kind above.
    sendMarker(QStringLiteral("son"));
    // The marker arrived after every earlier push, so a staff push, had one been sent, would
    // already be recorded here.
    EXPECT_FALSE(pushedTitle(QStringLiteral("ekip toplantısı")));
    EXPECT_FALSE(pushedTitle(QStringLiteral("EKİP BİLGİSİ")));
    // This body comes from the untitled staff case, whose message is the prefix plus "admin" and
    // an empty title.
    EXPECT_TRUE(pushesWith(QStringLiteral("Mesaj 🎯 admin")).isEmpty());
    EXPECT_TRUE(pushesWith(QStringLiteral("Mesaj 🎯 adminekip toplantısı")).isEmpty());
}

TEST_F(BroadcastCentreTest, TheWheelOverTheKindNeverSwitchesIt)
{
    // The guard is installed on the application before the view is created, and wheel turns of -1,
    // -1, 1 and 3 notches are then sent to the kind's combo box.
    ui::WheelGuard::install(*qApp);
    open();
    ui::AdminDropdown *kind = view->kindMenu();
    const std::optional<QString> before = kind->value();
    ASSERT_TRUE(before.has_value());
    for (int notches : {-1, -1, 1, 3})
        test::turnWheel(kind->comboBox(), notches);
    EXPECT_EQ(kind->value(), before);
    // The combo box's own current data is checked as well as the dropdown's value, so a change
    // that reached only the combo box would also be caught.
    EXPECT_EQ(kind->comboBox()->currentData().toString(), *before);
}

TEST_F(BroadcastCentreTest, StoredDocumentsCarryExactlyTheirKindsFields)
{
    open();
    // Target, kind and colour are chosen before any send. The checks below show that all three
    // survive four sends, and that a colour chosen under "urgent" carries over to later kinds.
    choose(view->targetMenu(), QStringLiteral("kpss_lisans"));
    choose(view->kindMenu(), QStringLiteral("urgent"));
    choose(view->colorMenu(), QStringLiteral("blue"));
    ASSERT_TRUE(send(QStringLiteral("urgent"), QStringLiteral("Uyarı"), QStringLiteral("u"),
                     QStringLiteral("https://veltora.example/a")));
    ASSERT_TRUE(send(QStringLiteral("chat"), QStringLiteral("Sohbet"), QStringLiteral("c")));
    // A staff announcement sent with a link stores no link fields, as the key list below shows.
    ASSERT_TRUE(send(QStringLiteral("admin"), QStringLiteral("Ekip"), QStringLiteral("a"),
                     QStringLiteral("https://veltora.example/b")));
    choose(view->kindMenu(), QStringLiteral("home"));
    choose(view->expiryMenu(), QStringLiteral("168"));
    // The two times bracket the send, so expiresAt must lie between before + 168 h and after + 168
    // h, that is before + 604800 s and after + 604800 s.
    const QDateTime before = QDateTime::currentDateTime();
    // This single send checks three things: an empty title, a message of only spaces (stored
    // unchanged), and a plain http link, which is accepted.
    ASSERT_TRUE(send(QStringLiteral("home"), QString(), QStringLiteral("   "),
                     QStringLiteral("http://veltora.example/c")));
    const QDateTime after = QDateTime::currentDateTime();

    // Each collection received exactly one document in this test, so first() is the one just sent.
    const Map urgent = stored("urgent_alerts").first().data();
    EXPECT_EQ(QStringList(urgent.keys()),
              (QStringList{"active", "color", "createdAt", "createdBy", "linkText", "linkUrl",
                           "target", "text", "title"}));
    EXPECT_EQ(urgent.value("color").toString(), "blue");
    EXPECT_EQ(urgent.value("target").toString(), "kpss_lisans");
    EXPECT_EQ(urgent.value("linkUrl").toString(), "https://veltora.example/a");
    EXPECT_EQ(urgent.value("createdBy").toString(), "Yönetim");
    EXPECT_TRUE(urgent.value("active").toBool());

    // A chat announcement stores a fixed role and display name and no link fields, even though the
    // form still holds link values.
    const Map chat = stored("public_chat").first().data();
    EXPECT_EQ(QStringList(chat.keys()),
              (QStringList{"createdAt", "displayName", "isAnnouncement", "role", "text", "title"}));
    EXPECT_EQ(chat.value("role").toString(), "yonetici");
    EXPECT_EQ(chat.value("displayName").toString(), "Yönetim Duyurusu");

    const Map staff = stored("admin_announcements").first().data();
    EXPECT_EQ(QStringList(staff.keys()),
              (QStringList{"active", "author", "color", "createdAt", "isPinned", "text", "title"}));
    EXPECT_EQ(staff.value("color").toString(), "blue"); // chosen while "urgent" was selected
    EXPECT_EQ(staff.value("author").toString(), "Baş Yönetici");

    const Map home = stored("announcements").first().data();
    EXPECT_EQ(QStringList(home.keys()),
              (QStringList{"author", "createdAt", "expiresAt", "linkText", "linkUrl", "status",
                           "target", "text", "title"}));
    EXPECT_EQ(home.value("text").toString(), "   "); // spaces are sent unchanged
    EXPECT_EQ(home.value("status").toString(), "approved");
    EXPECT_EQ(home.value("author").toString(), "Yönetim");
    const qint64 expiry = home.value("expiresAt").toTimestamp().toMillisecondsSinceEpoch();
    EXPECT_GE(expiry, before.addSecs(168 * 3600).toMSecsSinceEpoch());
    EXPECT_LE(expiry, after.addSecs(168 * 3600).toMSecsSinceEpoch());
    // The menus kept their values through four sends.
    EXPECT_EQ(view->form().target, "kpss_lisans");
    EXPECT_EQ(view->form().color, "blue");
    EXPECT_EQ(view->form().expiryHours, 168);
}

TEST_F(BroadcastCentreTest, TheFormShowsItsLabelsAsWritten)
{
    open();
    // Each pair holds the label the widget shows and the text it is expected to show.
    const QList<QPair<QString, QString>> shown{
        {view->kindMenu()->labelText(), QStringLiteral("Yayın Türü")},
        {view->titleField()->labelText(), QStringLiteral("Başlık (Opsiyonel)")},
        {view->colorMenu()->labelText(), QStringLiteral("Renk")},
        {view->expiryMenu()->labelText(), QStringLiteral("Süre")},
        {view->targetMenu()->labelText(), QStringLiteral("Hedef")},
        {view->messageField()->labelText(), QStringLiteral("Mesaj İçeriği...")},
        {view->linkTextField()->labelText(), QStringLiteral("Buton Metni")},
        {view->linkUrlField()->labelText(), QStringLiteral("Link (https://...)")},
    };
    for (const auto &[label, written] : shown)
        EXPECT_EQ(label, written);
}

TEST_F(BroadcastCentreTest, EmptyMessageSendsNothing)
{
    open();
    // With an empty message nothing is stored and no bar appears, and the typed title stays in the
    // field.
    ASSERT_TRUE(send(QStringLiteral("urgent"), QStringLiteral("Boş"), QString()));
    EXPECT_EQ(view->titleField()->text(), QStringLiteral("Boş"));
    EXPECT_TRUE(barText().isEmpty());
    // The marker makes sure that a push from the empty send, had one started, would have arrived
    // before the absence checks below.
    sendMarker(QStringLiteral("işaret"));
    EXPECT_TRUE(stored("urgent_alerts").isEmpty());
    EXPECT_FALSE(pushedTitle(QStringLiteral("🚨 Boş")));
}

TEST_F(BroadcastCentreTest, LinkAddressMustBeHttpOrHttpsWithAHost)
{
    // Only home and urgent broadcasts keep a link, so the address is validated only for them. A
    // leading space, a missing host, or any scheme other than http or https is rejected, while
    // upper-case scheme and host pass.
    const struct
    {
        QString kind;
        QString link;
        bool accepted;
    } cases[] = {
        {"home", "javascript:alert(1)", false},
        {"home", "file:///etc/passwd", false},
        {"urgent", "data:text/html,<b>x</b>", false},
        {"home", "www.veltora.example", false},
        {"home", "https://", false},
        {"urgent", "ftp://veltora.example/x", false},
        {"home", " https://veltora.example", false},
        {"home", "https://veltora.example/a?b=1#c", true},
        {"urgent", "HTTP://Veltora.Example", true},
        {"admin", "javascript:alert(1)", true}, // a staff announcement stores no link
    };
    open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        // Picks the collection for each kind from the table. Every other kind maps to the staff
        // collection.
        const QString collection = c.kind == "home"     ? "announcements"
                                   : c.kind == "urgent" ? "urgent_alerts"
                                                        : "admin_announcements";
        const int before = int(stored(collection).size());
        ASSERT_TRUE(send(c.kind, QStringLiteral("Link"), QStringLiteral("mesaj"), c.link));
        if (c.accepted) {
            EXPECT_EQ(stored(collection).size(), before + 1);
            continue;
        }
        // On rejection the view shows its link message, leaves the link and message fields as
        // typed, and stores nothing.
        EXPECT_EQ(barText(), QStringLiteral("Link yalnızca http:// veya https:// ile başlayan, "
                                            "alan adı olan bir adres olabilir."));
        EXPECT_EQ(view->linkUrlField()->text(), c.link);
        EXPECT_EQ(view->messageField()->text(), QStringLiteral("mesaj"));
        EXPECT_EQ(stored(collection).size(), before);
    }
}

TEST_F(BroadcastCentreTest, LongTextWithEmojiIsStoredAndPushedWhole)
{
    open();
    QString text;
    // The 23-unit phrase is repeated 218 times, giving 5014 UTF-16 units. Truncating to 5000 keeps
    // 217 whole phrases plus "Sınav 🚀 " (9 units), so the cut falls after the emoji's surrogate
    // pair.
    while (text.size() < 5000)
        text += QStringLiteral("Sınav 🚀 başarı ğüşiöç ");
    text.truncate(5000);
    ASSERT_TRUE(send(QStringLiteral("urgent"), QStringLiteral("Uzun 🎯"), text));
    ASSERT_TRUE(waitFor([&] { return pushesWith(text).size() == 1; }));
    EXPECT_EQ(stored("urgent_alerts").first().get("text").toString(), text);
    // The urgent title is upper-cased with the emoji kept, while the push title keeps the typed
    // case behind the alarm prefix.
    EXPECT_EQ(stored("urgent_alerts").first().get("title").toString(), QStringLiteral("UZUN 🎯"));
    EXPECT_EQ(pushesWith(text).first().value("notification").toObject().value("title").toString(),
              QStringLiteral("🚨 Uzun 🎯"));
}

TEST_F(BroadcastCentreTest, FailedPushNeitherUndoesNorHidesTheBroadcast)
{
    // Set before open so that the stub answers the push with 500.
    sendStatus = 500;
    open();
    ASSERT_TRUE(send(QStringLiteral("home"), QStringLiteral("Duyuru"), QStringLiteral("metin")));
    // Success is reported even though the push later fails, and the stored document remains.
    EXPECT_EQ(barText(), QStringLiteral("Yayın başarıyla gönderildi! 🚀"));
    ASSERT_TRUE(waitFor([&] { return pushesWith(QStringLiteral("metin")).size() == 1; }));
    EXPECT_EQ(stored("announcements").size(), 1);
}

TEST_F(BroadcastCentreTest, FailedWriteKeepsTheFormAndSendsNoPush)
{
    open();
    // Without a database every write fails.
    firestore::Firestore::setInstance(nullptr);
    ASSERT_TRUE(send(QStringLiteral("urgent"), QStringLiteral("Büyük"), QStringLiteral("metin")));
    firestore::Firestore::setInstance(db.get());
    EXPECT_NE(barText(), QStringLiteral("Yayın başarıyla gönderildi! 🚀"));
    EXPECT_FALSE(barText().isEmpty());
    EXPECT_EQ(view->titleField()->text(), QStringLiteral("Büyük"));
    EXPECT_EQ(view->messageField()->text(), QStringLiteral("metin"));
    // The button is back to its idle label, so a failed write does not leave the view stuck in the
    // sending state.
    EXPECT_EQ(view->sendButton()->text(), QStringLiteral("YAYINI BAŞLAT"));
    sendMarker(QStringLiteral("işaret"));
    EXPECT_TRUE(stored("urgent_alerts").isEmpty());
    EXPECT_FALSE(pushedTitle(QStringLiteral("🚨 Büyük")));
}

// A store that refuses the write (held by another program, say) is told in red with its
// text, for every kind, and the form stays as typed.
TEST_F(BroadcastCentreTest, RefusedWriteIsToldInRed)
{
    open();
    // Each write that the backend is told to fail raises this exception.
    backend->error = firestore::FirestoreException(QStringLiteral("unavailable"),
                                                   QStringLiteral(
                                                       "Veri dosyası başka bir program tarafından "
                                                       "kullanılıyor."));
    // The expected text is built through the same ErrorText and writeFailedText helpers, so the
    // check follows their wording.
    const QString expected = ui::TransientMessageBar::writeFailedText(
        services::ErrorText::of(backend->error));
    for (const QString kind : {"home", "urgent", "chat", "admin"}) {
        // Only the collection for the current kind is made to fail, using the composer's own
        // kind-to-collection mapping.
        backend->failingCommits = {content::BroadcastComposer::collectionOf(kind)};
        ASSERT_TRUE(send(kind, QStringLiteral("Başlık ") + kind, QStringLiteral("metin")));
        ASSERT_TRUE(waitFor([&] {
            ui::TransientMessageBar *bar = ui::TransientMessageBar::current(view);
            return bar && bar->isVisible();
        })) << kind.toStdString();
        EXPECT_EQ(barText(), expected) << kind.toStdString();
        // The colour is compared exactly with the error colour, not with near().
        EXPECT_EQ(barPixel(), ui::TransientMessageBar::color(ui::TransientMessageBar::Kind::Error))
            << kind.toStdString();
        EXPECT_EQ(view->titleField()->text(), QStringLiteral("Başlık ") + kind);
        EXPECT_EQ(view->messageField()->text(), QStringLiteral("metin"));
        // Hiding the bar means the next kind's wait only succeeds once a new bar is shown.
        ui::TransientMessageBar::current(view)->hide();
    }
}

TEST_F(BroadcastCentreTest, TemplatesFillTheFormWithoutSending)
{
    open();
    // The expiry and the stale button text are set before any template, to show which fields a
    // template overwrites.
    choose(view->expiryMenu(), QStringLiteral("72"));
    view->linkTextField()->setText(QStringLiteral("eski"));
    const QList<content::BroadcastTemplate> templates = content::BroadcastTemplate::all();
    ASSERT_EQ(templates.size(), 6);

    // This template sets kind, colour and title and clears both link fields, but leaves the expiry
    // at 72.
    QTest::mouseClick(view->templateChip(5), Qt::LeftButton); // planned maintenance
    content::BroadcastForm form = view->form();
    EXPECT_EQ(form.kind, "urgent");
    EXPECT_EQ(form.color, "blue");
    EXPECT_EQ(form.title, QStringLiteral("Planlı Sistem Bakım Bildirimi ⚙️"));
    EXPECT_TRUE(form.linkText.isEmpty());
    EXPECT_TRUE(form.linkUrl.isEmpty());
    EXPECT_EQ(form.expiryHours, 72);
    EXPECT_EQ(view->kindMenu()->value(), QStringLiteral("urgent"));
    EXPECT_EQ(barText(),
              QStringLiteral("⚙️ Planlı Sistem Bakımı şablonu başarıyla yüklendi! ⚡"));

    QTest::mouseClick(view->templateChip(0), Qt::LeftButton); // admission documents
    form = view->form();
    EXPECT_EQ(form.kind, "home");
    EXPECT_EQ(form.color, "blue"); // a template without a colour keeps it
    // The link comes from the portal setting written in SetUp.
    EXPECT_EQ(form.linkUrl, QStringLiteral("https://portal.example.test/ais"));

    // A flash-alert template's colour reaches a staff announcement sent after it.
    QTest::mouseClick(view->templateChip(3), Qt::LeftButton);
    // The kind is switched to admin before sending, so only a staff announcement is stored. The
    // test checks that it takes the amber colour from template 3 and that clicking the template
    // itself stored nothing.
    ASSERT_TRUE(send(QStringLiteral("admin"), QStringLiteral("Ekip"), QStringLiteral("not")));
    EXPECT_EQ(stored("admin_announcements").first().get("color").toString(), "amber");
    EXPECT_TRUE(stored("urgent_alerts").isEmpty());
}

TEST_F(BroadcastCentreTest, LiveListsShowExtendAndRemoveBroadcasts)
{
    const QDateTime now = QDateTime::currentDateTime();
    const auto at = [](const QDateTime &t) {
        return firestore::Timestamp::fromDateTime(t);
    };
    // The documents are written directly before the view opens: two announcements expiring 1 h and
    // 2 h ahead, one that expired 2 h ago, one active alert and one inactive alert.
    const QString titled = run(db->collection("announcements")
                                   .add({{"title", "<b>Duyuru</b>"},
                                         {"text", "metin"},
                                         {"expiresAt", at(now.addSecs(3600))}}))
                               .id();
    const QString untitled = run(db->collection("announcements")
                                     .add({{"text", "başlıksız"},
                                           {"expiresAt", at(now.addSecs(7200))}}))
                                 .id();
    const QString past = run(db->collection("announcements")
                                 .add({{"title", "eski"}, {"expiresAt", at(now.addSecs(-7200))}}))
                             .id();
    const QString alert = run(db->collection("urgent_alerts")
                                  .add({{"title", "UYARI"}, {"text", "u"}, {"active", true}}))
                              .id();
    run(db->collection("urgent_alerts").add({{"title", "KAPALI"}, {"active", false}}));
    open();
    // Two announcement rows and one alert row show that the expired announcement and the inactive
    // alert are left out of the lists.
    ASSERT_TRUE(waitFor([&] {
        return view->announcements()->rowCount() == 2 && view->urgentAlerts()->rowCount() == 1;
    }));
    // Cards are laid out before the lookup. The row comes from the document id, and the cast
    // assumes that every card in these lists is a BroadcastEntryCard.
    const auto cardOf = [](ui::CardListView *list, const QString &id) {
        list->layoutCards();
        return static_cast<BroadcastEntryCard *>(list->cardAt(list->model()->rowOf(id)));
    };
    BroadcastEntryCard *card = cardOf(view->announcementList(), titled);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->titleLabel()->text(), QStringLiteral("<b>Duyuru</b>"));
    // With plain text format the markup in the title is shown literally rather than rendered.
    EXPECT_EQ(card->titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(card->timeLabel()->text(), now.addSecs(3600).toString("HH:mm"));
    EXPECT_EQ(cardOf(view->announcementList(), untitled)->titleLabel()->text(),
              QStringLiteral("BAŞLIKSIZ"));
    // Urgent alert cards have no extend button.
    EXPECT_EQ(cardOf(view->urgentAlertList(), alert)->extendButton(), nullptr);

    // Extending adds a day to the stored expiry, twice in a row and for a past one too.
    const auto expiryOf = [&](const QString &id) {
        // Reads the stored expiry in whole seconds.
        return run(db->doc("announcements/" + id).get()).get("expiresAt").toTimestamp().seconds;
    };
    const qint64 first = expiryOf(titled);
    QTest::mouseClick(card->extendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return expiryOf(titled) == first + 24 * 3600; }));
    // The card is looked up again for the second click rather than reusing `card`, so the click
    // lands on whatever card the list now shows for the row.
    QTest::mouseClick(cardOf(view->announcementList(), titled)->extendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return expiryOf(titled) == first + 48 * 3600; }));
    const qint64 pastExpiry = expiryOf(past);
    // The expired announcement has no card, so extendTime is called directly. It adds a day to the
    // stored expiry, not to the current time: 2 h ago becomes 22 h ahead.
    view->extendTime(past);
    ASSERT_TRUE(waitFor([&] { return expiryOf(past) == pastExpiry + 24 * 3600; }));

    // Removing takes effect at once, with the same message for both lists.
    QTest::mouseClick(cardOf(view->urgentAlertList(), alert)->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return view->urgentAlerts()->rowCount() == 0; }));
    EXPECT_EQ(barText(), QStringLiteral("Duyuru kalıcı olarak silindi. 🗑️"));
    // Once the last alert is removed, the list shows its empty-state text.
    EXPECT_TRUE(view->urgentAlertList()->isEmptyShown());
    EXPECT_EQ(view->urgentAlertList()->shownEmptyText(),
              QStringLiteral("Bu kanalda aktif yayın yok."));
    QTest::mouseClick(cardOf(view->announcementList(), untitled)->deleteButton(), Qt::LeftButton);
    // The announcement is gone once its id no longer maps to a row, which rowOf reports as a
    // negative index.
    ASSERT_TRUE(waitFor([&] { return view->announcements()->rowOf(untitled) < 0; }));
    EXPECT_EQ(barText(), QStringLiteral("Duyuru kalıcı olarak silindi. 🗑️"));
}

TEST_F(BroadcastCentreTest, NoticeTileShowsTheNewestActiveStaffAnnouncement)
{
    open();
    content::BroadcastNoticeTile *tile = view->noticeTile();
    // Samples the point 8 pixels from the left at half the height of the tile's grabbed image,
    // where the accent is read.
    const auto accentPixel = [&] {
        const QImage image = tile->grab().toImage();
        return image.pixelColor(8, image.height() / 2);
    };
    // Waits until the tile is shown and laid out taller than 40 pixels, so the grab has real
    // content.
    ASSERT_TRUE(waitFor([&] { return view->isVisible() && tile->height() > 40; }));
    EXPECT_EQ(tile->titleLabel()->text(), QStringLiteral("ADMİN PANELİ"));
    // Line breaks in the placeholder text are replaced with spaces before comparing, so the check
    // does not depend on where the label breaks its lines.
    EXPECT_EQ(tile->textLabel()->text().replace(QLatin1Char('\n'), QLatin1Char(' ')),
              QStringLiteral("Şu an için yeni bir ekip duyurusu bulunmuyor."));
    EXPECT_TRUE(near(accentPixel(), QColor(0xF5, 0x9E, 0x0B)));

    // Never selected "urgent": the staff announcement carries the default red.
    ASSERT_TRUE(send(QStringLiteral("admin"), QStringLiteral("Toplantı"), QStringLiteral("Saat 3")));
    // The tile follows the store, so it shows the newest staff announcement, with its title
    // upper-cased, without any reload.
    ASSERT_TRUE(waitFor([&] { return tile->titleLabel()->text() == QStringLiteral("TOPLANTI"); }))
        << tile->titleLabel()->text().toStdString();
    EXPECT_EQ(tile->textLabel()->text(), QStringLiteral("Saat 3"));
    EXPECT_TRUE(near(accentPixel(), QColor(0xEF, 0x44, 0x44)));

    // Template 3 sets the colour that the next staff announcement stores, and the tile's accent
    // follows it.
    QTest::mouseClick(view->templateChip(3), Qt::LeftButton); // amber flash alert template
    ASSERT_TRUE(send(QStringLiteral("admin"), QStringLiteral("Yeni"), QStringLiteral("Sonra")));
    ASSERT_TRUE(waitFor([&] { return tile->titleLabel()->text() == QStringLiteral("YENI"); }));
    EXPECT_TRUE(near(accentPixel(), QColor(0xF5, 0x9E, 0x0B)));

    EXPECT_FALSE(tile->isExpanded());
    // Each click toggles the expanded state, starting from collapsed.
    QTest::mouseClick(tile, Qt::LeftButton);
    EXPECT_TRUE(tile->isExpanded());
    QTest::mouseClick(tile, Qt::LeftButton);
    EXPECT_FALSE(tile->isExpanded());
}

} // namespace
