/*
 * Checks the plugin that answers for the application's version: its place among the registered
 * channels, and that the typed call and the generic getAll method give the same version and build
 * number.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QVariantMap>

#include "platform/package_info/package_info.h"
#include "platform/plugins/channels.h"
#include "platform/plugins/plugin_registry.h"
#include "plugins.h"
#include "support/async.h"

using namespace vornex;
namespace ch = platform::channels;

TEST(HostPlugins, TheApplicationVersionPlugInTellsTheProgramsVersionInItsKindsPlace) {
    // The version is put back before anything is asked, so the 9.8.7 expected below can only come
    // from what registerPlugins took in while it ran. Restoring it also keeps this process-wide
    // value from reaching other tests.
    const QString before = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
    platform::PluginRegistry registry;
    registerPlugins(registry);
    QCoreApplication::setApplicationVersion(before);

    const QStringList channels = registry.channels();
    const auto at = channels.indexOf(QString::fromLatin1(ch::packageInfo));
    // indexOf gives -1 for an absent channel; being above 0 rules that out and makes the neighbour
    // at - 1 valid as well.
    ASSERT_GT(at, 0);
    ASSERT_LT(at + 1, channels.size());
    EXPECT_EQ(channels[at - 1], QString::fromLatin1(ch::location));
    EXPECT_EQ(channels[at + 1], QString::fromLatin1(ch::share));

    const platform::PackageInfoData expected{QStringLiteral("9.8.7"),
                                             QStringLiteral(VORNEX_BUILD_NUMBER)};
    auto* info = registry.get<platform::PackageInfo>(QString::fromLatin1(ch::packageInfo));
    ASSERT_TRUE(info);
    EXPECT_EQ(test::await(info->fromPlatform()), expected);
    const platform::MethodResult all =
        registry.invoke(QString::fromLatin1(ch::packageInfo), QStringLiteral("getAll"));
    ASSERT_TRUE(all.isSuccess());
    EXPECT_EQ(all.value.toMap(),
              (QVariantMap{{"version", expected.version}, {"buildNumber", expected.buildNumber}}));

    // The app's own version channel stays unanswered: its defaults hold.
    EXPECT_TRUE(registry.invoke(QString::fromLatin1(ch::version), QStringLiteral("getVersion"))
                    .isNotImplemented());
}
