/*
 * Drives the chat moderation screen in a real window on a temporary embedded store, with push
 * requests going to a local HTTP stub. Member messages are written straight into the "public_chat"
 * collection and must appear in the view live. Staff actions (delete, clear, send, the slow-mode
 * switch) are checked both in the store and on screen, and sends also in the requests the push
 * stub recorded. Each test opens the view through open(), finds a message's card through rowOf()
 * and reads the transient bar through barText(), while waitFor polls until the live list or a
 * write has caught up.
 */
#include "app/members/chat/chat_management_view.h"
#include "app/members/chat/chat_message_row.h"
#include "tests/stubs/embedded_store_test.h"
#include "tests/stubs/run_task.h"

#include "app/services/fcm_service.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_list_model.h"
#include "app/ui/transient_message_bar.h"
#include "platform/firestore/firestore.h"
#include "tests/stubs/http_stub.h"
#include "tests/stubs/push_stub_setup.h"
#include "tests/stubs/test_key_pair.h"
#include "tests/stubs/test_settings.h"
#include "tests/stubs/wait_for.h"

#include <QCoroTask>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace veltora;
using firestore::Map;
using members::ChatManagementView;
using members::ChatMessageRow;
using test::HttpStub;

namespace {

using veltora::test::waitFor;

using veltora::test::run;

/// The moderation screen in a window on a temporary embedded store, with push going to a
/// local stub that accepts every send.
class ChatModerationTest : public test::EmbeddedStoreTest
{
protected:
    void SetUp() override
    {
        EmbeddedStoreTest::SetUp();
        // A fatal failure in the base setup leaves no store, so the rest is skipped.
        if (HasFatalFailure())
            return;

        ASSERT_TRUE(startPushStub(pushStub, keys, settings));
        // The send test expects exactly this value as the push's data.click_action.
        settings.set(QStringLiteral("fcm/clickAction"), QStringLiteral("OPEN_APP"));
        // Cleared here and again in TearDown, so each test starts and ends with an empty token
        // cache.
        services::FcmService::resetTokenCache();
    }

    void TearDown() override
    {
        services::FcmService::resetTokenCache();
        EmbeddedStoreTest::TearDown();
    }

    // The default uid is the one the send test expects as the stored message's uid. An empty uid
    // opens the view signed out. The view is parented to the fixture's window.
    ChatManagementView *open(const QString &staffUid = QStringLiteral("staff-1"))
    {
        auto layout = newWindow();
        view = new ChatManagementView(staffUid, window.get());
        layout->addWidget(view);
        window->show();
        return view;
    }

    /// A message as the members' application writes it, at `seconds` after a fixed start.
    QString addMemberMessage(const QString &text, qint64 seconds,
                             const QString &name = QStringLiteral("Ayşe"),
                             const QString &role = QStringLiteral("user"))
    {
        // createdAt is a fixed start plus `seconds`, so a larger `seconds` means a newer message.
        // For example, seconds = 5 gives 5000 ms after the start.
        Map data{{"text", text},
                 {"createdAt", firestore::Timestamp::fromMillisecondsSinceEpoch(1'700'000'000'000
                                                                                + seconds * 1000)}};
        // A null name or role leaves the field out altogether, which is how the colour test gets
        // its "[Anonim]: " case. An empty but non-null string would still be written.
        if (!name.isNull())
            data.insert("displayName", name);
        if (!role.isNull())
            data.insert("role", role);
        return run(db->collection(QStringLiteral("public_chat")).add(data)).id();
    }

    int storedMessages() { return run(db->collection(QStringLiteral("public_chat")).get()).size(); }

    // Returns null when the model has no row for the id. Otherwise the list is scrolled to the row
    // and laid out first, because cardAt gives a card only for laid-out rows, as the
    // hundred-message test shows for row 0.
    ChatMessageRow *rowOf(const QString &id)
    {
        const int row = view->messages()->rowOf(id);
        if (row < 0)
            return nullptr;
        view->messageList()->scrollToRow(row);
        view->messageList()->layoutCards();
        return static_cast<ChatMessageRow *>(view->messageList()->cardAt(row));
    }

    QString barText() const
    {
        // When no bar is showing this yields an empty string, which the waits treat as "not yet".
        ui::TransientMessageBar *bar = ui::TransientMessageBar::current(view);
        return bar ? bar->text() : QString();
    }

    QList<QJsonObject> pushes() const
    {
        QList<QJsonObject> messages;
        // Only requests under "/v1/" count as pushes, and each yields the "message" object of its
        // JSON body.
        for (const HttpStub::Request &request : pushStub.requests("/v1/"))
            messages.append(
                QJsonDocument::fromJson(request.body).object().value("message").toObject());
        return messages;
    }

    test::TestSettings settings;
    test::TestKeyPair keys;
    HttpStub pushStub;
    ChatManagementView *view = nullptr;
};

TEST_F(ChatModerationTest, MemberMessageAppearsLiveAndStaffDeletesIt)
{
    open();
    // Waits for Ready first, so the message below arrives through the live listener rather than
    // with the first load.
    ASSERT_TRUE(
        waitFor([&] { return view->messages()->state() == ui::LiveListModel::State::Ready; }));
    const QString id = addMemberMessage(QStringLiteral("<b>Merhaba</b>"), 1);
    ASSERT_TRUE(waitFor([&] { return rowOf(id) != nullptr; }));
    ChatMessageRow *row = rowOf(id);
    EXPECT_EQ(row->nameLabel()->text(), QStringLiteral("[Ayşe]: "));
    // Markup in a member's text must be shown literally, never rendered, hence the plain-text
    // format.
    EXPECT_EQ(row->textLabel()->text(), QStringLiteral("<b>Merhaba</b>"));
    EXPECT_EQ(row->textLabel()->textFormat(), Qt::PlainText);

    // Deleting must remove both the row from the model and the document from the store.
    QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return view->messages()->rowOf(id) < 0; }));
    EXPECT_EQ(storedMessages(), 0);
}

TEST_F(ChatModerationTest, NamesAreRedForStaffAndBlueForMembers)
{
    const struct
    {
        QString name;
        QString role;
        QString shown;
        QColor color;
    } cases[] = {
        {QStringLiteral("YÖNETİCİ"), QStringLiteral("admin"), QStringLiteral("[YÖNETİCİ]: "),
         ChatMessageRow::staffColor()},
        {QStringLiteral("Yönetim Duyurusu"), QStringLiteral("yonetici"),
         QStringLiteral("[Yönetim Duyurusu]: "), ChatMessageRow::staffColor()},
        {QStringLiteral("Ali"), QStringLiteral("user"), QStringLiteral("[Ali]: "),
         ChatMessageRow::memberColor()},
        {QString(), QString(), QStringLiteral("[Anonim]: "), ChatMessageRow::memberColor()},
    };
    QStringList ids;
    // Messages are written before the view opens, so all four come with its first load.
    for (int i = 0; i < int(std::size(cases)); ++i)
        ids.append(addMemberMessage(QStringLiteral("m"), i, cases[i].name, cases[i].role));
    open();
    ASSERT_TRUE(waitFor([&] { return view->messages()->rowCount() == int(std::size(cases)); }));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        ChatMessageRow *row = rowOf(ids[i]);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->nameLabel()->text(), cases[i].shown);
        // The name's glyphs are drawn in the wanted hue: red-dominant or blue-dominant.
        const QImage picture = row->nameLabel()->grab().toImage();
        const bool wantRed = cases[i].color == ChatMessageRow::staffColor();
        int hits = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                // A staff pixel counts when red beats both green and blue by more than 80. A
                // member pixel counts when blue beats red by more than 80. More than ten such
                // pixels are needed.
                hits += wantRed ? (c.red() > c.blue() + 80 && c.red() > c.green() + 80)
                                : (c.blue() > c.red() + 80);
            }
        }
        EXPECT_GT(hits, 10) << cases[i].shown.toStdString();
    }
}

TEST_F(ChatModerationTest, ListsTheNewestHundredWithTheNewestLowestAndInView)
{
    // 105 messages from "mesaj 0", the oldest, to "mesaj 104". The list keeps the newest 100 with
    // the oldest at the top, so row 0 is "mesaj 5" and row 99 is "mesaj 104".
    for (int i = 0; i < 105; ++i)
        addMemberMessage(QStringLiteral("mesaj %1").arg(i), i);
    open();
    ASSERT_TRUE(waitFor([&] { return view->messages()->rowCount() == 100; }));
    EXPECT_EQ(view->messages()->snapshotAt(0).get("text").toString(), QStringLiteral("mesaj 5"));
    EXPECT_EQ(view->messages()->snapshotAt(99).get("text").toString(), QStringLiteral("mesaj 104"));
    // After layout only the bottom row has a card, which shows the view rests at the newest end.
    view->messageList()->layoutCards();
    EXPECT_NE(view->messageList()->cardAt(99), nullptr);
    EXPECT_EQ(view->messageList()->cardAt(0), nullptr);

    // A new message arrives at the bottom, which stays in view.
    addMemberMessage(QStringLiteral("mesaj 105"), 105);
    // The 106th message shifts the window by one, so row 99 becomes "mesaj 105" and the bottom
    // card must still be laid out.
    ASSERT_TRUE(waitFor([&] {
        return view->messages()->snapshotAt(99).get("text").toString()
               == QStringLiteral("mesaj 105");
    }));
    view->messageList()->layoutCards();
    EXPECT_NE(view->messageList()->cardAt(99), nullptr);
}

TEST_F(ChatModerationTest, ClearDeletesTheNewestFiftyOnly)
{
    const struct
    {
        int stored;
        int left;
    } cases[] = {{0, 0}, {3, 0}, {53, 3}};
    for (const auto &c : cases) {
        // Each case starts from an empty collection, so leftovers from the previous case cannot
        // change its count.
        for (const firestore::DocumentSnapshot &doc :
             run(db->collection(QStringLiteral("public_chat")).get()).docs())
            run(db->collection(QStringLiteral("public_chat")).doc(doc.id()).remove());
        for (int i = 0; i < c.stored; ++i)
            addMemberMessage(QStringLiteral("mesaj %1").arg(i), i);
        open();
        view->clearButton()->click();
        // The success message must show even when there was nothing to delete.
        ASSERT_TRUE(waitFor([&] { return barText() == QStringLiteral("Sohbet temizlendi."); }))
            << c.stored;
        const firestore::QuerySnapshot left = run(
            db->collection(QStringLiteral("public_chat")).orderBy(QStringLiteral("createdAt")).get());
        ASSERT_EQ(left.size(), c.left) << c.stored;
        for (int i = 0; i < c.left; ++i)
            EXPECT_EQ(left.docs()[i].get("text").toString(), QStringLiteral("mesaj %1").arg(i));
    }
}

TEST_F(ChatModerationTest, StaffMessageIsStoredAndPushedToTheRoom)
{
    open();
    // The spaces around the text must be trimmed before it is stored and pushed.
    view->messageField()->setText(QStringLiteral("  Deneme 20:00'de başlıyor  "));
    QTest::keyClick(view->messageField(), Qt::Key_Return);
    // A second send while the first is being added does nothing.
    view->sendButton()->click();
    // Waits for both the push and the end of sending, so the field and the stored document are
    // read after the whole send has run.
    ASSERT_TRUE(waitFor([&] { return !pushes().isEmpty() && !view->isSending(); }));
    EXPECT_TRUE(view->messageField()->text().isEmpty());

    const firestore::QuerySnapshot stored = run(db->collection(QStringLiteral("public_chat")).get());
    // Exactly one document shows the second click was ignored.
    ASSERT_EQ(stored.size(), 1);
    const firestore::DocumentSnapshot message = stored.docs().first();
    EXPECT_EQ(message.get("text").toString(), QStringLiteral("Deneme 20:00'de başlıyor"));
    // A staff message carries a fixed display name, role, exam type and the red name colour as
    // hex, together with the sender's uid. createdAt must be a real timestamp.
    EXPECT_EQ(message.get("displayName").toString(), QStringLiteral("YÖNETİCİ"));
    EXPECT_EQ(message.get("role").toString(), QStringLiteral("admin"));
    EXPECT_EQ(message.get("uid").toString(), QStringLiteral("staff-1"));
    EXPECT_EQ(message.get("examType").toString(), QStringLiteral("sistem"));
    EXPECT_EQ(message.get("nameColor").toString(), QStringLiteral("#EF4444"));
    EXPECT_EQ(message.get("createdAt").type(), firestore::Value::Type::Timestamp);

    // Exactly one push, sent to the room's topic with the trimmed text as body and the click
    // action set in SetUp.
    ASSERT_TRUE(waitFor([&] { return pushes().size() == 1; }));
    const QJsonObject push = pushes().first();
    EXPECT_EQ(push.value("topic").toString(), QStringLiteral("public_chat"));
    EXPECT_EQ(push.value("notification").toObject().value("body").toString(),
              QStringLiteral("Deneme 20:00'de başlıyor"));
    EXPECT_EQ(push.value("notification").toObject().value("title").toString(),
              QStringLiteral("💬 Veltora • Yönetici Mesajı"));
    EXPECT_EQ(push.value("data").toObject().value("type").toString(),
              QStringLiteral("chat_message"));
    EXPECT_EQ(push.value("data").toObject().value("click_action").toString(),
              QStringLiteral("OPEN_APP"));
    EXPECT_EQ(push.value("android")
                  .toObject()
                  .value("notification")
                  .toObject()
                  .value("channel_id")
                  .toString(),
              QStringLiteral("chat_channel_v4"));
}

TEST_F(ChatModerationTest, BlankOrSignedOutSendsNothing)
{
    open(QString());
    QTest::keyClicks(view->messageField(), QStringLiteral("   "));
    // Whitespace alone is not sent at all, so sending never starts.
    QTest::keyClick(view->messageField(), Qt::Key_Return);
    EXPECT_FALSE(view->isSending());
    view->messageField()->setText(QStringLiteral("Merhaba"));
    QTest::keyClick(view->messageField(), Qt::Key_Return);
    // Real text while signed out shows a warning, not an error, and the typed text stays in the
    // field.
    EXPECT_EQ(barText(),
              QStringLiteral("Gönderilemedi: Oturum açılmamış! Lütfen önce giriş yapın."));
    EXPECT_EQ(ui::TransientMessageBar::current(view)->background(),
              ui::TransientMessageBar::color(ui::TransientMessageBar::Kind::Warning));
    // Sentinel: a member message written afterwards is the only one that arrives.
    const QString marker = addMemberMessage(QStringLiteral("işaret"), 5);
    // Had either attempt stored a message, it would show in the live list beside the marker, so a
    // single row means nothing was written.
    ASSERT_TRUE(waitFor([&] { return view->messages()->rowOf(marker) >= 0; }));
    EXPECT_EQ(view->messages()->rowCount(), 1);
    EXPECT_EQ(view->messageField()->text(), QStringLiteral("Merhaba"));
}

TEST_F(ChatModerationTest, SlowModeChipFollowsTheStoredSwitch)
{
    open();
    // The chip starts passive. A click writes the switch to system_settings/chat_config with a
    // duration of 5000, and the chip follows the stored value. The second click switches it back
    // off.
    EXPECT_EQ(view->slowModeChip()->text(), QStringLiteral("SLOW MODE: PASİF"));
    view->slowModeChip()->click();
    ASSERT_TRUE(waitFor([&] { return view->slowModeShown(); }));
    EXPECT_EQ(view->slowModeChip()->text(), QStringLiteral("SLOW MODE: AKTİF"));
    const firestore::DocumentSnapshot config = run(
        db->collection(QStringLiteral("system_settings")).doc(QStringLiteral("chat_config")).get());
    EXPECT_TRUE(config.get("slowModeEnabled").toBool());
    EXPECT_EQ(config.get("slowModeDuration").toInt(), 5000);

    view->slowModeChip()->click();
    ASSERT_TRUE(waitFor([&] { return !view->slowModeShown(); }));
    EXPECT_EQ(view->slowModeChip()->text(), QStringLiteral("SLOW MODE: PASİF"));
}

TEST_F(ChatModerationTest, FailedWritesShowTheirRedMessages)
{
    const QString id = addMemberMessage(QStringLiteral("kalır"), 1);
    open();
    ASSERT_TRUE(waitFor([&] { return rowOf(id) != nullptr; }));
    // Without a database every write fails.
    firestore::Firestore::setInstance(nullptr);

    // The delete fails because there is no database, and the bar must show the prefix followed by
    // the error's text, on the error colour.
    QTest::mouseClick(rowOf(id)->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !barText().isEmpty(); }));
    // The error's own words, not a fixed claim of a missing right.
    EXPECT_TRUE(barText().startsWith(QStringLiteral("Silme başarısız: ")))
        << barText().toStdString();
    EXPECT_GT(barText().size(), QStringLiteral("Silme başarısız: ").size());
    EXPECT_NE(barText(), QStringLiteral("Silme başarısız: Yetki hatası!"));
    EXPECT_EQ(ui::TransientMessageBar::current(view)->background(),
              ui::TransientMessageBar::color(ui::TransientMessageBar::Kind::Error));

    view->messageField()->setText(QStringLiteral("Merhaba"));
    view->sendButton()->click();
    // A failed send shows its error in parentheses after a fixed sentence. The typed text stays,
    // sending ends, the send button is back, and no push goes out.
    ASSERT_TRUE(waitFor([&] { return barText().startsWith(QStringLiteral("Hata: ")); }));
    EXPECT_TRUE(barText().startsWith(QStringLiteral("Hata: Mesaj gönderilemedi! (")));
    EXPECT_TRUE(barText().endsWith(QStringLiteral(")")));
    EXPECT_EQ(ui::TransientMessageBar::current(view)->background(),
              ui::TransientMessageBar::color(ui::TransientMessageBar::Kind::Error));
    EXPECT_EQ(view->messageField()->text(), QStringLiteral("Merhaba"));
    EXPECT_FALSE(view->isSending());
    EXPECT_TRUE(view->sendButton()->isVisible());
    EXPECT_TRUE(pushes().isEmpty());

    // The database is put back so storedMessages() can read, and the member message is still there
    // because its delete failed.
    firestore::Firestore::setInstance(db.get());
    EXPECT_EQ(storedMessages(), 1);
}

} // namespace
