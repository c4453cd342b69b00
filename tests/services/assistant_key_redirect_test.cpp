// The assistant's key stays with the generative-AI host: a redirect elsewhere ends the
// call as a failure and the other host never sees the key.
#include "app/services/generative_model.h"
#include "tests/stubs/http_stub.h"
#include "tests/stubs/test_settings.h"

#include <QCoroTask>

#include <gtest/gtest.h>

using namespace veltora;

// Two stubs stand for the generative-AI host and another host. Settings point the model's base URL
// at the first one.
TEST(AssistantKey, IsNeverSentToTheHostARedirectNames)
{
    test::TestSettings settings;
    test::HttpStub service;
    test::HttpStub elsewhere;
    ASSERT_TRUE(service.listen());
    ASSERT_TRUE(elsewhere.listen());
    const QString key = QStringLiteral("AIzaTest-0123456789abcdefghijklmnopqrstu");
    settings.set(QStringLiteral("ai/apiKey"), key);
    settings.set(QStringLiteral("ai/baseUrl"), service.baseUrl().toString());
    const QByteArray target = elsewhere.baseUrl().resolved(QUrl("/v1beta/steal")).toEncoded();
    // Every /v1beta/ call is answered with a 307 whose Location names the other host.
    service.route("/v1beta/", [target](const test::HttpStub::Request &) {
        return test::HttpStub::Reply{.status = 307, .headers = {{"Location", target}}};
    });
    // The other host would answer with a well-formed candidate reply. If the redirect were
    // followed, the call could succeed, and the failure check below would catch it.
    elsewhere.route("/", [](const test::HttpStub::Request &) {
        return test::HttpStub::Reply{
            .body = "{\"candidates\":[{\"content\":{\"parts\":[{\"text\":\"yanıt\"}]}}]}"};
    });

    bool failed = false;
    // Any std::exception from building the model or awaiting the call sets failed.
    QCoro::waitFor([](bool &out) -> QCoro::Task<void> {
        try {
            services::GenerativeModel model(QStringLiteral("gemini-2.5-flash-lite"),
                                            QStringLiteral("rol"));
            QCoro::Task<std::optional<QString>> call = model.generateContent(
                QStringLiteral("Soru"));
            co_await call;
        } catch (const std::exception &) {
            out = true;
        }
    }(failed));
    EXPECT_TRUE(failed) << "the redirected call is a failure, not an answer from elsewhere";
    // The key reached the first host exactly once, in the x-goog-api-key header, and the other
    // host received no request at all.
    ASSERT_EQ(service.requests("/v1beta/").size(), 1);
    EXPECT_EQ(service.requests("/v1beta/").first().headers.value("x-goog-api-key"), key.toUtf8());
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}
