#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "core/services/vorn_api_service.h"
#include "platform/async/manual_clock.h"
#include "platform/firebase/local_firebase_auth.h"
#include "platform/firebase/local_firestore.h"
#include "platform/http/http_client.h"
#include "platform/secure_storage/in_memory_secure_storage.h"
#include "sample/sample_service.h"
#include "support/async.h"

namespace vornex::test {

// What came back over the wire.
struct RawReply {
    int status = 0;   // 0 when the connection closed without an answer
    Json body;        // discarded when the body is not JSON
    QByteArray text;  // the body as it came
};

// Bytes as they are, to the sample service at `baseUrl` on 127.0.0.1.
RawReply sendRaw(const QString& baseUrl, const QByteArray& bytes);
// A form posted to the sample service, with the headers given (each ending in "\r\n").
RawReply postFormRaw(const QString& baseUrl, const QByteArray& path, const QByteArray& form,
                     const QByteArray& headers = {});
// The token in the form of the order's sample checkout page; empty when none.
QString checkoutFormToken(const QString& baseUrl, const QString& orderId);
// The sample checkout page of the order opened and its button pressed, as a
// browser does both.
RawReply payOnCheckoutPage(const QString& baseUrl, const QString& orderId);

// The sample service on the manual clock with the app's own REST client and
// the local identity service in front of it, as the sample program wires them.
class SampleTest : public ::testing::Test {
protected:
    SampleTest();

    // Signs the role's account in through the app's client and the identity
    // service, as the user repository does.
    VornAuthResponse signIn(const QString& role);
    QString idToken();

    // "Host: 127.0.0.1:<port>" and its line end, as clients of the service send it.
    QByteArray hostHeader() const;
    // Bytes as they are, for requests the app's client would never send.
    RawReply sendBytes(const QByteArray& bytes);
    RawReply postForm(const QByteArray& path, const QByteArray& form,
                      const QByteArray& headers = {}) {
        return postFormRaw(service.baseUrl(), path, form, headers);
    }
    RawReply payOnCheckoutPage(const QString& orderId) {
        return test::payOnCheckoutPage(service.baseUrl(), orderId);
    }
    RawReply send(const QByteArray& method, const QByteArray& path, const Json& body,
                  const std::optional<QString>& bearer = std::nullopt);

    firestore::DocumentSnapshot document(const QString& path);
    std::vector<firestore::DocumentSnapshot> collection(const QString& path);

    ManualClock clock;
    firestore::LocalFirestore store{clock};
    sample::SampleService service{store, {.clock = &clock}};
    platform::HttpClient http;
    platform::InMemorySecureStorage storage;
    firebase::LocalFirebaseAuth auth{{}, clock};
    VornApiService api{{http, storage, auth, clock, service.baseUrl(),
                        VornApiLimits{.request = std::chrono::seconds(5)}}};
};

}  // namespace vornex::test
