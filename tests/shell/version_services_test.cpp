/*
 * Checks that the app's version and build number come from the host's plug-in on the version
 * channel, and fall back to 1.0.0 and 1 when it is absent, gives no text, fails or throws. The
 * service keeps its plug-in registry in a static setting, so each case installs its own and the
 * test clears it at the end. The update check is covered only for finishing at once.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/services/app_update_service.h"
#include "core/services/native_version_service.h"
#include "platform/plugins/channels.h"
#include "platform/plugins/plugin_registry.h"
#include "support/async.h"

using namespace vornex;
using platform::MethodResult;
using test::await;

namespace {

// A host that answers the version channel as the test says.
class VersionHost : public platform::Plugin {
public:
    explicit VersionHost(std::function<MethodResult(const QString&)> answer)
        : _answer(std::move(answer)) {}
    QString channel() const override { return QString::fromLatin1(platform::channels::version); }
    // An exception from the answer passes straight through to the service, which the throwing case
    // relies on.
    MethodResult invoke(const QString& method, const QVariant&) override { return _answer(method); }

private:
    std::function<MethodResult(const QString&)> _answer;
};

struct Versions {
    QString version;
    QString build;
};

// Braces evaluate in order, so the version call has finished before the build number is asked for.
Versions ask() {
    return {await(NativeVersionService::getVersion()),
            await(NativeVersionService::getBuildNumber())};
}

}  // namespace

TEST(NativeVersionService, GivesTheHostsAnswerOrTheDefaults) {
    const struct {
        const char* name;
        std::function<MethodResult(const QString&)> host;  // none: no handler
        QString version;
        QString build;
    } cases[] = {
        {"no handler", {}, "1.0.0", "1"},
        {"answers",
         [](const QString& method) {
             return MethodResult::success(method == "getVersion" ? "2.3.4" : "57");
         },
         "2.3.4", "57"},
        {"answers nothing", [](const QString&) { return MethodResult::success(); }, "1.0.0", "1"},
        {"answers with no text", [](const QString&) { return MethodResult::success(57); }, "1.0.0",
         "1"},
        {"fails", [](const QString&) { return MethodResult::error("UNAVAILABLE"); }, "1.0.0", "1"},
        {"throws",
         [](const QString&) -> MethodResult { throw std::runtime_error("host went away"); },
         "1.0.0", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::PluginRegistry registry;
        // An empty function means no plug-in at all, which differs from one that answers with
        // nothing.
        if (c.host) registry.registerPlugin(std::make_unique<VersionHost>(c.host));
        NativeVersionService::setPluginRegistry(&registry);
        const Versions answered = ask();
        EXPECT_EQ(answered.version, c.version);
        EXPECT_EQ(answered.build, c.build);
    }
    // The last case's registry is already destroyed, and the service would otherwise keep pointing
    // to it.
    NativeVersionService::setPluginRegistry(nullptr);
    EXPECT_EQ(ask().version, "1.0.0") << "before start-up installs the host's plug-ins";
}

TEST(AppUpdateService, TheCheckCompletesAtOnce) {
    // Ready without the event loop having run, so a caller never waits on it.
    EXPECT_TRUE(AppUpdateService::instance().checkForUpdate().isReady());
}
