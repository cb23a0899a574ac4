#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "core/services/vorn_api_service.h"
#include "features/airspace/providers/airspace_providers.h"
#include "features/airspace/repositories/airspace_repository.h"
#include "platform/async/manual_clock.h"
#include "platform/http/http_client.h"
#include "platform/secure_storage/in_memory_secure_storage.h"
#include "platform/state/provider_container.h"
#include "support/async.h"
#include "support/console_capture.h"
#include "support/fake_backend.h"
#include "support/fake_firebase_auth.h"

namespace vornex::test {

using namespace std::chrono_literals;

// The REST client over the fake backend on the manual clock, a repository
// over a temporary cache folder, and a container whose map-token sink records.
class AirspaceTest : public ::testing::Test {
protected:
    AirspaceTest() {
        container.overrideWith(airspaceRepositoryProvider, [this](Ref&) { return repository; });
        container.overrideWith(mapAccessTokenSinkProvider, [this](Ref&) {
            return MapAccessTokenSink([this](const QString& token) { handedTokens << token; });
        });
    }

    void signIn() {
        await(api.setAuthToken(QStringLiteral("session")));
        api.setAuthLoading(false);
    }

    static QByteArray zoneBytes(const char* zone) {
        // Spacing and non-ASCII text that a re-encoding would change.
        return QByteArray(R"({"type":"FeatureCollection",  "features":[], "zone":")") + zone +
               R"(", "note":"Größe – ∅"})";
    }
    void serveZone(const char* zone, QList<FakeReply> replies) {
        backend.on("GET", QByteArray("api/v7/airspace/zones-file/") + zone, std::move(replies));
    }
    void serveAllZones() {
        for (const char* zone : {"green", "yellow", "red", "airport"})
            serveZone(zone, {FakeReply::text(200, zoneBytes(zone), "application/geo+json")});
    }
    void serveConfigAndManifest(qint64 version = 7) {
        backend.on(
            "GET", "api/v7/airspace/config",
            {FakeReply::json(200, {{"success", true}, {"data", {{"mapboxToken", "pk.map"}}}})});
        backend.on("GET", "api/v7/airspace/zones",
                   {FakeReply::json(200, {{"success", true},
                                          {"data",
                                           {{"version", version},
                                            {"cdnUrls", {{"green", "https://cdn/g.geojson"}}}}}})});
    }

    QString cached(const QString& relative) const { return cache.path() + "/airspace/" + relative; }
    static QByteArray contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
    }
    // The zone files asked for, in order.
    QStringList zoneRequests() const {
        QStringList zones;
        for (const RecordedRequest& r : backend.requests())
            if (r.path.startsWith("api/v7/airspace/zones-file/"))
                zones << QString::fromUtf8(r.path.mid(qstrlen("api/v7/airspace/zones-file/")));
        return zones;
    }

    ConsoleCapture console;
    FakeBackend backend;
    platform::HttpClient http;
    platform::InMemorySecureStorage storage;
    FakeFirebaseAuth auth;
    ManualClock clock;
    VornApiService api{{http, storage, auth, clock, backend.baseUrl(), {}}};
    QTemporaryDir cache;
    std::shared_ptr<AirspaceRepository> repository =
        std::make_shared<AirspaceRepository>(api, cache.path());
    QStringList handedTokens;
    ProviderContainer container{clock};
};

}  // namespace vornex::test
