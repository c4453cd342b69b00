/*
 * Drives NetworkImage against a local HTTP stub. The stub's routes return a good picture, an error
 * code, a page that is not an image, an oversized body, a picture with too many pixels and a reply
 * that never comes. Each test puts an 80×60 image on the fixture's page, sets a URL and waits for
 * Ready or Failed. It then checks the stored image, a sampled pixel against the placeholder colour
 * and the requests the stub received. Further tests cover an endless stream from a flood server,
 * URLs refused at once, a later URL replacing an earlier one, and the disk cache.
 */
#include "app/ui/network_image.h"
#include "app/ui/theme.h"
#include "tests/stubs/flood_server.h"
#include "tests/stubs/http_stub.h"
#include "tests/stubs/peak_memory.h"
#include "tests/stubs/wait_for.h"
#include "tests/ui/widget_fixture.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace veltora;
using veltora::test::colorNear;
using veltora::test::HttpStub;
using veltora::test::kWaitMs;
using veltora::test::waitFor;
using State = veltora::ui::NetworkImage::State;

namespace {

// Encodes a solid colour image as PNG bytes in memory. The default 40×30 is the size the loading
// test expects back from image().
QByteArray png(const QColor &color, QSize size = QSize(40, 30))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class NetworkImageTest : public veltora::test::WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        ASSERT_TRUE(stub.listen());
        stub.route("/green.png", [](const HttpStub::Request &) {
            return HttpStub::Reply{200, png(Qt::green), "image/png"};
        });
        // A server's "not found" picture is no picture of the member.
        stub.route("/missing.png", [](const HttpStub::Request &) {
            return HttpStub::Reply{404, png(Qt::red), "image/png"};
        });
        stub.route("/page.png", [](const HttpStub::Request &) {
            return HttpStub::Reply{200, "<!doctype html><html><body>Giriş</body></html>",
                                   "text/html"};
        });
        stub.route("/huge.png", [](const HttpStub::Request &) {
            QByteArray body = png(Qt::green);
            // The leading bytes are a valid PNG, and the trailing 50 MiB of zero bytes make the
            // body itself large.
            body.append(QByteArray(50 * 1024 * 1024, '\0'));
            return HttpStub::Reply{200, body, "image/png"};
        });
        stub.route("/giant.png", [](const HttpStub::Request &) {
            // 5000×10 pixels is over the pixel cap, while the file itself stays small because it
            // is a single flat colour.
            return HttpStub::Reply{200, png(Qt::green, QSize(5000, 10)), "image/png"};
        });
        stub.route("/never.png", [](const HttpStub::Request &) {
            HttpStub::Reply reply;
            // never asks the stub not to reply, so only the image's own timeout can end this load.
            reply.never = true;
            return reply;
        });
    }

    ui::NetworkImage *makeImage(int timeoutMs = kWaitMs)
    {
        // The timeout defaults to the shared wait limit. The no-answer row passes 300 ms so that
        // it fails quickly.
        auto image = new ui::NetworkImage({.size = QSize(80, 60), .timeoutMs = timeoutMs});
        addToPage(image);
        return image;
    }

    QUrl url(const QString &path) const
    {
        QUrl url = stub.baseUrl();
        url.setPath(path);
        return url;
    }

    /// A point of the picture away from the placeholder's icon and the corners.
    QColor sample(ui::NetworkImage *image) { return pixel(image, {10, image->height() / 2}); }

    HttpStub stub;
};

} // namespace

TEST_F(NetworkImageTest, APictureReplacesThePlaceholderOnceLoaded)
{
    ui::NetworkImage *image = makeImage();
    image->setUrl(url("/green.png"));
    // Right after setUrl the state is already Loading and the placeholder's surface colour shows.
    EXPECT_EQ(image->state(), State::Loading);
    EXPECT_TRUE(colorNear(sample(image), ui::Theme::surface()));

    ASSERT_TRUE(waitFor([&] { return image->state() == State::Ready; }));
    EXPECT_TRUE(colorNear(sample(image), Qt::green));
    EXPECT_EQ(image->image().size(), QSize(40, 30));
}

TEST_F(NetworkImageTest, BadAnswersShowThePlaceholder)
{
    struct Row
    {
        QString path;
        int timeoutMs;
    };
    const Row rows[] = {
        {"/missing.png", kWaitMs}, // 404
        {"/page.png", kWaitMs},    // an HTML page with 200
        {"/huge.png", kWaitMs},    // a 50 MB body
        {"/giant.png", kWaitMs},   // a picture over the pixel cap
        {"/never.png", 300},    // no answer
    };
    for (const Row &row : rows) {
        ui::NetworkImage *image = makeImage(row.timeoutMs);
        image->setUrl(url(row.path));
        ASSERT_TRUE(waitFor([&] { return image->state() == State::Failed; }));
        EXPECT_TRUE(image->image().isNull()) << row.path.toStdString();
        EXPECT_TRUE(colorNear(sample(image), ui::Theme::surface())) << row.path.toStdString();
        // Each bad path was asked for exactly once, so a failure brings no retry during the wait.
        EXPECT_EQ(stub.requests(row.path.toUtf8()).size(), 1) << row.path.toStdString();
    }
}

// A picture host whose answer never ends, as fast as the loopback takes it: cut at the
// cap, the placeholder shown long before the time limit, the memory never near the flood.
TEST_F(NetworkImageTest, AnEndlessAnswerAtLoopbackSpeedIsCutAtTheCap)
{
    veltora::test::FloodServer flood;
    ASSERT_TRUE(flood.listen());
    ui::NetworkImage *image = makeImage(20000);
    // Resident memory is read before the peak counter is reset. The peak minus this baseline must
    // then stay under 100 MiB.
    const qint64 before = veltora::test::residentMemoryBytes();
    veltora::test::resetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    image->setUrl(flood.baseUrl().resolved(QUrl("/flood.png")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return image->state() == State::Failed; }, 20000));
    // Failing within 10 s, while the timeout is 20 s, shows that the size cap ended the load and
    // not the timeout.
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_LT(veltora::test::peakMemoryBytes() - before, 100LL * 1024 * 1024);
    // A byte count above zero shows that the flood really reached the client.
    EXPECT_GT(flood.bytesSent(), 0);
}

TEST_F(NetworkImageTest, AnInvalidUrlShowsThePlaceholderWithoutAsking)
{
    ui::NetworkImage *image = makeImage();
    image->setUrl(QUrl());
    // An empty URL leaves the state Empty rather than Failed.
    EXPECT_EQ(image->state(), State::Empty);
    EXPECT_TRUE(colorNear(sample(image), ui::Theme::surface()));
    EXPECT_TRUE(stub.requests().isEmpty());
}

// Plain http goes to this machine only, as every exchange of the program.
TEST_F(NetworkImageTest, PlainHttpToAnotherMachineShowsThePlaceholderWithoutAsking)
{
    ui::NetworkImage *image = makeImage();
    image->setUrl(QUrl("http://pictures.example.test/member.png"));
    // The state is Failed straight after setUrl with no waiting, so the refusal happens inside the
    // call.
    EXPECT_EQ(image->state(), State::Failed);
    EXPECT_TRUE(colorNear(sample(image), ui::Theme::surface()));
}

TEST_F(NetworkImageTest, ALaterUrlWinsOverAnEarlierOneStillLoading)
{
    ui::NetworkImage *image = makeImage();
    // The first URL never answers, so Ready can only come from the second.
    image->setUrl(url("/never.png"));
    image->setUrl(url("/green.png"));
    ASSERT_TRUE(waitFor([&] { return image->state() == State::Ready; }));
    EXPECT_EQ(image->url(), url("/green.png"));
}

TEST_F(NetworkImageTest, ALoadedPictureComesFromTheDiskCacheNextTime)
{
    int served = 0;
    stub.route("/cached.png", [&served](const HttpStub::Request &) {
        ++served;
        if (served > 1)
            return HttpStub::Reply{500, "{}"};
        // Picture hosts say how long a picture stays fresh.
        HttpStub::Reply reply{200, png(Qt::blue), "image/png"};
        reply.headers = {{"Cache-Control", "public, max-age=3600"}};
        return reply;
    });
    ui::NetworkImage *first = makeImage();
    first->setUrl(url("/cached.png"));
    ASSERT_TRUE(waitFor([&] { return first->state() == State::Ready; }));

    ui::NetworkImage *second = makeImage();
    second->setUrl(url("/cached.png"));
    ASSERT_TRUE(waitFor([&] { return second->state() == State::Ready; }));
    EXPECT_TRUE(colorNear(sample(second), Qt::blue));
    EXPECT_EQ(served, 1);
}
