/*
 * Tests WebFontLoader against a local FontHostStub serving two real font files. A first load
 * fetches and checks both, writes them to a temporary cache and emits fontsChanged once; a second
 * load reads the cache without any request; a damaged cache entry is fetched again. Unreachable or
 * wrong hosts fail without writing the cache, and a silent host is given up at the loader's time
 * limit while start() returns at once. A loader destroyed mid-fetch still lets its connections
 * close. Every test gets a fresh cache folder and host from the fixture.
 */
#include "app/ui/web_font_loader.h"
#include "tests/stubs/wait_for.h"
#include "tests/ui/font_host_stub.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using veltora::test::FontHostStub;
using veltora::ui::WebFontLoader;

namespace {

// A real family stands in for the heading font: the loader checks what it fetched
// against the family it was asked for.
const QString kFamily = QStringLiteral("DejaVu Sans");
const QStringList kFiles = {QStringLiteral("DejaVuSans.ttf"),
                            QStringLiteral("DejaVuSans-Bold.ttf")};

// Reads a font from the test font folder; a missing file gives an empty array, which SetUp turns
// into a failure.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(VELTORA_TEST_FONT_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class WebFonts : public ::testing::Test
{
protected:
    // The host is listening and serving both files before any test body runs.
    void SetUp() override
    {
        ASSERT_TRUE(cache.isValid());
        ASSERT_TRUE(host.listen());
        for (const QString &file : kFiles) {
            ASSERT_FALSE(fixture(file).isEmpty()) << file.toStdString();
            host.serve(file, fixture(file));
        }
    }

    // A loader for kFamily and kFiles, pointed at `baseUrl` and at this test's cache; the 5000 ms
    // default is shortened only in the tests with a silent host.
    std::unique_ptr<veltora::ui::WebFontLoader> loader(const QString &baseUrl, int timeoutMs = 5000)
    {
        auto result = std::make_unique<veltora::ui::WebFontLoader>(kFamily, kFiles);
        result->setBaseUrl(baseUrl);
        result->setCacheDir(cache.path());
        result->setTimeout(timeoutMs);
        return result;
    }

    // Removed, with every file in it, when the fixture ends, so no cached font carries over
    // between tests.
    QTemporaryDir cache;
    FontHostStub host;
};

} // namespace

TEST_F(WebFonts, FetchesChecksAndCachesTheFiles)
{
    auto fonts = loader(host.baseUrl());
    QSignalSpy changed(fonts.get(), &veltora::ui::WebFontLoader::fontsChanged);
    // QCoro::waitFor runs an event loop until the load task has finished.
    const veltora::ui::WebFontLoader::Result result = QCoro::waitFor(fonts->load());

    EXPECT_EQ(result.fetched, 2);
    EXPECT_EQ(result.fromCache, 0);
    EXPECT_EQ(result.failed, 0);
    EXPECT_TRUE(result.loaded());
    // One request for each of the two files.
    EXPECT_EQ(host.requests(), 2);
    EXPECT_EQ(changed.size(), 1);
    for (const QString &file : kFiles) {
        QFile cached(cache.filePath(file));
        ASSERT_TRUE(cached.open(QIODevice::ReadOnly)) << file.toStdString();
        EXPECT_EQ(cached.readAll(), fixture(file));
    }
}

TEST_F(WebFonts, SecondStartUsesTheCacheWithoutNetwork)
{
    // The first loader fills the cache through `host` and is destroyed as soon as the load ends.
    QCoro::waitFor(loader(host.baseUrl())->load());
    ASSERT_EQ(host.requests(), 2);

    // A host that is never served anything: any request it counted would mean the cache was
    // bypassed.
    FontHostStub unused;
    ASSERT_TRUE(unused.listen());
    const veltora::ui::WebFontLoader::Result result = QCoro::waitFor(
        loader(unused.baseUrl())->load());
    EXPECT_EQ(result.fromCache, 2);
    EXPECT_EQ(result.fetched, 0);
    EXPECT_EQ(unused.requests(), 0);
}

TEST_F(WebFonts, DamagedCacheEntryIsFetchedAgain)
{
    QCoro::waitFor(loader(host.baseUrl())->load());
    {
        QFile damaged(cache.filePath(kFiles.first()));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Overwrite the first file with bytes that are not a font. The check rejects it, so it is
        // fetched again while the second still comes from the cache: one of each.
        damaged.write("broken");
    }
    const veltora::ui::WebFontLoader::Result result = QCoro::waitFor(loader(host.baseUrl())->load());
    EXPECT_EQ(result.fromCache, 1);
    EXPECT_EQ(result.fetched, 1);
    QFile repaired(cache.filePath(kFiles.first()));
    ASSERT_TRUE(repaired.open(QIODevice::ReadOnly));
    EXPECT_EQ(repaired.readAll(), fixture(kFiles.first()));
}

TEST_F(WebFonts, UnreachableOrBadHostFallsBackWithoutCaching)
{
    struct Row
    {
        const char *name;
        std::function<QString(FontHostStub &)> setUp;
    };
    // Four ways to fail: a closed port, an empty base URL, a wrong path, and files that are not
    // fonts or are a different family (DejaVu Serif served under the Sans name).
    const Row rows[] = {
        {"nothing listens",
         [](FontHostStub &) {
             return FontHostStub::closedBaseUrl();
         }},
        {"no font host set",
         [](FontHostStub &) {
             return QString();
         }},
        {"files missing",
         [](FontHostStub &stub) {
             return stub.baseUrl() + "/elsewhere";
         }},
        {"not a font",
         [](FontHostStub &stub) {
             stub.serve(kFiles.at(0), "<html>not a font</html>");
             stub.serve(kFiles.at(1), fixture(QStringLiteral("DejaVuSerif.ttf")));
             return stub.baseUrl();
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        FontHostStub stub;
        ASSERT_TRUE(stub.listen());
        const veltora::ui::WebFontLoader::Result result = QCoro::waitFor(
            loader(row.setUp(stub))->load());
        EXPECT_FALSE(result.loaded());
        EXPECT_EQ(result.failed, 2);
        // The cache folder is shared across rows, so no row may have written to it.
        for (const QString &file : kFiles)
            EXPECT_FALSE(QFile::exists(cache.filePath(file)));
    }
}

TEST_F(WebFonts, SilentHostIsGivenUpAfterTheTimeLimitAndStartDoesNotWait)
{
    host.setSilent(true);
    // A 300 ms limit against a host that never answers.
    auto fonts = loader(host.baseUrl(), 300);
    QSignalSpy finished(fonts.get(), &veltora::ui::WebFontLoader::finished);

    QElapsedTimer clock;
    clock.start();
    fonts->start();
    // start() must return without waiting for the fetch, well under 200 ms and before finished.
    EXPECT_LT(clock.elapsed(), 200);
    EXPECT_TRUE(finished.isEmpty());

    ASSERT_TRUE(finished.wait(5000));
    // finished comes from the time limit, far below the 3-second bound, even though the host never
    // answers.
    EXPECT_LT(clock.elapsed(), 3000);
    // The finished signal's first argument carries the Result.
    const auto result = finished.first().first().value<veltora::ui::WebFontLoader::Result>();
    EXPECT_EQ(result.failed, 2);
    EXPECT_EQ(host.requests(), 2);
}

TEST_F(WebFonts, LoaderMayBeDestroyedWhileFetching)
{
    host.setSilent(true);
    {
        auto fonts = loader(host.baseUrl(), 200);
        fonts->start();
        // Both requests have reached the host, so the loader is destroyed in the middle of
        // fetching at the end of this scope.
        EXPECT_TRUE(veltora::test::waitFor([&] { return host.requests() == 2; }));
    }
    // The dropped exchanges run out their time limit and let their connections go.
    EXPECT_TRUE(veltora::test::waitFor([&] { return host.closedConnections() == 2; }));
}
