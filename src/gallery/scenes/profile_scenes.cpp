/*
 * Shows the profile screens in many states at once, each in a Stage: a small window with its own
 * navigator, overlay host and provider container. A builder makes a stage, overrides what the
 * screen will read, pushes the screen, drives it through its own methods and calls settle() last.
 * Containers and preference files belong to one stage each, while the OfflineWorld behind the
 * session and the app's picture cache are shared by all of them. grid() then lines the stages up
 * in rows.
 */
#include <QCoreApplication>
#include <QGridLayout>
#include <QSettings>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <vector>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/providers/device_services_provider.h"
#include "core/providers/language_provider.h"
#include "core/providers/quick_launch_provider.h"
#include "core/providers/theme_provider.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_page_frame.h"
#include "features/auth/providers/auth_provider.h"
#include "features/profile/profile_style.h"
#include "features/profile/providers/pilot_profile_provider.h"
#include "features/profile/providers/profile_tools.h"
#include "features/profile/screens/pilot_profile_screen.h"
#include "features/profile/screens/profile_edit_screen.h"
#include "features/profile/screens/profile_screen.h"
#include "features/profile/widgets/language_picker_sheet.h"
#include "features/profile/widgets/pilot_profile_parts.h"
#include "features/profile/widgets/quick_launch_setting_tile.h"
#include "gallery.h"
#include "navigator_stage.h"
#include "offline_world.h"
#include "platform/async/completer.h"
#include "platform/package_info/package_info.h"
#include "platform/state/provider_container.h"
#include "sample/sample_images.h"

namespace vornex::gallery {
namespace {

namespace st = profile_style;

// The size of one stage; the profile and quick-launch scenes pass a height of their own.
constexpr int screenWidth = 380;
constexpr int screenHeight = 720;
constexpr int gap = 16;
constexpr int columns = 4;
constexpr double loaderFrame = 0.2;
constexpr int tileHeight = 120;

// A pilot's picture at the sizes the screens show it, at the pixel ratios
// the gallery renders at, put in the app's picture cache under a made-up
// address: the scenes reach no network.
QString cachedPhoto(const QString& initials, QColor colour) {
    // Two addresses differ only by the initials, so two pilots with the same ones would share
    // cache entries and show the same picture.
    const QString url = QStringLiteral("https://img.example/profile-%1.png").arg(initials);
    for (int side : {st::avatarSize, st::pilotAvatarSize, st::headerAvatarSize})
        for (qreal dpr : {1.0, 2.0}) {
            // The key comes from the same kind of request a view makes, so a picture is found only
            // for the sides and ratios listed here. A new avatar size must join the list.
            const auto request = AppImageRequest::of(url, {side, side}, dpr);
            AppImageMemoryCache::shared().insert(
                request->key,
                sample::images::avatar(colour).scaled(request->decodeSize, Qt::IgnoreAspectRatio,
                                                      Qt::SmoothTransformation));
        }
    return url;
}

// Fixed values, the creation date included, so that renders agree. Without a photo the address is
// left as UserModel sets it and the cache is not touched.
UserModel sampleUser(bool withPhoto) {
    UserModel user;
    user.id = QStringLiteral("gallery-pilot");
    user.mongoUserId = QStringLiteral("6650a1f2c3d4e5f6a7b8c901");
    user.displayName = QStringLiteral("Asha Menon");
    user.callSign = QStringLiteral("SkyWren");
    user.email = QStringLiteral("asha@vornex.example");
    user.phoneNumber = QStringLiteral("+919845012301");
    user.createdAt = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
    if (withPhoto) user.photoUrl = cachedPhoto(QStringLiteral("AM"), QColor(0x2F80ED));
    return user;
}

// One screen in a window of its own: the navigator, the overlay host and a
// container whose session and tools are the gallery's.
class Stage : public QWidget {
public:
    // An empty `auth` leaves the notifier's own first state alone, which is not the same as
    // passing an AuthState without a user.
    explicit Stage(std::optional<AuthState> auth, int height = screenHeight,
                   const QString& language = QStringLiteral("en")) {
        setFixedSize(screenWidth, height);
        const NavigatorStage stage = fillStage(this, language);
        navigator = stage.navigator;
        host = stage.overlays;
        // A page to go back to: the screen pushed later is the second one, so its frame has a back
        // button.
        navigator->push(new ZuvaPageFrame(QStringLiteral("Settings"), new QWidget));
        OfflineWorld& world = OfflineWorld::shared();
        // Overridden before the notifier is first asked for below, so that it is built on the
        // offline services. The world is captured by reference, which holds because it lives to
        // the process's end.
        container.overrideWith(authProvider, [&world](Ref&) {
            return std::make_unique<AuthNotifier>(
                AuthNotifier::Collaborators{world.users, world.api, world.notifications});
        });
        // The system's tools with only the public web address replaced.
        container.overrideWith(profileToolsProvider, [](Ref&) {
            ProfileTools tools = ProfileTools::system();
            tools.publicWebUrl = QStringLiteral("https://vornex.example");
            return tools;
        });
        // Puts the session in place directly, with no sign-in run.
        if (auth) container.notifier(authProvider).setState(*auth);
    }
    // Members are destroyed after this body but before ~QWidget, which is what would otherwise
    // delete the children. Left to that, the screens would outlive the container they watch.
    // Deleting the direct children is enough, as each takes its own subtree along.
    ~Stage() override {
        // The screens watch the container: they go first.
        qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    }

    // The theme, language and quick-launch choices read from a preferences
    // file of the stage's own holding `stored`; the host's version answers.
    void usePreferences(const std::vector<std::pair<const char*, QVariant>>& stored) {
        const QString path = files.filePath(QStringLiteral("preferences.ini"));
        {
            // QSettings writes its changes out when destroyed, so the inner block makes sure the
            // file holds the values before a notifier opens it.
            QSettings preferences(path, QSettings::IniFormat);
            for (const auto& [key, value] : stored) preferences.setValue(key, value);
        }
        // Each notifier opens its own QSettings through this. It captures the path by value and so
        // does not depend on the stage.
        const PreferencesFactory open = [path] {
            return std::make_unique<QSettings>(path, QSettings::IniFormat);
        };
        // The callers do this before pushing a screen, so the screen meets these notifiers from
        // its first read.
        container.overrideWith(themeProvider,
                               [open](Ref&) { return std::make_unique<ThemeNotifier>(open); });
        container.overrideWith(languageProvider,
                               [open](Ref&) { return std::make_unique<LanguageNotifier>(open); });
        container.overrideWith(quickLaunchProvider, [open](Ref&) {
            return std::make_unique<QuickLaunchNotifier>(open);
        });
        // Kept to the process's end, as the host's plug-ins are.
        static auto* version =
            new platform::HostPackageInfo({QStringLiteral("1.0.0"), QStringLiteral("1")});
        // The return type is spelled out so that the lambda yields the base pointer and not one to
        // HostPackageInfo.
        container.overrideWith(packageInfoProvider,
                               [](Ref&) -> platform::PackageInfo* { return version; });
    }

    // Loaders stand still on one frame, fades and sheets at their ends.
    void settle() {
        // Handling one event may post another, as replies and layouts do, hence several rounds.
        // The count is fixed because waiting for quiet might not end while a loader runs. Pinning
        // comes afterwards, so that it also reaches widgets made during these rounds.
        for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
        for (ZuvaDroneLoader* loader : findChildren<ZuvaDroneLoader*>()) loader->pin(loaderFrame);
        for (ZuvaTween* tween : findChildren<ZuvaTween*>()) tween->finish();
    }

    // Declared before the container and so destroyed after it: the notifiers are gone before their
    // preferences folder is removed.
    QTemporaryDir files;
    ProviderContainer container;
    Navigator* navigator;
    OverlayHost* host;
};

// Takes builders and not widgets, so each stage is built, settled and placed before the next
// begins. Cells fill row by row: with four columns, index 5 lands in row 1, column 1.
QWidget* grid(const std::vector<std::function<QWidget*()>>& cells) {
    auto* scene = new QWidget;
    auto* layout = new QGridLayout(scene);
    layout->setContentsMargins({});
    layout->setSpacing(gap);
    int i = 0;
    for (const auto& cell : cells) {
        layout->addWidget(cell(), i / columns, i % columns, Qt::AlignTop);
        ++i;
    }
    return scene;
}

// `then` runs once the screen is pushed and before settle(), so a sheet or dialog it opens is
// brought to rest too. It may be left empty.
QWidget* editStage(std::optional<AuthState> auth,
                   const std::function<void(ProfileEditScreen&)>& then = {}) {
    auto* stage = new Stage(std::move(auth));
    auto* screen = new ProfileEditScreen(stage->container);
    stage->navigator->push(screen);
    if (then) then(*screen);
    stage->settle();
    return stage;
}

// View mode, edit mode with the three messages, saving, uploading, no user,
// and the photo sheet with and without "Remove photo".
QWidget* buildProfileEdit() {
    // The cells copy these states, so every stage starts from the same session whatever the others
    // do. The eight cells make two full rows.
    const AuthState signedIn{.user = sampleUser(true)};
    const AuthState withoutPhoto{.user = sampleUser(false)};
    return grid({
        [=] { return editStage(signedIn); },
        [=] {
            return editStage(signedIn, [](ProfileEditScreen& s) {
                s.startEditing();
                // A lone letter between spaces, a domain without a dot and five digits: one
                // unacceptable value per field, so that save() brings up all three messages.
                s.nameController()->setText(QStringLiteral(" A "));
                s.emailController()->setText(QStringLiteral("asha@vornex"));
                s.phoneController()->setText(QStringLiteral("98450"));
                s.save();
            });
        },
        [=] {
            return editStage(signedIn, [](ProfileEditScreen& s) {
                s.startEditing();
                // The first flag shows saving, the second uploading.
                s.previewBusy(true, false);
            });
        },
        [=] {
            return editStage(signedIn, [](ProfileEditScreen& s) { s.previewBusy(false, true); });
        },
        [] { return editStage(AuthState{.isLoading = false}); },
        [=] { return editStage(signedIn, [](ProfileEditScreen& s) { s.openPhotoSheet(); }); },
        [=] { return editStage(withoutPhoto, [](ProfileEditScreen& s) { s.openPhotoSheet(); }); },
        [=] { return editStage(signedIn, [](ProfileEditScreen& s) { s.confirmLogout(); }); },
    });
}

using PilotAnswer = std::function<QCoro::Task<PilotProfile>()>;

// Nothing completes this future, so the task stays suspended and the screen keeps its loader. The
// temporary Completer lives on in the suspended coroutine's frame.
QCoro::Task<PilotProfile> neverAnswers() {
    co_await Completer<>().future();
    co_return PilotProfile();
}

// The unreachable co_return is what makes this a coroutine. Without it the exception would leave
// the call itself; with it, the task carries it to whoever awaits.
QCoro::Task<PilotProfile> offline() {
    throw PilotProfileUnavailable("Network error: Connection refused");
    co_return PilotProfile();
}

// Taken by value so that the coroutine's frame holds its own copy and does not refer to the
// caller's.
QCoro::Task<PilotProfile> answer(PilotProfile profile) {
    co_return profile;
}

// The session is left unset. The same reply is given whatever slug the screen asks for, and
// `reply` is called afresh for each request. The override comes before the screen is made.
QWidget* pilotStage(const QString& slug, PilotAnswer reply) {
    auto* stage = new Stage(std::nullopt);
    stage->container.overrideWith(pilotProfileProvider,
                                  [reply](Ref&, const QString&) { return reply(); });
    auto* screen = new PilotProfileScreen(stage->container, slug);
    stage->navigator->push(screen);
    stage->settle();
    return stage;
}

// The loader, the offline panel, a full profile and a minimal one.
QWidget* buildPilotProfile() {
    // The result is dereferenced at once, so this JSON must be one that fromReply accepts. It
    // mixes numbers with numbers written as text, such as "7" and "3".
    const PilotProfile full = *PilotProfile::fromReply(
        Json{{"user",
              {{"callSign", "RotorVik"},
               {"slug", "rotorvik"},
               {"dpURL", toStd(cachedPhoto(QStringLiteral("RV"), QColor(0xEB5757)))},
               {"about", "Rotorcraft tinkerer. Selling the gear I have flown and loved."},
               {"city", "Pune"},
               {"state", "Maharashtra"},
               {"country", "India"},
               {"youtube", "youtube.com/@rotorvik"},
               {"instagram", "@rotorvik"},
               {"points", 1280},
               {"listing_cnt", "7"},
               {"avg_rating", 4.26},
               {"total_ratings", 12},
               {"seller_level", "3"}}}});
    // Here the fields stand at the top level, not under "user", and only a name is given.
    const PilotProfile minimal = *PilotProfile::fromReply(Json{{"name", "kite"}});
    return grid({
        [] { return pilotStage(QStringLiteral("rotorvik"), neverAnswers); },
        [] { return pilotStage(QStringLiteral("rotorvik"), offline); },
        [full] { return pilotStage(QStringLiteral("rotorvik"), [full] { return answer(full); }); },
        [minimal] {
            // The inner lambda copies the profile because the provider keeps it after this builder
            // has returned.
            return pilotStage(QStringLiteral("kite"), [minimal] { return answer(minimal); });
        },
    });
}

// The profile screen: a full user (level, handle, photo) with the system
// theme; the signed-out fallback; OLED in force (Dark selected) with quick
// launch on Academy; the full user under the Tamil catalogue.
constexpr int profileHeight = 1060;

// The sample user with the extra fields that the profile screen's full cases show.
UserModel profileUser() {
    UserModel user = sampleUser(true);
    user.slug = QStringLiteral("skywren");
    user.level = QStringLiteral("Gold");
    user.isOnline = true;
    return user;
}

QWidget* profileStage(std::optional<UserModel> user,
                      const std::vector<std::pair<const char*, QVariant>>& stored,
                      const QString& language = QStringLiteral("en")) {
    // Without a user this still sets a state, an AuthState whose user is empty, and does not leave
    // the notifier to its own first state.
    auto* stage = new Stage(AuthState{.user = std::move(user)}, profileHeight, language);
    stage->usePreferences(stored);
    stage->navigator->push(new ProfileScreen(stage->container));
    stage->settle();
    return stage;
}

QWidget* buildProfile() {
    return grid({
        [] {
            return profileStage(profileUser(), {{themeModeKey, 3}});
        },
        [] {
            return profileStage(std::nullopt, {{themeModeKey, 1}, {languagePreferenceKey, 1}});
        },
        [] {
            // Dark is stored as mode 2, and OLED as a flag of its own beside it, so both keys are
            // needed for this look.
            return profileStage(profileUser(), {{themeModeKey, 2},
                                                {oledModeKey, true},
                                                {quickLaunchEnabledKey, true},
                                                {quickLaunchDestinationKey, "academy"},
                                                {languagePreferenceKey, 2}});
        },
        [] {
            // Tamil is set in two places: the stored preference is read by the language notifier,
            // while "ta" goes to the stage, which passes it to fillStage.
            return profileStage(profileUser(), {{themeModeKey, 3}, {languagePreferenceKey, 4}},
                                QStringLiteral("ta"));
        },
    });
}

// The picker over a page: every language (Hindi current), the query "hin",
// and a query that matches nothing.
QWidget* pickerStage(const QString& query) {
    auto* stage = new Stage(std::nullopt);
    // Nothing is stored, so the notifiers start from their defaults; the current language is given
    // to the picker directly.
    stage->usePreferences({});
    (void)showLanguagePickerSheet(stage->navigator, AppLocale::hi);
    // The sheet is found as the host's top overlay, so it has to be open by now. If something else
    // were on top, the cast would give null and the query would simply be left out.
    if (auto* sheet = qobject_cast<LanguagePickerSheet*>(stage->host->topOverlay()))
        sheet->queryController()->setText(query);
    stage->settle();
    return stage;
}

QWidget* buildLanguagePicker() {
    return grid({
        [] { return pickerStage(QString()); },
        [] { return pickerStage(QStringLiteral("hin")); },
        [] { return pickerStage(QStringLiteral("zz")); },
    });
}

// The quick-launch tile: off, then on with each start tab.
QWidget* buildQuickLaunch() {
    auto* scene = new QWidget;
    auto* column = new QVBoxLayout(scene);
    column->setContentsMargins({});
    column->setSpacing(gap);
    // The empty first entry stores no keys, so that tile shows the state it has by default, which
    // is off.
    const std::vector<std::vector<std::pair<const char*, QVariant>>> states{
        {},
        {{quickLaunchEnabledKey, true}, {quickLaunchDestinationKey, "market"}},
        {{quickLaunchEnabledKey, true}, {quickLaunchDestinationKey, "pactoras"}},
        {{quickLaunchEnabledKey, true}, {quickLaunchDestinationKey, "academy"}},
    };
    for (const auto& stored : states) {
        // Four stages of 120 with three gaps of 16 make a column 528 high. Each has its own
        // preferences file, so the states do not mix.
        auto* stage = new Stage(std::nullopt, tileHeight);
        stage->usePreferences(stored);
        stage->navigator->push(new QuickLaunchSettingTile(stage->container));
        stage->settle();
        column->addWidget(stage);
    }
    return scene;
}

// Four stages of 380 and three gaps of 16 make 1568. The language picker has only three cells and
// leaves the last column free; the quick-launch scene is a single column and takes one stage's
// width.
constexpr int sceneWidth = columns * screenWidth + (columns - 1) * gap;
const SceneRegistration profileEdit{"profile-edit", sceneWidth, &buildProfileEdit};
const SceneRegistration pilotProfile{"pilot-profile", sceneWidth, &buildPilotProfile};
const SceneRegistration profile{"profile", sceneWidth, &buildProfile};
const SceneRegistration languagePicker{"language-picker", sceneWidth, &buildLanguagePicker};
const SceneRegistration quickLaunch{"quick-launch", screenWidth, &buildQuickLaunch};

}  // namespace
}  // namespace vornex::gallery
