/*
 * Exercises http::HttpClient's get, post and multipart post against local stub servers, and
 * http::NetworkAccess's rules for transports, redirects and the disk cache. Each exchange is
 * wrapped by caught, which turns an http::HttpException into its message, and QCoro::waitFor runs
 * it to completion on the calling thread. Most post tests run once uncapped and once with a 1 MiB
 * cap through kPostCaps, because a capped post takes another road in the client. The checks cover
 * status, body and sent headers, the time limit, the body cap, what an error message reveals, and
 * which redirects are followed.
 */
#include "platform/http/http_client.h"
#include "platform/http/http_exception.h"
#include "platform/http/network_access.h"
#include "tests/stubs/flood_server.h"
#include "tests/stubs/http_stub.h"
#include "tests/stubs/peak_memory.h"
#include "tests/stubs/qt_printers.h"
#include "tests/stubs/wait_for.h"

#include <QAbstractNetworkCache>
#include <QElapsedTimer>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

using namespace veltora;
using veltora::test::HttpStub;

namespace {

// Holds either the answer or, when the exchange threw, its message; an empty error means success.
struct Outcome
{
    http::HttpResponse response;
    QString error;
};

/// The exchange's answer, or the message it failed with.
QCoro::Task<Outcome> caught(QCoro::Task<http::HttpResponse> exchange)
{
    // Only http::HttpException is turned into a message; any other exception still leaves the
    // task.
    Outcome outcome;
    try {
        outcome.response = co_await exchange;
    } catch (const http::HttpException &e) {
        outcome.error = e.message();
    }
    co_return outcome;
}

// Every post carries X-Test: 1, which the tests read back from the stub as x-test; a maxBodyBytes
// of -1 means no cap.
QCoro::Task<Outcome> postAndCatch(QUrl url, QByteArray body, int timeoutMs,
                                  qint64 maxBodyBytes = -1)
{
    const http::HttpHeaders headers{{QByteArrayLiteral("X-Test"), QByteArrayLiteral("1")}};
    return caught(http::HttpClient::post(url, headers, body, timeoutMs, maxBodyBytes));
}

/// A post without a cap, and one with a cap, which takes another road.
constexpr qint64 kPostCaps[] = {-1, 1024 * 1024};

// Builds a form with one field named image whose body is value, so the tests can find that exact
// field in the bytes the stub receives.
QCoro::Task<Outcome> postFormAndCatch(QUrl url, QByteArray value, int timeoutMs, qint64 maxBodyBytes)
{
    auto parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart field;
    field.setHeader(QNetworkRequest::ContentDispositionHeader,
                    QByteArrayLiteral("form-data; name=\"image\""));
    field.setBody(value);
    parts->append(field);
    return caught(http::HttpClient::postMultipart(url, parts, timeoutMs, maxBodyBytes));
}

} // namespace

TEST(HttpClient, PostsAMultipartFormWithinItsLimits)
{
    HttpStub stub;
    ASSERT_TRUE(stub.listen());
    stub.route("/form", [](const HttpStub::Request &) {
        return HttpStub::Reply{200, "{\"ok\":1}"};
    });
    stub.route("/endless", [](const HttpStub::Request &) {
        HttpStub::Reply reply{200, QByteArray(4096, 'x')};
        reply.endless = true;
        return reply;
    });
    stub.route("/silent", [](const HttpStub::Request &) {
        HttpStub::Reply reply;
        reply.never = true;
        return reply;
    });

    // Holds '+', '/' and '=', to show the value reaches the body byte for byte.
    const QByteArray value = QByteArray("aGVsbG8+/w==");
    const Outcome sent = QCoro::waitFor(
        postFormAndCatch(stub.baseUrl().resolved(QUrl("/form")), value, 5000, -1));
    EXPECT_TRUE(sent.error.isEmpty()) << sent.error.toStdString();
    EXPECT_EQ(sent.response.status(), 200);
    ASSERT_EQ(stub.requests("/form").size(), 1);
    const HttpStub::Request request = stub.requests("/form").first();
    EXPECT_EQ(request.method, "POST");
    const QByteArray type = request.headers.value("content-type");
    EXPECT_TRUE(type.startsWith("multipart/form-data; boundary=")) << type.toStdString();
    // The boundary is everything after the first '='; it may come quoted, so the quotes are
    // stripped before it is matched in the body.
    QByteArray boundary = type.mid(type.indexOf('=') + 1);
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    // The body must open with the first delimiter line and close with the field's value followed
    // by the closing delimiter.
    EXPECT_TRUE(request.body.startsWith("--" + boundary + "\r\n"));
    EXPECT_TRUE(
        request.body.contains("name=\"image\"\r\n\r\n" + value + "\r\n--" + boundary + "--"));

    // The 64 KiB cap must end this exchange long before its 20 s limit, so the error names the
    // size, not the time.
    const Outcome endless = QCoro::waitFor(
        postFormAndCatch(stub.baseUrl().resolved(QUrl("/endless")), value, 20000, 64 * 1024));
    EXPECT_TRUE(endless.error.contains(QStringLiteral("larger than")))
        << endless.error.toStdString();
    // The stub never answers, so the 300 ms limit decides, and the message quotes that figure.
    const Outcome silent = QCoro::waitFor(
        postFormAndCatch(stub.baseUrl().resolved(QUrl("/silent")), value, 300, -1));
    EXPECT_TRUE(silent.error.contains(QStringLiteral("no answer within 300 ms")))
        << silent.error.toStdString();
}

TEST(HttpClient, AnswersEveryStatusWithItsBodyAndSendsHeaders)
{
    HttpStub stub;
    ASSERT_TRUE(stub.listen());
    stub.route("/created", [](const HttpStub::Request &) {
        return HttpStub::Reply{201, "{\"ok\":1}"};
    });
    stub.route("/latin1", [](const HttpStub::Request &) {
        return HttpStub::Reply{200, "caf\xe9", "text/plain; charset=ISO-8859-1"};
    });

    // The stub is shared by both rounds, so request counts are taken relative to before.
    for (const qint64 cap : kPostCaps) {
        SCOPED_TRACE(cap);
        const qsizetype before = stub.requests().size();
        const Outcome created = QCoro::waitFor(
            postAndCatch(stub.baseUrl().resolved(QUrl("/created")), "payload", 5000, cap));
        EXPECT_TRUE(created.error.isEmpty()) << created.error.toStdString();
        EXPECT_EQ(created.response.status(), 201);
        EXPECT_EQ(created.response.body(), "{\"ok\":1}");
        ASSERT_EQ(stub.requests().size(), before + 1);
        const HttpStub::Request request = stub.requests().last();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.body, "payload");
        EXPECT_EQ(request.headers.value("x-test"), "1");

        // text() must decode by the declared charset: the single byte 0xE9 in ISO-8859-1 becomes
        // U+00E9.
        const Outcome latin1 = QCoro::waitFor(
            postAndCatch(stub.baseUrl().resolved(QUrl("/latin1")), {}, 5000, cap));
        EXPECT_EQ(latin1.response.text(), QStringLiteral("caf\u00e9"));
    }
}

TEST(HttpClient, GivesUpAtTheTimeLimitOfTheWholeExchange)
{
    HttpStub stub;
    ASSERT_TRUE(stub.listen());
    stub.route("/", [](const HttpStub::Request &) {
        HttpStub::Reply reply;
        reply.never = true;
        return reply;
    });
    for (const qint64 cap : kPostCaps) {
        SCOPED_TRACE(cap);
        QElapsedTimer timer;
        timer.start();
        const Outcome outcome = QCoro::waitFor(postAndCatch(stub.baseUrl(), "x", 300, cap));
        // A tenfold margin over the 300 ms limit: the exchange must end near its limit, not hang.
        EXPECT_LT(timer.elapsed(), 3000);
        EXPECT_TRUE(outcome.error.contains(QStringLiteral("no answer within 300 ms")))
            << outcome.error.toStdString();
    }
}

// The listener is closed before the posts, so each connect is refused and the client raises.
TEST(HttpClient, RaisesWithoutTheQueryWhenNoOneAnswers)
{
    // A port that was free a moment ago and has no listener now.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    QUrl url(QStringLiteral("http://127.0.0.1:%1/v1/accounts:signUp").arg(probe.serverPort()));
    url.setQuery(QStringLiteral("key=SECRET-KEY-123"));
    probe.close();
    for (const qint64 cap : kPostCaps) {
        SCOPED_TRACE(cap);
        const Outcome outcome = QCoro::waitFor(postAndCatch(url, "x", 5000, cap));
        // The message names the method and the URL but drops the query, where the key sits.
        EXPECT_TRUE(outcome.error.startsWith(QStringLiteral("POST http://127.0.0.1:")))
            << outcome.error.toStdString();
        EXPECT_FALSE(outcome.error.contains(QStringLiteral("SECRET-KEY-123")))
            << outcome.error.toStdString();
    }
}

namespace {

QCoro::Task<Outcome> getAndCatch(QUrl url, int timeoutMs, qint64 maxBodyBytes)
{
    return caught(http::HttpClient::get(url, {}, timeoutMs, maxBodyBytes));
}

} // namespace

TEST(HttpClient, CutsOffAnAnswerLargerThanItsCap)
{
    HttpStub stub;
    ASSERT_TRUE(stub.listen());
    stub.route("/big", [](const HttpStub::Request &) {
        return HttpStub::Reply{200, QByteArray(2 * 1024 * 1024, 'a'), "text/html"};
    });
    stub.route("/exact", [](const HttpStub::Request &) {
        return HttpStub::Reply{200, QByteArray(1024, 'b'), "text/html"};
    });
    stub.route("/endless", [](const HttpStub::Request &) {
        HttpStub::Reply reply;
        reply.endless = true;
        reply.body = QByteArray(4096, 'c');
        return reply;
    });

    // 2 MiB against a 1 MiB cap; 1024 * 1024 is 1048576, the figure the message must show.
    const Outcome big = QCoro::waitFor(
        getAndCatch(stub.baseUrl().resolved(QUrl("/big")), 5000, 1024 * 1024));
    EXPECT_TRUE(big.error.contains(QStringLiteral("larger than 1048576 bytes")))
        << big.error.toStdString();

    // A body exactly as large as the cap, 1024 bytes, is still accepted: only going over it fails.
    const Outcome exact = QCoro::waitFor(
        getAndCatch(stub.baseUrl().resolved(QUrl("/exact")), 5000, 1024));
    EXPECT_TRUE(exact.error.isEmpty()) << exact.error.toStdString();
    EXPECT_EQ(exact.response.body().size(), 1024);

    // A body that never ends is cut off at the cap, long before the time limit.
    QElapsedTimer timer;
    timer.start();
    const Outcome endless = QCoro::waitFor(
        getAndCatch(stub.baseUrl().resolved(QUrl("/endless")), 20000, 64 * 1024));
    EXPECT_TRUE(endless.error.contains(QStringLiteral("larger than")))
        << endless.error.toStdString();
    // Half the 20 s limit: the cap, not the clock, must end the endless body.
    EXPECT_LT(timer.elapsed(), 10000);
}

// A sender faster than the answers are handled still gets no more than the cap into
// memory, whether the request has a body or not: the answer is cut at its cap long before
// its time limit, its connection is closed, and the next exchange goes out at once.
TEST(HttpClient, AnEndlessAnswerAtLoopbackSpeedIsCutAtItsCap)
{
    HttpStub stub;
    ASSERT_TRUE(stub.listen());
    stub.route("/next", [](const HttpStub::Request &) { return HttpStub::Reply{200, "{}"}; });
    constexpr int kLimitMs = 4000;
    // 768 * 1024 is 786432, the size the error must quote.
    constexpr qint64 kCap = 768 * 1024;
    const QByteArray question = R"({"videoId":"a1_B2-c3D4e"})";
    const http::HttpHeaders headers{
        {QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}};
    const struct
    {
        const char *name;
        bool withBody;
    } cases[] = {{"GET", false}, {"POST", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::FloodServer flood;
        ASSERT_TRUE(flood.listen());
        // The GET case sends no body; the POST case sends question as JSON with the same limit and
        // cap.
        const auto send = [&](const QUrl &url) {
            return QCoro::waitFor(
                caught(c.withBody ? http::HttpClient::post(url, headers, question, kLimitMs, kCap)
                                  : http::HttpClient::get(url, {}, kLimitMs, kCap)));
        };

        // Once the answer flows, the UI thread is busy for a while, as with a screen being
        // drawn: what the sender gets across meanwhile waits in memory.
        QTimer busy;
        bool blocked = false;
        // Fires every 5 ms, but blocks only once: after the flood has sent its first byte, it
        // spins for up to 1 s or until 200 MiB have gone out, so data piles up unread while the
        // loop is stalled.
        QObject::connect(&busy, &QTimer::timeout, &busy, [&flood, &blocked] {
            if (blocked || flood.bytesSent() == 0)
                return;
            blocked = true;
            QElapsedTimer during;
            during.start();
            while (flood.bytesSent() < 200LL * 1024 * 1024 && during.elapsed() < 1000)
                std::this_thread::yield();
        });
        busy.start(5);

        const qint64 before = test::residentMemoryBytes();
        test::resetPeakMemory();
        QElapsedTimer timer;
        timer.start();
        const Outcome flooded = send(flood.baseUrl().resolved(QUrl("/player")));
        EXPECT_TRUE(flooded.error.contains(QStringLiteral("larger than 786432 bytes")))
            << flooded.error.toStdString();
        // Sent at once after the cut; both exchanges together must finish inside one time limit.
        const Outcome next = send(stub.baseUrl().resolved(QUrl("/next")));
        EXPECT_LT(timer.elapsed(), kLimitMs);
        EXPECT_EQ(next.response.status(), 200) << next.error.toStdString();
        EXPECT_TRUE(blocked);
        // Waits until every connection the flood server accepted has been closed.
        EXPECT_TRUE(test::waitFor([&flood] { return flood.closed() == flood.connections(); }))
            << "the flooding connection stays open";
        // Up to 200 MiB may be sent while the loop is stalled, yet memory may grow by less than
        // 100 MiB.
        EXPECT_LT(test::peakMemoryBytes() - before, 100LL * 1024 * 1024);
        // More than the cap was sent, so the cap is what ended the exchange, and a single
        // connection shows the client did not retry.
        EXPECT_GT(flood.bytesSent(), kCap);
        EXPECT_EQ(flood.connections(), 1);
    }
    // One /next request per case; the second comes from the POST case and must carry question
    // unchanged.
    const QList<HttpStub::Request> asked = stub.requests("/next");
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1].method, "POST");
    EXPECT_EQ(asked[1].body, question);
}

// A credential goes only where it was sent, whether in a header or in the body (a sign-in's
// password, a signed assertion, an upload key, which a 307 or 308 would post again): a
// redirect to another host (here the same machine on another port) or to plain http on
// another machine is not followed, with a Turkish error, and the other host hears nothing.
TEST(HttpClient, RedirectsNeverTakeASecretElsewhere)
{
    HttpStub first;
    HttpStub second;
    ASSERT_TRUE(first.listen());
    ASSERT_TRUE(second.listen());
    const QUrl elsewhere = second.baseUrl().resolved(QUrl("/elsewhere"));
    for (const char *path : {"/to-second", "/to-second-308"}) {
        // The path's suffix picks 308 or 307; both keep the method and body, so a followed
        // redirect would post the body again.
        const int status = QByteArray(path).endsWith("308") ? 308 : 307;
        first.route(path, [elsewhere, status](const HttpStub::Request &) {
            // Answers with an empty body and a Location header pointing at the second stub.
            return HttpStub::Reply{status, {},    "text/plain",
                                   false,  false, {{"Location", elsewhere.toEncoded()}}};
        });
    }
    // A relative Location stays on the first stub.
    first.route("/to-same", [](const HttpStub::Request &) {
        return HttpStub::Reply{307, {}, "text/plain", false, false, {{"Location", "/here"}}};
    });
    // A plain http target on a reserved .invalid name, which never resolves, so a refusal must
    // come without any connection.
    first.route("/to-plain", [](const HttpStub::Request &) {
        return HttpStub::Reply{302,   {},    "text/plain",
                               false, false, {{"Location", "http://veltora.invalid/x"}}};
    });
    first.route("/here", [](const HttpStub::Request &) { return HttpStub::Reply{200, "ok"}; });
    second.route("/elsewhere", [](const HttpStub::Request &) {
        return HttpStub::Reply{200, "ok"};
    });

    const QByteArray key = "AIzaTest-0123456789abcdefghijklmnopqrstu";
    const QByteArray signIn = R"({"email":"a@veltora.test","password":"Vt!1234#Ab"})";
    const struct
    {
        const char *name;
        const char *path;
        http::HttpHeaders headers;
        // A null body makes the case a GET.
        const char *body; ///< none: a GET
        bool followed;
        const char *refusal; ///< a part of the error when not followed
    } cases[] = {
        {"API key to another host",
         "/to-second",
         {{"x-goog-api-key", key}},
         "{}",
         false,
         "başka bir sunucuya"},
        {"bearer token to another host",
         "/to-second",
         {{"Authorization", "Bearer " + key}},
         nullptr,
         false,
         "başka bir sunucuya"},
        {"password in the body, 307 to another host", "/to-second", {}, signIn, false,
         "başka bir sunucuya"},
        {"password in the body, 308 to another host", "/to-second-308", {}, signIn, false,
         "başka bir sunucuya"},
        {"API key on the same host", "/to-same", {{"x-goog-api-key", key}}, "{}", true, ""},
        {"password in the body on the same host", "/to-same", {}, signIn, true, ""},
        {"no credential and no body to another host",
         "/to-second",
         {{"Accept", "*/*"}},
         nullptr,
         true,
         ""},
        {"no credential to plain http elsewhere", "/to-plain", {}, nullptr, false, "şifresiz"},
    };
    for (const auto &c : cases) {
        for (const qint64 cap : kPostCaps) {
            // Caps apply to posts only, so each GET case runs once, uncapped.
            if (!c.body && cap >= 0)
                continue;
            SCOPED_TRACE(std::string(c.name) + (cap >= 0 ? ", capped" : ""));
            const qsizetype secondBefore = second.requests().size();
            const QUrl url = first.baseUrl().resolved(QUrl(c.path));
            const Outcome outcome = QCoro::waitFor(
                caught(c.body ? http::HttpClient::post(url, c.headers, c.body, 5000, cap)
                              : http::HttpClient::get(url, c.headers, 5000)));
            if (c.followed) {
                EXPECT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
                EXPECT_EQ(outcome.response.status(), 200);
                // After a followed 307, the same body reached /here again.
                if (c.body) {
                    EXPECT_EQ(first.requests("/here").last().body, QByteArray(c.body));
                }
                continue;
            }
            // A refused redirect fails with the fixed prefix and the case's refusal text, and the
            // second stub's request count must not move.
            EXPECT_TRUE(outcome.error.startsWith(QStringLiteral("Yönlendirme izlenmedi")))
                << outcome.error.toStdString();
            EXPECT_TRUE(outcome.error.contains(QString::fromUtf8(c.refusal)))
                << outcome.error.toStdString();
            EXPECT_EQ(second.requests().size(), secondBefore) << "the other host heard nothing";
        }
    }
    // The key and the password reached the first host only.
    for (const HttpStub::Request &request : second.requests()) {
        EXPECT_FALSE(request.headers.contains("x-goog-api-key"));
        EXPECT_FALSE(request.headers.contains("authorization"));
        EXPECT_FALSE(request.body.contains("password"));
    }
    // The first /here request came from the API-key case and the last from the same-host password
    // case, so both secrets did arrive where they were sent.
    ASSERT_FALSE(first.requests("/here").isEmpty());
    EXPECT_EQ(first.requests("/here").first().headers.value("x-goog-api-key"), key);
    EXPECT_EQ(first.requests("/here").last().body, signIn);
}

// Whatever the request carries, a redirect from https never goes to plain http, not even to
// this machine, where plain http is otherwise allowed.
TEST(NetworkAccess, RedirectsFromHttpsNeverGoToPlainHttp)
{
    const struct
    {
        const char *from;
        const char *to;
        bool secret;
        bool followed;
    } cases[] = {
        {"https://veltora.test/a", "http://127.0.0.1:8080/b", false, false},
        {"https://veltora.test/a", "http://localhost/b", false, false},
        {"https://127.0.0.1:8443/a", "http://127.0.0.1:8443/b", false, false},
        {"https://veltora.test/a", "http://veltora.test/b", false, false},
        {"https://veltora.test/a", "https://cdn.veltora.test/b", false, true},
        {"https://veltora.test/a", "https://cdn.veltora.test/b", true, false},
        {"http://127.0.0.1:8080/a", "http://127.0.0.1:8080/b", true, true},
        {"http://127.0.0.1:8080/a", "http://localhost:8081/b", false, true},
    };
    for (const auto &c : cases) {
        const std::optional<QString> refusal = http::NetworkAccess::redirectRefusal(
            QUrl(QString::fromLatin1(c.from)), QUrl(QString::fromLatin1(c.to)), c.secret);
        // redirectRefusal returns no value when the redirect may be followed and a message when it
        // is refused.
        EXPECT_EQ(!refusal, c.followed) << c.from << " -> " << c.to << " secret " << c.secret;
    }
}

TEST(NetworkAccess, PlainHttpOnlyToThisMachine)
{
    const struct
    {
        const char *url;
        bool allowed;
    } cases[] = {
        {"https://accounts.example.test/v1/token", true},
        {"HTTPS://fonts.example.test/a.ttf", true},
        {"http://localhost:9099/x", true},
        {"http://LOCALHOST/x", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://127.8.9.10/x", true},
        {"http://[::1]:8080/x", true},
        {"http://accounts.example.test/v1/token", false},
        {"http://localhost.example.test/x", false},
        {"http://10.0.0.1/x", false},
        {"ftp://127.0.0.1/x", false},
        {"file:///etc/passwd", false},
    };
    for (const auto &c : cases) {
        // https to any host is allowed, the scheme in either case; plain http only to localhost,
        // any 127.x.x.x address or ::1; every other scheme is refused.
        EXPECT_EQ(http::NetworkAccess::isAllowedTransport(QUrl(QString::fromLatin1(c.url))), c.allowed)
            << c.url;
    }
}

// Answers may carry tokens: only a request for a public file is answered from the disk
// cache and kept there, however long its host says the answer stays fresh.
TEST(NetworkAccess, OnlyCachedRequestsUseTheDiskCache)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A 1 MiB disk cache in a temporary directory, for the manager that the later requests use.
    http::NetworkAccess::useDiskCache(dir.path(), 1024 * 1024);
    HttpStub stub;
    ASSERT_TRUE(stub.listen());
    // Both routes answer the same body as public and fresh for an hour, so only the kind of
    // request decides caching.
    const auto fresh = [](const HttpStub::Request &) {
        HttpStub::Reply reply{200, "{\"token\":\"secret\"}"};
        reply.headers = {{"Cache-Control", "public, max-age=3600"}};
        return reply;
    };
    stub.route("/token", fresh);
    stub.route("/picture", fresh);

    const QUrl token = stub.baseUrl().resolved(QUrl("/token"));
    for (int i = 0; i < 2; ++i) {
        const Outcome got = QCoro::waitFor(getAndCatch(token, 5000, -1));
        EXPECT_TRUE(got.error.isEmpty()) << got.error.toStdString();
        EXPECT_EQ(got.response.body(), QByteArray("{\"token\":\"secret\"}"));
    }
    // Both plain gets reached the stub, and the cache holds no entry for the token URL.
    EXPECT_EQ(stub.requests("/token").size(), 2);
    QAbstractNetworkCache *cache = http::NetworkAccess::manager()->cache();
    ASSERT_NE(cache, nullptr);
    EXPECT_FALSE(cache->metaData(token).isValid());

    const QUrl picture = stub.baseUrl().resolved(QUrl("/picture"));
    for (int i = 0; i < 2; ++i) {
        // Owned by unique_ptr so each reply is deleted after its round.
        std::unique_ptr<QNetworkReply> reply(
            http::NetworkAccess::manager()->get(http::NetworkAccess::cachedRequest(picture)));
        ASSERT_TRUE(QCoro::waitFor(http::NetworkAccess::finishWithin(reply.get(), 5000)));
        EXPECT_EQ(reply->error(), QNetworkReply::NoError);
        EXPECT_EQ(reply->readAll(), QByteArray("{\"token\":\"secret\"}"));
    }
    // The second cachedRequest was answered from the disk cache, so the stub heard /picture once.
    EXPECT_EQ(stub.requests("/picture").size(), 1);
}
