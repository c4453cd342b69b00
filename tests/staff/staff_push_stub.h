#pragma once

#include "tests/stubs/http_stub.h"
#include "tests/stubs/test_key_pair.h"

#include <QJsonObject>
#include <QList>
#include <QTemporaryDir>

namespace veltora::test {

/// The push service's token and send endpoints on 127.0.0.1, with a service-account key
/// made for the test; pushes sent by the panel are read back as their JSON `message`.
class StaffPushStub
{
public:
    static constexpr const char *kSendPath = "/v1/projects/demo-project/messages:send";

    /// Starts the endpoints and points the settings at them.
    bool start();
    ~StaffPushStub();

    /// The `message` object of every send so far, in order.
    QList<QJsonObject> messages() const;
    /// The device token or "topic:" and the topic of a message.
    static QString targetOf(const QJsonObject &message);

private:
    TestKeyPair m_keys;
    QTemporaryDir m_dir;
    HttpStub m_stub;
};

} // namespace veltora::test
