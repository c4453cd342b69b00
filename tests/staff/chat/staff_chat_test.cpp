// The staff's private chat: sending and answering, quotes and their depth, the limits of
// a message, what the room shows and who may delete.
#include "tests/staff/staff_fixture.h"

#include "tests/peers/blocking_wait.h"
#include "tests/staff/screen_helpers.h"
#include "tests/staff/staff_push_stub.h"

#include "app/staff/chat/admin_chat_view.h"
#include "app/staff/chat/staff_chat_avatar.h"
#include "app/staff/chat/staff_chat_message_card.h"
#include "app/staff/chat/staff_chat_store.h"
#include "app/ui/card_list_view.h"
#include "app/ui/elided_label.h"
#include "app/ui/live_list_model.h"
#include "app/ui/theme.h"

#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace veltora;
using namespace veltora::staff;
using firestore::Map;
using firestore::Value;

namespace {

/// How many messages a stored map carries: itself and its quotes.
int chainLength(const Map &message)
{
    int length = 1;
    Map current = message;
    // Follows replyTo only while it holds a Map; a missing field or a value of another type ends
    // the count. A message with no replyTo therefore counts as 1.
    while (current.value(QStringLiteral("replyTo")).type() == Value::Type::Map) {
        current = current.value(QStringLiteral("replyTo")).toMap();
        ++length;
    }
    return length;
}

// Builds a stored chat message with a fixed createdAt and no nameColor or replyTo. Tests add or
// remove fields on the returned map as each case needs.
Map messageOf(const QString &text, const QString &name, const QString &uid, const QString &role)
{
    return {{QStringLiteral("text"), text},
            {QStringLiteral("createdAt"), firestore::Timestamp{1'700'000'000, 0}},
            {QStringLiteral("displayName"), name},
            {QStringLiteral("uid"), uid},
            {QStringLiteral("role"), role}};
}

class StaffChatTest : public test::StaffFixture
{
protected:
    void SetUp() override
    {
        StaffFixture::SetUp();
        // The push stub must be running before anything sends, because sends are checked against
        // push.messages().
        ASSERT_TRUE(push.start());
        managerUid = addStaff(QStringLiteral("mudur@veltora.test"), QStringLiteral("yonetici"));
        adminUid = addStaff(QStringLiteral("ayse@veltora.test"), QStringLiteral("admin"));
        manager = {managerUid, QStringLiteral("mudur@veltora.test"), QStringLiteral("Kemal Müdür"),
                   QStringLiteral("yonetici")};
        admin = {adminUid, QStringLiteral("ayse@veltora.test"), QStringLiteral("Ayşe Yılmaz"),
                 QStringLiteral("admin")};
        // The parent window is sized and shown so the chat view gets real geometry. Card heights
        // and bubble sides depend on the width the list has.
        window.resize(1280, 720);
        window.show();
    }

    void TearDown() override
    {
        // chat is a QPointer, so this is a no-op when no view was opened or the view is already
        // gone; it is deleted before the fixture tears the store down.
        delete chat;
        StaffFixture::TearDown();
    }

    AdminChatView *openChat(const dashboard::StaffContext &viewer)
    {
        // Replaces any earlier view, so each test can switch viewers. The role is passed
        // separately from the context it is taken from.
        delete chat;
        chat = new AdminChatView(viewer.role, viewer, &window);
        chat->resize(window.size());
        chat->show();
        // Only a view that shows the room waits for its message model to reach Ready. A non-staff
        // view returns at once, as OnlyStaffSeeTheRoom relies on.
        if (chat->showsRoom())
            EXPECT_TRUE(waitFor(
                [&] { return chat->messages()->state() == ui::LiveListModel::State::Ready; }));
        return chat;
    }

    QString addMessage(const Map &fields)
    {
        return veltora::testing::blockingWait(
                   db()->collection(StaffChatStore::kCollection).add(fields))
            .id();
    }

    /// Types `text` and sends it with Enter; waits until the send ran to its end.
    void send(const QString &text)
    {
        bool finished = false;
        // Connected before Return is pressed, so a send that finishes synchronously is still seen.
        const auto connection = QObject::connect(chat, &AdminChatView::sendFinished, chat,
                                                 [&] { finished = true; });
        chat->messageField()->setText(text);
        QTest::keyClick(chat->messageField(), Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return finished; }));
        // The lambda holds a reference to the local finished, so the connection must not outlive
        // this call.
        QObject::disconnect(connection);
    }

    QList<firestore::DocumentSnapshot> storedNewestFirst() const
    {
        return veltora::testing::blockingWait(StaffChatStore::newestFirst().get()).docs();
    }

    StaffChatMessageCard *cardOf(const QString &id) const
    {
        // Cards are laid out first so that cardAt reflects the current rows. cardAt may still
        // return null for a row that has no card, and the cast keeps that null.
        chat->messageList()->layoutCards();
        return static_cast<StaffChatMessageCard *>(
            chat->messageList()->cardAt(chat->messages()->rowOf(id)));
    }

    test::StaffPushStub push;
    QWidget window;
    // QPointer becomes null if the view is destroyed along with window, so TearDown never deletes
    // a dead widget.
    QPointer<AdminChatView> chat;
    QString managerUid;
    QString adminUid;
    dashboard::StaffContext manager;
    dashboard::StaffContext admin;
};

TEST_F(StaffChatTest, AQuoteKeepsAtMostFiveMessages)
{
    // Chains of 1, 5, 6 and 30 messages: the quote holds min(length, 5).
    for (int length : {1, 5, 6, 30}) {
        // Builds a chain in which each new message quotes the previous one, so the outermost text
        // is length - 1. With length 6 the texts nest 5, 4, 3, 2, 1, 0.
        Map chain = messageOf(QStringLiteral("0"), "A", "u", "admin");
        for (int i = 1; i < length; ++i) {
            Map next = messageOf(QString::number(i), "A", "u", "admin");
            next.insert(QStringLiteral("replyTo"), chain);
            chain = next;
        }
        const Map quote = StaffChatStore::quoteOf(chain);
        // quoteOf trims the chain to kQuoteDepth messages, counted from the outermost. Chains of 1
        // and 5 come back whole, while 6 and 30 lose their oldest quotes.
        EXPECT_EQ(chainLength(quote), qMin(length, StaffChatStore::kQuoteDepth)) << length;
        // The kept part is the answered message and its nearest quotes, as stored.
        EXPECT_EQ(quote.value(QStringLiteral("text")).toString(), QString::number(length - 1));
        EXPECT_EQ(quote.value(QStringLiteral("uid")).toString(), QStringLiteral("u"));
    }
}

TEST_F(StaffChatTest, SendingStoresTheMessageAndAnnouncesItToAllStaff)
{
    openChat(manager);
    EXPECT_EQ(chat->messageField()->placeholderText(),
              QStringLiteral("Yönetici odasına mesaj yaz..."));
    // The leading and trailing blanks are removed before storing, as the expected text below
    // shows.
    send(QStringLiteral("  Toplantı saat 15:00'te  "));
    EXPECT_TRUE(chat->messageField()->text().isEmpty());
    EXPECT_FALSE(chat->isSending());

    const QList<firestore::DocumentSnapshot> stored = storedNewestFirst();
    ASSERT_EQ(stored.size(), 1);
    Map fields = stored[0].data();
    // take removes createdAt, so the exact comparison below covers all the other fields. The
    // server-side time only has to be a Timestamp.
    EXPECT_EQ(fields.take(QStringLiteral("createdAt")).type(), Value::Type::Timestamp);
    const Map expected{{QStringLiteral("text"), QStringLiteral("Toplantı saat 15:00'te")},
                       {QStringLiteral("displayName"), QStringLiteral("Kemal Müdür")},
                       {QStringLiteral("uid"), managerUid},
                       {QStringLiteral("role"), QStringLiteral("yonetici")},
                       {QStringLiteral("nameColor"), QStringLiteral("#F59E0B")}};
    // Exact equality also shows that a send without an answer stores no replyTo field.
    EXPECT_EQ(fields, expected);

    // The push arrives asynchronously, so the test waits for exactly one message to reach the
    // stub.
    ASSERT_TRUE(waitFor([&] { return push.messages().size() == 1; }));
    const QJsonObject message = push.messages().at(0);
    EXPECT_EQ(test::StaffPushStub::targetOf(message), QStringLiteral("topic:admin_private_chat"));
    EXPECT_EQ(message["notification"].toObject()["title"].toString(),
              QStringLiteral("👑 Yönetici Kemal Müdür"));
    EXPECT_EQ(message["notification"].toObject()["body"].toString(),
              QStringLiteral("Toplantı saat 15:00'te"));
    const QList<firestore::DocumentSnapshot> notes = documents(
        QStringLiteral("admin_notifications"));
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0].get(QStringLiteral("type")).toString(), QStringLiteral("chat_message"));
    // A new notification starts with readBy holding only the sender's uid.
    EXPECT_EQ(notes[0].get(QStringLiteral("readBy")), Value(firestore::Array{managerUid}));

    // The room shows it live.
    ASSERT_TRUE(waitFor([&] { return chat->messages()->rowCount() == 1; }));
}

TEST_F(StaffChatTest, TheSenderNameFallsBackThroughProfileAndAddress)
{
    const struct
    {
        const char *name;
        QString profileName; ///< stored in the profile; empty: none
        QString email;
        QString role;
        QString expected;
    } cases[] = {
        {"profile", QStringLiteral("Profil Adı"), QStringLiteral("x@veltora.test"),
         QStringLiteral("admin"), QStringLiteral("Profil Adı")},
        {"address", QString(), QStringLiteral("zeynep.k@veltora.test"), QStringLiteral("admin"),
         QStringLiteral("zeynep.k")},
        {"head manager", QString(), QString(), QStringLiteral("yonetici"),
         QStringLiteral("Yönetici")},
        {"admin", QString(), QString(), QStringLiteral("admin"), QStringLiteral("Admin")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own profile id, for example "head manager" becomes
        // "uid-head-manager".
        const QString uid = QStringLiteral("uid-") + QString::fromLatin1(c.name).replace(' ', '-');
        set(QStringLiteral("users/") + uid,
            {{QStringLiteral("displayName"), c.profileName}, {QStringLiteral("role"), c.role}});
        // The context carries no name, so the stored name must come from the profile, then from
        // the part of the address before "@", then from the role.
        openChat({uid, c.email, QString(), c.role});
        send(QStringLiteral("Merhaba"));
        const QList<firestore::DocumentSnapshot> stored = storedNewestFirst();
        ASSERT_FALSE(stored.isEmpty());
        EXPECT_EQ(stored[0].get(QStringLiteral("displayName")).toString(), c.expected);
        // The stored nameColor depends only on the role, not on where the name came from.
        EXPECT_EQ(stored[0].get(QStringLiteral("nameColor")).toString(),
                  c.role == QLatin1String("yonetici") ? QStringLiteral("#F59E0B")
                                                      : QStringLiteral("#38BDF8"));
    }
}

TEST_F(StaffChatTest, BlanksTooLongTextsAndSignedOutSendersSendNothing)
{
    openChat(admin);
    // Only blanks: nothing happens, the blanks stay.
    chat->messageField()->setText(QStringLiteral("   "));
    QTest::keyClick(chat->messageField(), Qt::Key_Return);
    EXPECT_EQ(chat->messageField()->text(), QStringLiteral("   "));
    EXPECT_FALSE(chat->isSending());

    // 4,000 characters pass the test, one more is refused before any write.
    const QString longest(StaffChatStore::kMaxTextLength, QLatin1Char('a'));
    // fitsLength counts the trimmed text: two leading blanks and one trailing blank around
    // kMaxTextLength letters still fit.
    EXPECT_TRUE(StaffChatStore::fitsLength(QStringLiteral("  ") + longest + QStringLiteral(" ")));
    EXPECT_FALSE(StaffChatStore::fitsLength(longest + QStringLiteral("b")));
    chat->messageField()->setText(longest + QStringLiteral("b"));
    QTest::keyClick(chat->messageField(), Qt::Key_Return);
    EXPECT_FALSE(chat->isSending());
    // The refusal is shown in the message bar in red, within a tolerance of 30 per channel, and
    // the text stays in the field for editing.
    EXPECT_EQ(test::barText(chat), AdminChatView::kTooLong);
    EXPECT_TRUE(test::near(test::barColor(chat), ui::Theme::red(), 30));
    EXPECT_EQ(chat->messageField()->text(), longest + QStringLiteral("b"));

    dashboard::StaffContext nobody = admin;
    // A context with an empty uid stands for a signed-out sender. The bar then shows kSignedOut in
    // the warning colour, not red.
    nobody.uid.clear();
    openChat(nobody);
    chat->messageField()->setText(QStringLiteral("Merhaba"));
    QTest::keyClick(chat->messageField(), Qt::Key_Return);
    EXPECT_EQ(test::barText(chat), AdminChatView::kSignedOut);
    EXPECT_TRUE(test::near(test::barColor(chat),
                           ui::TransientMessageBar::color(ui::TransientMessageBar::Kind::Warning),
                           30));
    // None of the refused attempts above reached the store.
    EXPECT_TRUE(storedNewestFirst().isEmpty());

    // The longest text is stored.
    openChat(admin);
    send(longest);
    ASSERT_EQ(storedNewestFirst().size(), 1);
}

TEST_F(StaffChatTest, AFailedSendShowsTheErrorInRedAndKeepsTextAndAnswer)
{
    const QString id = addMessage(messageOf("Soru", "Kemal", managerUid, "yonetici"));
    openChat(admin);
    ASSERT_TRUE(waitFor([&] { return cardOf(id) != nullptr; }));
    test::click(cardOf(id)->replyButton());
    ASSERT_TRUE(chat->replyTarget().has_value());

    firestore::Firestore *database = db();
    // With no Firestore instance the send fails. The instance is restored right after the send, so
    // the reads below work.
    firestore::Firestore::setInstance(nullptr);
    send(QStringLiteral("Cevap"));
    firestore::Firestore::setInstance(database);
    // The error text starts with this fixed prefix, followed by the failure detail in parentheses.
    EXPECT_TRUE(test::barText(chat).startsWith(QStringLiteral("Hata: Mesaj gönderilemedi! (")));
    EXPECT_TRUE(test::near(test::barColor(chat), ui::Theme::red(), 30));
    EXPECT_EQ(chat->messageField()->text(), QStringLiteral("Cevap"));
    EXPECT_TRUE(chat->replyTarget().has_value());
    EXPECT_TRUE(chat->replyBar()->isVisible());
    EXPECT_FALSE(chat->isSending());

    // Sent again, it is stored with its answer and the bar closes.
    send(chat->messageField()->text());
    const QList<firestore::DocumentSnapshot> stored = storedNewestFirst();
    ASSERT_EQ(stored.size(), 2);
    // A dotted path reads the nested field, so this is the text of the quoted message.
    EXPECT_EQ(stored[0].get(QStringLiteral("replyTo.text")).toString(), QStringLiteral("Soru"));
    EXPECT_FALSE(chat->replyTarget().has_value());
    EXPECT_FALSE(chat->replyBar()->isVisible());
}

TEST_F(StaffChatTest, ThirtyAnswersInAChainAreAllStored)
{
    addMessage(messageOf("0", "Kemal", managerUid, "yonetici"));
    openChat(admin);
    for (int i = 1; i <= 30; ++i) {
        // Each answer waits until the live model shows the previous message, since the answer
        // needs its card.
        ASSERT_TRUE(waitFor([&] { return chat->messages()->rowCount() == i; }));
        // The newest message stands right above the input; answer it.
        test::click(cardOf(chat->messages()->idAt(i - 1))->replyButton());
        send(QString::number(i));
        ASSERT_EQ(storedNewestFirst().size(), i + 1) << i;
    }
    const QList<firestore::DocumentSnapshot> stored = storedNewestFirst();
    EXPECT_EQ(stored[0].get(QStringLiteral("text")).toString(), QStringLiteral("30"));
    // The answer carries the answered message and four of its quotes.
    EXPECT_EQ(chainLength(stored[0].data()), 1 + StaffChatStore::kQuoteDepth);
    EXPECT_EQ(stored[0].get(QStringLiteral("replyTo.text")).toString(), QStringLiteral("29"));
    // A short chain is stored whole: the second answer quotes the first and its quote.
    EXPECT_EQ(chainLength(stored[28].data()), 3);
}

TEST_F(StaffChatTest, TheReplyBarShowsTheTargetAndCloses)
{
    Map unnamed = messageOf(QStringLiteral("İsimsiz mesaj\nikinci satır"), "", adminUid, "admin");
    unnamed.remove(QStringLiteral("displayName"));
    const QString id = addMessage(unnamed);
    openChat(admin);
    ASSERT_TRUE(waitFor([&] { return cardOf(id) != nullptr; }));
    EXPECT_FALSE(chat->replyBar()->isVisible());
    test::click(cardOf(id)->replyButton());
    EXPECT_TRUE(chat->replyBar()->isVisible());
    // A message without displayName is named "Anonim" in the reply bar.
    EXPECT_EQ(chat->replyNameLabel()->text(), QStringLiteral("Anonim kişisine yanıt veriliyor"));
    // The reply bar joins the target's lines with a space.
    EXPECT_EQ(chat->replyTextLabel()->fullText(), QStringLiteral("İsimsiz mesaj ikinci satır"));
    test::click(chat->replyCloseButton());
    EXPECT_FALSE(chat->replyBar()->isVisible());
    EXPECT_FALSE(chat->replyTarget().has_value());
}

TEST_F(StaffChatTest, MessagesShowNameBadgeQuoteAndTheRightActions)
{
    Map quoted = messageOf("Eski <b>mesaj</b>", "Ayşe", adminUid, "admin");
    Map fromManager = messageOf("<i>Yönetici</i> notu", "", managerUid, "yonetici");
    fromManager.remove(QStringLiteral("displayName"));
    fromManager.insert(QStringLiteral("replyTo"), quoted);
    fromManager.insert(QStringLiteral("createdAt"), firestore::Timestamp::fromDateTime(
                                                        QDateTime(QDate(2024, 5, 1), QTime(9, 5))));
    const QString managerMessage = addMessage(fromManager);
    const QString ownMessage = addMessage(messageOf("Benim", "Ayşe Yılmaz", adminUid, "admin"));

    openChat(admin);
    ASSERT_TRUE(waitFor([&] { return chat->messages()->rowCount() == 2; }));
    StaffChatMessageCard *other = cardOf(managerMessage);
    StaffChatMessageCard *own = cardOf(ownMessage);
    ASSERT_TRUE(other && own);
    EXPECT_FALSE(other->isOwn());
    EXPECT_TRUE(own->isOwn());
    // The nameless "yonetici" message falls back to the role name. The stored messages carry no
    // nameColor, so the name colours below come from the role alone.
    EXPECT_EQ(other->nameLabel()->text(), QStringLiteral("Yönetici"));
    EXPECT_EQ(other->badgeLabel()->text(), QStringLiteral("YÖNETİCİ"));
    EXPECT_EQ(test::textColor(other->nameLabel()), QColor(0xF5, 0x9E, 0x0B));
    EXPECT_EQ(own->badgeLabel()->text(), QStringLiteral("ADMİN"));
    EXPECT_EQ(test::textColor(own->nameLabel()), QColor(0x38, 0xBD, 0xF8));
    EXPECT_EQ(other->avatar()->initial(), QStringLiteral("Y"));
    EXPECT_EQ(own->avatar()->initial(), QStringLiteral("A"));
    // Stored text stays text.
    EXPECT_EQ(other->textLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(other->textLabel()->text(), QStringLiteral("<i>Yönetici</i> notu"));
    EXPECT_TRUE(other->quoteBox()->isVisible());
    EXPECT_EQ(other->quoteNameLabel()->text(), QStringLiteral("Ayşe"));
    EXPECT_EQ(other->quoteTextLabel()->fullText(), QStringLiteral("Eski <b>mesaj</b>"));
    EXPECT_FALSE(own->quoteBox()->isVisible());
    // The time is the createdAt hour and minute, built here from a local QDateTime.
    EXPECT_EQ(other->timeLabel()->text(), QStringLiteral("09:05"));
    // Own messages stand right, others' left.
    EXPECT_GT(own->bubble()->geometry().center().x(), own->width() / 2);
    EXPECT_LT(other->bubble()->geometry().center().x(), other->width() / 2);

    // An admin deletes only their own messages; a head manager any.
    EXPECT_TRUE(own->deleteButton()->isVisible());
    EXPECT_FALSE(other->deleteButton()->isVisible());
    openChat(manager);
    ASSERT_TRUE(waitFor([&] { return chat->messages()->rowCount() == 2; }));
    EXPECT_TRUE(cardOf(managerMessage)->deleteButton()->isVisible());
    EXPECT_TRUE(cardOf(ownMessage)->deleteButton()->isVisible());
    // A "yonetici" may delete the admin's message too; the row disappears live and the document is
    // gone.
    test::click(cardOf(ownMessage)->deleteButton());
    ASSERT_TRUE(waitFor([&] { return chat->messages()->rowCount() == 1; }));
    EXPECT_FALSE(get(StaffChatStore::kCollection + "/" + ownMessage).exists());
}

TEST_F(StaffChatTest, ALongMessageGetsTheHeightItsBubbleNeedsAtTheWidthTheListGives)
{
    // One long run with no break points and one long text of short words, to test both ways of
    // wrapping.
    const QString run(300, QLatin1Char('x'));
    const QString words = QStringLiteral("uzun bir mesaj ").repeated(40);
    const QString runMessage = addMessage(messageOf(run, "Ayşe", adminUid, "admin"));
    const QString wordsMessage = addMessage(messageOf(words, "Ayşe", managerUid, "yonetici"));

    openChat(admin);
    ASSERT_TRUE(waitFor([&] { return chat->messages()->rowCount() == 2; }));
    for (const QString &id : {runMessage, wordsMessage}) {
        StaffChatMessageCard *card = cardOf(id);
        ASSERT_NE(card, nullptr);
        // The text stays as sent: what a staff member selects and copies is the message.
        EXPECT_EQ(card->textLabel()->text(), id == runMessage ? run : words);
        // The list asks for the height at a width the card does not have yet: the answer
        // is what the card needs once it has that width.
        for (const int width : {card->width() / 2, card->width() - 120, card->width() + 200}) {
            // The height asked for at a width the card does not have yet must equal what its
            // layout needs once the card is resized to that width: half, 120 narrower and 200
            // wider.
            const int asked = card->heightForWidth(width);
            card->resize(width, asked);
            EXPECT_EQ(asked, card->layout()->totalHeightForWidth(width)) << width;
        }
    }
}

TEST_F(StaffChatTest, InitialsAndTimesFollowTheStoredFields)
{
    const struct
    {
        QString name;
        bool headManager;
        QString initial;
    } initials[] = {
        {QStringLiteral("ilker"), false, QStringLiteral("I")},
        {QStringLiteral("Şule"), true, QStringLiteral("Ş")},
        {QString(), true, QStringLiteral("Y")},
        {QString(), false, QStringLiteral("A")},
        {QStringLiteral("😀 Ali"), false, QStringLiteral("😀")},
    };
    for (const auto &c : initials)
        EXPECT_EQ(StaffChatAvatar::initialOf(c.name, c.headManager), c.initial)
            << c.name.toStdString();
    // A missing time value gives an empty string; a Timestamp gives hours and minutes in the
    // 24-hour form.
    EXPECT_EQ(StaffChatMessageCard::timeOf(Value()), QString());
    EXPECT_EQ(StaffChatMessageCard::timeOf(
                  firestore::Timestamp::fromDateTime(QDateTime(QDate(2024, 1, 2), QTime(23, 7)))),
              QStringLiteral("23:07"));
}

TEST_F(StaffChatTest, OnlyStaffSeeTheRoom)
{
    dashboard::StaffContext member = admin;
    // Role "user" is outside the staff, so the view shows one red label with kNoAccess instead of
    // the room.
    member.role = QStringLiteral("user");
    openChat(member);
    EXPECT_FALSE(chat->showsRoom());
    const QList<QLabel *> labels = chat->findChildren<QLabel *>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->text(), AdminChatView::kNoAccess);
    EXPECT_EQ(test::textColor(labels[0]), ui::Theme::red());
}

TEST_F(StaffChatTest, TheRoomShowsTheNewestHundredWithTheNewestLowestAndInView)
{
    firestore::WriteBatch batch = db()->batch();
    // 150 messages in one batch, each one second newer than the one before, so their order is
    // fixed.
    for (int i = 0; i < 150; ++i) {
        Map message = messageOf(QString::number(i), "Ayşe", adminUid, "admin");
        message.insert(QStringLiteral("createdAt"), firestore::Timestamp{1'700'000'000 + i, 0});
        batch.set(db()->collection(StaffChatStore::kCollection).doc(), message);
    }
    veltora::testing::blockingWait(batch.commit());
    openChat(admin);
    ASSERT_TRUE(waitFor([&] { return chat->messages()->rowCount() == 100; }));
    // The model keeps the newest 100, oldest first: row 0 is "50" and row 99 is "149", and nothing
    // older is offered for loading.
    EXPECT_EQ(chat->messages()->snapshotAt(0).get(QStringLiteral("text")).toString(),
              QStringLiteral("50"));
    EXPECT_EQ(chat->messages()->snapshotAt(99).get(QStringLiteral("text")).toString(),
              QStringLiteral("149"));
    EXPECT_FALSE(chat->messages()->canLoadMore());
    chat->messageList()->layoutCards();
    // Only rows in view get cards, and the list is scrolled to the bottom. So the newest row has a
    // card and the oldest has none.
    EXPECT_NE(chat->messageList()->cardAt(99), nullptr);
    EXPECT_EQ(chat->messageList()->cardAt(0), nullptr);
}

} // namespace
