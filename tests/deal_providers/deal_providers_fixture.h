#pragma once

#include <QSettings>
#include <memory>
#include <vector>

#include "auth/session_fixture.h"
#include "core/providers/app_services_provider.h"
#include "features/pactoras/providers/pactora_detail_providers.h"
#include "features/pactoras/providers/pactoras_provider.h"
#include "features/pactoras/providers/return_actions_provider.h"

namespace vornex::test {

// The session's world with the deal providers over its own repository, REST
// client and preferences, and the image warming recorded.
class DealProvidersTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        container->overrideWith(pactoraRepositoryProvider, [this](Ref&) { return pactoras.get(); });
        container->overrideWith(vornApiServiceProvider, [this](Ref&) { return api.get(); });
        container->overrideWith(appPreferencesProvider, [this](Ref&) {
            return PreferencesFactory([this] {
                ++preferenceOpens;
                return preferences();
            });
        });
        container->overrideWith(pactoraImagePreloaderProvider, [this](Ref&) {
            return PactoraImagePreloader([this](const QWidget* context, QList<PactoraGroup> deals) {
                preloads.push_back({context, deals.size()});
            });
        });
    }

    std::unique_ptr<QSettings> preferences() {
        return std::make_unique<QSettings>(preferencesDir.filePath("preferences.ini"),
                                           QSettings::IniFormat);
    }

    // A deal document of the signed-in user as the backend writes it; a later
    // number is a later activity.
    void liveDeal(int paID, firestore::Map fields = {}) {
        const QDateTime time = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + paID * 1000LL);
        firestore::Map document{{"paID", paID},
                                {"buyerMongoId", "m1"},
                                {"sellerMongoId", "m-seller"},
                                {"members", firestore::List{"uid-1", "uid-seller"}},
                                {"date", firestore::Timestamp::fromDateTime(time)},
                                {"lastActivityAt", time.toMSecsSinceEpoch()},
                                {"closed", false}};
        for (auto& [key, value] : fields) document[key] = value;
        firestore.serverSet("pactora_groups/" + QString::number(paID), std::move(document));
    }

    // Every state the provider publishes from now on, the current one first.
    template <typename P>
    Subscription record(const P& provider, std::vector<typename P::Value>& into) {
        return container->listen(provider,
                                 [&into](const auto*, const auto& next) { into.push_back(next); },
                                 {.fireImmediately = true});
    }

    // Keeps the provider alive and current.
    template <typename P>
    Subscription keep(const P& provider) {
        return container->listen(provider, [](const auto*, const auto&) {});
    }

    struct Preload {
        const QWidget* context;
        qsizetype deals;
    };
    std::vector<Preload> preloads;
    int preferenceOpens = 0;  // by the providers
};

}  // namespace vornex::test
