#include <QCoreApplication>
#include <QGridLayout>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <vector>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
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
#include "features/profile/widgets/pilot_profile_parts.h"
#include "gallery.h"
#include "l10n/app_localizations.h"
#include "offline_world.h"
#include "platform/async/completer.h"
#include "platform/state/provider_container.h"
#include "sample/sample_images.h"

namespace vornex::gallery {
namespace {

namespace st = profile_style;

constexpr int screenWidth = 380;
constexpr int screenHeight = 720;
constexpr int gap = 16;
constexpr int columns = 4;
constexpr double loaderFrame = 0.2;

// A pilot's picture at the sizes the screens show it, at the pixel ratios
// the gallery renders at, put in the app's picture cache under a made-up
// address: the scenes reach no network.
QString cachedPhoto(const QString& initials, QColor colour) {
    const QString url = QStringLiteral("https://img.example/profile-%1.png").arg(initials);
    for (int side : {st::avatarSize, st::pilotAvatarSize})
        for (qreal dpr : {1.0, 2.0}) {
            const auto request = AppImageRequest::of(url, {side, side}, dpr);
            AppImageMemoryCache::shared().insert(
                request->key,
                sample::images::avatar(initials, colour)
                    .scaled(request->decodeSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
    return url;
}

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
    explicit Stage(std::optional<AuthState> auth) {
        setFixedSize(screenWidth, screenHeight);
        AppLocalizations::install(*this, lookupAppLocalizations(QStringLiteral("en")));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins({});
        navigator = new Navigator(this);
        layout->addWidget(navigator);
        navigator->push(new ZuvaPageFrame(QStringLiteral("Settings"), new QWidget));
        host = new OverlayHost(this, navigator);
        OfflineWorld& world = OfflineWorld::shared();
        container.overrideWith(authProvider, [&world](Ref&) {
            return std::make_unique<AuthNotifier>(
                AuthNotifier::Collaborators{world.users, world.api, world.notifications});
        });
        container.overrideWith(profileToolsProvider, [](Ref&) {
            ProfileTools tools = ProfileTools::system();
            tools.publicWebUrl = QStringLiteral("https://vornex.example");
            return tools;
        });
        if (auth) container.notifier(authProvider).setState(*auth);
    }
    ~Stage() override {
        // The screens watch the container: they go first.
        qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    }

    // Loaders stand still on one frame, fades and sheets at their ends.
    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        for (ZuvaDroneLoader* loader : findChildren<ZuvaDroneLoader*>()) loader->pin(loaderFrame);
        for (ZuvaTween* tween : findChildren<ZuvaTween*>()) tween->finish();
    }

    ProviderContainer container;
    Navigator* navigator;
    OverlayHost* host;
};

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
    const AuthState signedIn{.user = sampleUser(true)};
    const AuthState withoutPhoto{.user = sampleUser(false)};
    return grid({
        [=] { return editStage(signedIn); },
        [=] {
            return editStage(signedIn, [](ProfileEditScreen& s) {
                s.startEditing();
                s.nameController()->setText(QStringLiteral(" A "));
                s.emailController()->setText(QStringLiteral("asha@vornex"));
                s.phoneController()->setText(QStringLiteral("98450"));
                s.save();
            });
        },
        [=] {
            return editStage(signedIn, [](ProfileEditScreen& s) {
                s.startEditing();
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

QCoro::Task<PilotProfile> neverAnswers() {
    co_await Completer<>().future();
    co_return PilotProfile();
}

QCoro::Task<PilotProfile> offline() {
    throw PilotProfileUnavailable("Network error: Connection refused");
    co_return PilotProfile();
}

QCoro::Task<PilotProfile> answer(PilotProfile profile) {
    co_return profile;
}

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
    const PilotProfile minimal = *PilotProfile::fromReply(Json{{"name", "kite"}});
    return grid({
        [] { return pilotStage(QStringLiteral("rotorvik"), neverAnswers); },
        [] { return pilotStage(QStringLiteral("rotorvik"), offline); },
        [full] { return pilotStage(QStringLiteral("rotorvik"), [full] { return answer(full); }); },
        [minimal] {
            return pilotStage(QStringLiteral("kite"), [minimal] { return answer(minimal); });
        },
    });
}

constexpr int sceneWidth = columns * screenWidth + (columns - 1) * gap;
const SceneRegistration profileEdit{"profile-edit", sceneWidth, &buildProfileEdit};
const SceneRegistration pilotProfile{"pilot-profile", sceneWidth, &buildPilotProfile};

}  // namespace
}  // namespace vornex::gallery
