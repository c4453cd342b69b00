/*
 * Tests how VideoStore writes video documents into academy_videos in an embedded store, reading
 * them back straight from db. The fixture's fetched() builds a complete metadata record and
 * stored() returns a document's fields, both blocking on the coroutines with QCoro::waitFor. The
 * cases pin which fields a write takes from the given data and which it keeps from a stored
 * document. Price, isFree and createdAt survive a re-import, while the title, duration and
 * coverUrl are refreshed. Updating a missing document must fail with the code "not-found" and
 * create nothing.
 */
#include "app/content/videos/video_store.h"

#include "platform/firestore/firestore.h"
#include "tests/stubs/embedded_store_test.h"
#include "tests/stubs/qt_printers.h"

#include <QCoroTask>

#include <gtest/gtest.h>

using namespace veltora;
using content::VideoStore;
using content::YouTubeVideoMeta;
using firestore::Map;

namespace {

class VideoStoreTest : public test::EmbeddedStoreTest
{
protected:
    // Blocks until the read finishes, so assertions see the state left by the awaited write before
    // it.
    Map stored(const QString &id) const
    {
        return QCoro::waitFor(db->doc(QStringLiteral("academy_videos/") + id).get()).data();
    }

    static YouTubeVideoMeta fetched(const QString &id, const QString &title)
    {
        YouTubeVideoMeta meta;
        meta.videoId = id;
        meta.title = title;
        meta.instructor = QStringLiteral("Kanal");
        meta.description = QStringLiteral("Açıklama");
        meta.durationText = QStringLiteral("12:34");
        meta.viewsCount = 1500;
        meta.thumbnailUrl = QStringLiteral("https://img.test/vi/") + id + "/hqdefault.jpg";
        meta.subject = QStringLiteral("Tarih");
        meta.examType = QStringLiteral("kpss");
        meta.takeaways = {QStringLiteral("Bir"), QStringLiteral("İki")};
        return meta;
    }
};

} // namespace

TEST_F(VideoStoreTest, ImportWritesANewVideoAsFree)
{
    QCoro::waitFor(
        VideoStore::import(fetched(QStringLiteral("newVideo123"), QStringLiteral("Yeni"))));
    const Map data = stored(QStringLiteral("newVideo123"));
    EXPECT_EQ(data.value("id").toString(), QStringLiteral("newVideo123"));
    // The id is written twice: as the document's "id" and as "youtubeVideoId".
    EXPECT_EQ(data.value("youtubeVideoId").toString(), QStringLiteral("newVideo123"));
    EXPECT_EQ(data.value("title").toString(), QStringLiteral("Yeni"));
    EXPECT_EQ(data.value("viewsCount").toInt(), 1500);
    EXPECT_EQ(data.value("takeaways"),
              firestore::Value(firestore::Array{QStringLiteral("Bir"), QStringLiteral("İki")}));
    EXPECT_EQ(data.value("coverUrl").toString(),
              QStringLiteral("https://img.test/vi/newVideo123/hqdefault.jpg"));
    EXPECT_EQ(data.value("sourceType").toString(), QStringLiteral("youtube"));
    EXPECT_TRUE(data.value("isFree").toBool());
    // The price must be stored as an integer 0, not left out. The -1 default on the next line
    // tells a missing price apart from zero.
    EXPECT_EQ(data.value("price").type(), firestore::Value::Type::Integer);
    EXPECT_EQ(data.value("price").toInt(-1), 0);
    EXPECT_EQ(data.value("createdAt").type(), firestore::Value::Type::Timestamp);
    EXPECT_EQ(data.value("updatedAt").type(), firestore::Value::Type::Timestamp);
}

TEST_F(VideoStoreTest, ReimportRefreshesDetailsButKeepsPriceFreedomAndCreation)
{
    const firestore::Timestamp created = firestore::Timestamp::fromMillisecondsSinceEpoch(
        1700000000000);
    // Seeds a paid document with a fixed creation time and its own cover, so the re-import's
    // effect on each field can be told apart.
    QCoro::waitFor(
        db->doc(QStringLiteral("academy_videos/paidVideo12"))
            .set({{QStringLiteral("title"), QStringLiteral("Eski Başlık")},
                  {QStringLiteral("isFree"), false},
                  {QStringLiteral("price"), 40},
                  {QStringLiteral("createdAt"), created},
                  {QStringLiteral("coverUrl"), QStringLiteral("https://ozel.test/k.png")}}));

    QCoro::waitFor(
        VideoStore::import(fetched(QStringLiteral("paidVideo12"), QStringLiteral("Yeni Başlık"))));

    const Map data = stored(QStringLiteral("paidVideo12"));
    EXPECT_EQ(data.value("title").toString(), QStringLiteral("Yeni Başlık"));
    EXPECT_EQ(data.value("durationText").toString(), QStringLiteral("12:34"));
    // The true default makes a missing isFree fail the check instead of passing as false.
    EXPECT_FALSE(data.value("isFree").toBool(true));
    EXPECT_EQ(data.value("price").toInt(), 40);
    EXPECT_EQ(data.value("createdAt").toTimestamp(), created);
    EXPECT_EQ(data.value("updatedAt").type(), firestore::Value::Type::Timestamp);
    // The cover is fetched metadata: it is refreshed too.
    EXPECT_EQ(data.value("coverUrl").toString(),
              QStringLiteral("https://img.test/vi/paidVideo12/hqdefault.jpg"));
}

TEST_F(VideoStoreTest, AddingAnExistingVideoKeepsItsCreationTime)
{
    const firestore::Timestamp created = firestore::Timestamp::fromMillisecondsSinceEpoch(
        1600000000000);
    QCoro::waitFor(db->doc(QStringLiteral("academy_videos/storedVideo"))
                       .set({{QStringLiteral("createdAt"), created},
                             {QStringLiteral("note"), QStringLiteral("kalır")}}));
    // With false as the last argument on an existing document, the given price is written, while
    // its unrelated "note" field and createdAt stay.
    QCoro::waitFor(VideoStore::add(QStringLiteral("storedVideo"),
                                   {{QStringLiteral("title"), QStringLiteral("Başlık")},
                                    {QStringLiteral("isFree"), false},
                                    {QStringLiteral("price"), 30}},
                                   false));
    // With true on a document that does not exist yet, the given price and isFree are written as
    // they are.
    QCoro::waitFor(VideoStore::add(QStringLiteral("freshVideo1"),
                                   {{QStringLiteral("title"), QStringLiteral("Taze")},
                                    {QStringLiteral("isFree"), false},
                                    {QStringLiteral("price"), 20}},
                                   true));

    const Map kept = stored(QStringLiteral("storedVideo"));
    EXPECT_EQ(kept.value("createdAt").toTimestamp(), created);
    EXPECT_EQ(kept.value("note").toString(), QStringLiteral("kalır"));
    EXPECT_EQ(kept.value("price").toInt(), 30);
    // A new video takes the price it is given even where a stored one would keep its own.
    const Map fresh = stored(QStringLiteral("freshVideo1"));
    EXPECT_EQ(fresh.value("createdAt").type(), firestore::Value::Type::Timestamp);
    EXPECT_EQ(fresh.value("price").toInt(), 20);
    EXPECT_FALSE(fresh.value("isFree").toBool(true));

    // Kept: a stored paid video added again as a free one stays paid at its price.
    QCoro::waitFor(VideoStore::add(QStringLiteral("storedVideo"),
                                   {{QStringLiteral("title"), QStringLiteral("Yine")},
                                    {QStringLiteral("isFree"), true},
                                    {QStringLiteral("price"), 0}},
                                   true));
    const Map again = stored(QStringLiteral("storedVideo"));
    EXPECT_EQ(again.value("title").toString(), QStringLiteral("Yine"));
    EXPECT_EQ(again.value("price").toInt(), 30);
    EXPECT_FALSE(again.value("isFree").toBool(true));
}

TEST_F(VideoStoreTest, UpdatingAVideoThatIsGoneRaisesNotFound)
{
    // QCoro::waitFor does not hand a raised error on: it is caught inside the task.
    const QString code = QCoro::waitFor([]() -> QCoro::Task<QString> {
        try {
            // The task is built and awaited inside the try, so the exception is raised within this
            // coroutine and turned into its code here.
            QCoro::Task<void> update = VideoStore::update(QStringLiteral("goneVideo12"),
                                                          {{QStringLiteral("title"),
                                                            QStringLiteral("X")}});
            co_await update;
        } catch (const firestore::FirestoreException &e) {
            co_return e.code();
        }
        // An update that raises nothing yields an empty code, which fails the expectation below.
        co_return QString();
    }());
    EXPECT_EQ(code, QStringLiteral("not-found"));
    // The failed update must not have created the document either.
    EXPECT_FALSE(
        QCoro::waitFor(db->doc(QStringLiteral("academy_videos/goneVideo12")).get()).exists());
}
