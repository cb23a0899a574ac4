#pragma once

#include <QSettings>

#include "core/navigation/screen_table.h"
#include "core/providers/device_services_provider.h"
#include "core/providers/language_provider.h"
#include "core/providers/theme_provider.h"
#include "core/services/notification_service.h"
#include "features/profile/screens/profile_screen.h"
#include "features/profile/widgets/profile_screen_parts.h"
#include "platform/async/manual_clock.h"
#include "platform/fonts/font_service.h"
#include "platform/package_info/package_info.h"
#include "profile/profile_fixture.h"
#include "support/recording_haptics.h"

namespace vornex::test {

// Answers what it is given, or nothing at all while it holds.
class FakePackageInfo : public platform::PackageInfo {
public:
    platform::PackageInfoData info{QStringLiteral("1.0.0"), QStringLiteral("7")};
    int asked = 0;

    QCoro::Task<platform::PackageInfoData> fromPlatform() override {
        ++asked;
        platform::PackageInfoData answer = info;  // GCC 12 would move the member out
        co_return answer;
    }
};

// The profile screen's world: the session's, with the theme, language and
// quick-launch choices on one temporary preferences file, the package
// information of the test's own, a font service on the manual clock,
// recorded haptics, and every other feature's screen as its empty place.
class ProfileScreenTest : public ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        ScreenTable::shared() = ScreenTable::defaults();
        platform::FontService::setInstance(&fonts);
        const auto preferences = [this] { return openPreferences(); };
        container->overrideWith(themeProvider, [preferences](Ref&) {
            return std::make_unique<ThemeNotifier>(preferences);
        });
        container->overrideWith(languageProvider, [preferences](Ref&) {
            return std::make_unique<LanguageNotifier>(preferences);
        });
        container->overrideWith(packageInfoProvider,
                                [this](Ref&) -> platform::PackageInfo* { return &packageInfo; });
    }
    void TearDown() override {
        ProfileTest::TearDown();
        platform::FontService::setInstance(nullptr);
    }

    std::unique_ptr<QSettings> openPreferences() const {
        return std::make_unique<QSettings>(preferencesPath, QSettings::IniFormat);
    }
    QVariant storedValue(const char* key) const { return openPreferences()->value(key); }

    // The window over a navigator that the sign-out can reach, and the screen on top.
    ProfileScreen* open() {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins({});
        navigator = new Navigator(window.get(), &NotificationService::navigatorKey);
        layout->addWidget(navigator);
        host = new OverlayHost(window.get(), navigator, clock);
        AppLocalizations::install(*window, lookupAppLocalizations(QStringLiteral("en")));
        navigator->push(new QWidget);
        window->resize(480, 1400);
        window->show();
        QApplication::setActiveWindow(window.get());
        screen = push(new ProfileScreen(*container));
        settle();
        return screen;
    }
    void setUser(std::optional<UserModel> user) {
        notifier().setState({.user = std::move(user)});
        refreshed();
    }
    static UserModel user(const QString& callSign, const QString& slug, const QString& level) {
        UserModel u;
        u.id = QStringLiteral("uid-1");
        u.displayName = QStringLiteral("Asha Menon");
        u.callSign = callSign;
        u.slug = slug;
        u.level = level;
        return u;
    }
    static void refreshed() {
        for (int i = 0; i < 3; ++i) settle();
    }

    profile_parts::ProfileRow* row(const char* name) const {
        return screen->findChild<profile_parts::ProfileRow*>(QString::fromLatin1(name));
    }
    QString subtitleOf(const char* name) const { return row(name)->subtitle()->text(); }
    QString topPage() const {
        QWidget* page = navigator->currentPage();
        return page ? page->objectName() : QString();
    }

    QString preferencesPath = preferencesDir.filePath(QStringLiteral("preferences.ini"));
    ManualClock fontClock;
    platform::FontService fonts{fontClock};
    FakePackageInfo packageInfo;
    RecordingHaptics haptics;
    ProfileScreen* screen = nullptr;
};

}  // namespace vornex::test
