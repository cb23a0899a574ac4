/*
 * Checks the state behind the home screen: the selected tab, the request counters and the quick
 * launch preference. Tests reach providers through a container, and a recorder keeps the published
 * values in order, so repeats and first values can be checked as well as the last. For quick
 * launch the container builds a notifier over an ini file in a temporary folder, which lets tests
 * prepare and inspect the stored side directly. That notifier publishes defaults first and loads
 * later, so whether flush() comes before or after a change decides what a test covers.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QVariant>

#include "core/providers/home_tab_provider.h"
#include "core/providers/quick_launch_provider.h"
#include "core/providers/tab_reselect_provider.h"
#include "firebase/recorder.h"
#include "platform/state/provider_container.h"
#include "support/async.h"

using namespace vornex;
using test::await;
using test::flush;

namespace {

// Everything a provider published, in order, from its first value on.
template <typename P>
class Published {
public:
    // The callback captures this object's address, so a recorder must stay where it was built.
    Published(ProviderContainer& container, const P& provider)
        : _watch(container.listen(provider,
                                  [this](const auto*, const auto& next) { values.push_back(next); },
                                  {.fireImmediately = true})) {}

    // Has to stay above the subscription. Members are built in declaration order, and the
    // immediate first callback already appends here while the subscription is being made.
    std::vector<typename P::Value> values;

private:
    Subscription _watch;
};

}  // namespace

TEST(HomeShellState, TheRequestedTabIsClampedAndEverySetIsTold) {
    ProviderContainer container;
    Published tabs(container, homeTabIndexProvider);
    auto& tab = container.notifier(homeTabIndexProvider);
    EXPECT_EQ(tab.set(7), 4);
    EXPECT_EQ(tab.set(-2), 0);
    EXPECT_EQ(tab.set(1), 1);
    EXPECT_EQ(tab.set(1), 1);
    // The leading 0 is the initial tab. Requests are limited to 0 to 4, so 7 becomes 4 and -2
    // becomes 0, and setting 1 twice is published twice.
    EXPECT_EQ(tabs.values, (std::vector{0, 4, 0, 1, 1}));
}

TEST(HomeShellState, HubRequestsAndReselectionsCountUp) {
    ProviderContainer container;
    Published hub(container, hubOpenRequestProvider);
    EXPECT_EQ(container.notifier(hubOpenRequestProvider).request(), 1);
    EXPECT_EQ(container.notifier(hubOpenRequestProvider).request(), 2);
    EXPECT_EQ(hub.values, (std::vector{0, 1, 2}));

    Published reselections(container, tabReselectProvider);
    container.notifier(tabReselectProvider).reselect(4);
    container.notifier(tabReselectProvider).reselect(4);
    // The first entry is the initial value, with tab -1 and count 0. The rising count is what
    // tells two reselections of tab 4 apart.
    EXPECT_EQ(reselections.values, (std::vector<TabReselectEvent>{{-1, 0}, {4, 1}, {4, 2}}));
}

TEST(QuickLaunchDestination, NamesAndTabs) {
    const struct {
        std::optional<QString> name;
        QuickLaunchDestination destination;
    } cases[] = {
        {"market", QuickLaunchDestination::market},
        {"pactoras", QuickLaunchDestination::pactoras},
        {"academy", QuickLaunchDestination::academy},
        {"Pactoras", QuickLaunchDestination::market},
        {"", QuickLaunchDestination::market},
        {std::nullopt, QuickLaunchDestination::market},
    };
    // Names match exactly, so "Pactoras" with a capital falls back to market, as do an empty and a
    // missing name.
    for (const auto& c : cases)
        EXPECT_EQ(quickLaunchDestinationFromName(c.name), c.destination)
            << c.name.value_or("(none)").toStdString();
    EXPECT_EQ(homeTabIndex(QuickLaunchDestination::market), 0);
    EXPECT_EQ(homeTabIndex(QuickLaunchDestination::pactoras), 1);
    EXPECT_EQ(homeTabIndex(QuickLaunchDestination::academy), 2);
    EXPECT_EQ(storedName(QuickLaunchDestination::academy), "academy");
}

namespace {

class QuickLaunch : public ::testing::Test {
protected:
    QuickLaunch() {
        container.overrideWith(quickLaunchProvider, [this](Ref&) {
            // The notifier receives a function that opens the settings, not an open object, so
            // each call makes a new QSettings on the test's file.
            return std::make_unique<QuickLaunchNotifier>(
                [this] { return std::make_unique<QSettings>(file, QSettings::IniFormat); });
        });
    }

    void store(const QVariantMap& values) {
        // Destroying this object at the end of the function writes the values out.
        QSettings settings(file, QSettings::IniFormat);
        for (auto it = values.begin(); it != values.end(); ++it)
            settings.setValue(it.key(), it.value());
    }
    QVariant stored(const char* key) const {
        return QSettings(file, QSettings::IniFormat).value(key);
    }
    QuickLaunchNotifier& notifier() { return container.notifier(quickLaunchProvider); }

    QTemporaryDir dir;
    // Built from dir, so it must follow it. The container comes last and is thus destroyed before
    // the path and folder its notifier uses.
    const QString file = dir.filePath("preferences.ini");
    ProviderContainer container;
};

}  // namespace

TEST_F(QuickLaunch, PublishesTheDefaultsThenTheStoredSettings) {
    // An unknown destination such as "hangar" loads as market without affecting the enabled flag.
    // "yes" is not accepted as true, and missing keys give the defaults.
    const struct {
        QVariantMap stored;
        QuickLaunchSettings loaded;
    } cases[] = {
        {{{quickLaunchEnabledKey, true}, {quickLaunchDestinationKey, "pactoras"}},
         {true, QuickLaunchDestination::pactoras}},
        {{{quickLaunchEnabledKey, false}, {quickLaunchDestinationKey, "academy"}},
         {false, QuickLaunchDestination::academy}},
        {{{quickLaunchEnabledKey, true}, {quickLaunchDestinationKey, "hangar"}},
         {true, QuickLaunchDestination::market}},
        {{{quickLaunchEnabledKey, "yes"}}, {false, QuickLaunchDestination::market}},
        {{}, {false, QuickLaunchDestination::market}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value(quickLaunchDestinationKey).toString().toStdString());
        // Removes the previous case's keys. Without this the "yes" case would still find "hangar"
        // stored as its destination.
        QSettings(file, QSettings::IniFormat).clear();
        store(c.stored);
        // Makes the provider start over with a new notifier, which loads this case's values.
        container.invalidate(quickLaunchProvider);
        Published settings(container, quickLaunchProvider);
        // Checked before flush(), while the load is still outstanding, so exactly one value has
        // been published.
        EXPECT_EQ(settings.values, std::vector<QuickLaunchSettings>{{}}) << "the defaults first";
        flush();
        EXPECT_EQ(settings.values.back(), c.loaded);
    }
}

TEST_F(QuickLaunch, ChangesArePublishedAndStored) {
    Published settings(container, quickLaunchProvider);
    flush();
    await(notifier().setEnabled(true));
    await(notifier().setDestination(QuickLaunchDestination::academy));
    EXPECT_EQ(settings.values.back(), (QuickLaunchSettings{true, QuickLaunchDestination::academy}));
    // Compared as text because an ini file holds no types: the value may come back as a string and
    // not as a bool.
    EXPECT_EQ(stored(quickLaunchEnabledKey).toString(), "true");
    EXPECT_EQ(stored(quickLaunchDestinationKey), "academy");
}

TEST_F(QuickLaunch, ResetStoresTheDefaultsAlsoWhenNothingWasStored) {
    // Starts once from changed settings and once from an empty store. The reset must write both
    // keys even in the second case, not merely leave them absent.
    for (const QVariantMap& before :
         {QVariantMap{{quickLaunchEnabledKey, true}, {quickLaunchDestinationKey, "pactoras"}},
          QVariantMap{}}) {
        QSettings(file, QSettings::IniFormat).clear();
        store(before);
        container.invalidate(quickLaunchProvider);
        Published settings(container, quickLaunchProvider);
        flush();
        await(notifier().resetToDefaults());
        EXPECT_EQ(settings.values.back(), QuickLaunchSettings{});
        EXPECT_EQ(stored(quickLaunchEnabledKey).toString(), "false");
        EXPECT_EQ(stored(quickLaunchDestinationKey), "market");
    }
}

TEST_F(QuickLaunch, AChangeBeforeTheLoadEndsIsKept) {
    store({{quickLaunchEnabledKey, false}, {quickLaunchDestinationKey, "pactoras"}});
    Published settings(container, quickLaunchProvider);
    // No flush() before this call, so the change comes ahead of the load. The load then brings in
    // pactoras but leaves enabled at true, although the store held false.
    await(notifier().setEnabled(true));
    flush();
    EXPECT_EQ(settings.values.back(), (QuickLaunchSettings{true, QuickLaunchDestination::pactoras}))
        << "the load fills in only what was not changed";
    EXPECT_EQ(stored(quickLaunchEnabledKey).toString(), "true");

    // Sign-out's reset before the load: the next user starts without quick launch.
    store({{quickLaunchEnabledKey, true}, {quickLaunchDestinationKey, "academy"}});
    container.invalidate(quickLaunchProvider);
    Published afterReset(container, quickLaunchProvider);
    // The reset counts as a change to both fields, so the load that ends afterwards may not bring
    // back true and academy.
    await(notifier().resetToDefaults());
    flush();
    EXPECT_EQ(afterReset.values.back(), QuickLaunchSettings{});
    EXPECT_EQ(stored(quickLaunchDestinationKey), "market");
}

TEST_F(QuickLaunch, AStoreThatCannotBeWrittenFailsTheChangeAfterPublishing) {
    Published settings(container, quickLaunchProvider);
    // Lets the load finish while the path is still usable, so the failure below belongs to the
    // change alone.
    flush();
    // A file left at this path would keep the folder from being made. The result is ignored
    // because there may be none.
    QFile(file).remove();
    ASSERT_TRUE(QDir().mkpath(file)) << "a folder where the file should be";
    EXPECT_THROW(await(notifier().setEnabled(true)), std::runtime_error);
    // The new value was published before the write was tried, and the failure does not take it
    // back.
    EXPECT_TRUE(settings.values.back().enabled);
}
