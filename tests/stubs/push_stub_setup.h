#pragma once

#include "tests/stubs/http_stub.h"

namespace veltora::test {

class TestKeyPair;
class TestSettings;

/// Starts `stub` on 127.0.0.1 as the push service of the project "demo-project" and points
/// the settings at it: a service-account key made with `keys` whose token address is the
/// stub's, a token endpoint that hands out "tok", and `send` answering the sends under
/// "/v1/" (every send accepted when none is given). Reset the push token cache afterwards.
bool startPushStub(HttpStub &stub, const TestKeyPair &keys, TestSettings &settings,
                   HttpStub::Handler send = {});

} // namespace veltora::test
