#pragma once

#include "tests/stubs/http_stub.h"
#include "tests/stubs/test_key_pair.h"
#include "tests/stubs/test_settings.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace veltora::test {

/// A token endpoint and a send endpoint on 127.0.0.1 with a service-account key made
/// for the test. The token endpoint checks the grant's RS256 signature with the key's
/// public half and hands out "tok-1", "tok-2", ... valid for one hour.
class PushFixture : public ::testing::Test
{
protected:
    static constexpr const char *kSendPath = "/v1/projects/demo-project/messages:send";

    void SetUp() override;
    void TearDown() override;

    /// Requests made to the send endpoint.
    QList<HttpStub::Request> sends() const { return stub.requests(kSendPath); }
    int tokenRequests() const { return int(stub.requests("/token").size()); }

    TestKeyPair keys;
    TestSettings settings;
    HttpStub stub;
    QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    int sendStatus = 200;
    QByteArray sendAnswer = R"({"name":"projects/demo-project/messages/1"})";
    int tokenStatus = 200;
    QStringList grantedScopes; ///< scope claim of each grant whose signature verified
};

} // namespace veltora::test
