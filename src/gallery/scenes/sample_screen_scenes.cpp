#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVariantAnimation>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_form.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_pa_row.h"
#include "core/widgets/zuva/zuva_value_fields.h"
#include "features/auth/screens/login_screen.h"
#include "features/auth/screens/sign_up_screen.h"
#include "features/home/screens/home_screen.h"
#include "features/home/widgets/home_app_bar.h"
#include "features/home/widgets/pactoras_list_view.h"
#include "features/home/widgets/pactoras_tab_parts.h"
#include "features/pactoras/providers/pactora_detail_providers.h"
#include "features/pactoras/providers/pactoras_provider.h"
#include "features/pactoras/screens/pactora_detail_screen.h"
#include "features/pactoras/widgets/chat_tab_view.h"
#include "gallery.h"
#include "navigator_stage.h"
#include "platform/state/provider_container.h"
#include "sample/sample_world.h"
#include "sample_session.h"

// The sign-in screens and the home screen as the sample program's window shows
// them, at its size, filled in by the pilots of the sample world; the home
// screen with one of them signed in to the sample service.
namespace vornex::gallery {
namespace {

constexpr QSize windowSize{1280, 820};

const sample::SampleWorld& world() {
    static QTemporaryDir pictures;
    static const sample::SampleWorld loaded =
        sample::SampleWorld::load(QDateTime::currentDateTimeUtc(), pictures.path());
    return loaded;
}

const sample::SamplePilot& pilot(const char* key) {
    const sample::SamplePilot* found = world().pilotByKey(QString::fromLatin1(key));
    if (!found) throw std::logic_error(std::string("no sample pilot ") + key);
    return *found;
}

// Stands for a password typed in: the field shows only its length.
const QString typedPassword(14, QLatin1Char('x'));

AuthScreenServices services() {
    static ProviderContainer container;
    return {container};
}

// The window's content: a navigator with the screen on top (over `below`,
// when given) and the overlay host above it, under an English catalogue.
struct Window {
    QWidget* root;
    OverlayHost* overlays;
};

Window window(QWidget* screen, QWidget* below = nullptr) {
    auto* root = new QWidget;
    root->setFixedHeight(windowSize.height());
    const auto [navigator, overlays] = fillStage(root);
    if (below) navigator->push(below);
    navigator->push(screen);
    screen->ensurePolished();
    return {root, overlays};
}

void type(QWidget* screen, const QString& name, const QString& text) {
    auto* input = screen->findChild<ZuvaInput*>(name);
    if (!input) throw std::logic_error("no input " + name.toStdString());
    input->controller()->setText(text);
}

void choose(QWidget* screen, const QString& name, const QString& option) {
    auto* field = screen->findChild<ZuvaDropdownField*>(name);
    if (!field) throw std::logic_error("no choice " + name.toStdString());
    field->setValue(option);
}

class SignUpPage : public SignUpScreen {
public:
    explicit SignUpPage(const QString& email) : SignUpScreen(services(), email) {}
    using SignUpScreen::showStep;
};

QWidget* login(bool filled, std::optional<QString> snackBar = {}) {
    auto* screen = new LoginScreen(services());
    const Window shown = window(screen);
    if (filled) {
        type(screen, QStringLiteral("login_email"), pilot("buyer").email);
        type(screen, QStringLiteral("login_password"), typedPassword);
    }
    // The bar as it stays until its time ends.
    if (snackBar) (void)shown.overlays->showSnackBar({.message = *snackBar, .persistent = true});
    return shown.root;
}

// A pilot of the world without an account, sent from the login screen to sign
// up with the address typed there, on the step given, filled up to it.
QWidget* signUp(int step) {
    const sample::SamplePilot& kabir = pilot("kabir");
    auto* screen = new SignUpPage(kabir.email);
    const Window shown = window(screen, new LoginScreen(services()));
    const QStringList names = kabir.displayName.split(QLatin1Char(' '));
    type(screen, QStringLiteral("signup_fName"), names.value(0));
    type(screen, QStringLiteral("signup_lName"), names.mid(1).join(QLatin1Char(' ')));
    type(screen, QStringLiteral("signup_callSign"), kabir.callSign);
    type(screen, QStringLiteral("signup_password"), typedPassword);
    type(screen, QStringLiteral("signup_passwordConfirmation"), typedPassword);
    if (step >= SignUpScreen::profile) {
        type(screen, QStringLiteral("signup_dob"), QStringLiteral("14 Aug 1996"));
        choose(screen, QStringLiteral("signup_gender"), QStringLiteral("Male"));
        type(screen, QStringLiteral("signup_phone"), kabir.phone.mid(3));
        choose(screen, QStringLiteral("signup_level"), kabir.level);
        type(screen, QStringLiteral("signup_exp"),
             QStringLiteral("Five years of FPV freestyle and two of mapping flights."));
    }
    if (step >= SignUpScreen::location) {
        type(screen, QStringLiteral("signup_address"), QStringLiteral("14 Baner Road"));
        type(screen, QStringLiteral("signup_city"), QStringLiteral("Pune"));
        choose(screen, QStringLiteral("signup_region"), QStringLiteral("Maharashtra"));
        type(screen, QStringLiteral("signup_zip"), QStringLiteral("411045"));
    }
    screen->showStep(step);
    for (auto* field : screen->findChildren<ZuvaFormField*>()) {
        QVariantAnimation* fade = field->supportAnimation();
        fade->setCurrentTime(fade->totalDuration());
    }
    return shown.root;
}

// Every animation of the subtree at its end.
void settle(QWidget* widget) {
    for (ZuvaTween* tween : widget->findChildren<ZuvaTween*>()) tween->finish();
    for (auto* bar : widget->findChildren<pactoras_tab::PaSyncBar*>())
        bar->heightAnimation()->setCurrentTime(bar->heightAnimation()->totalDuration());
}

// Waits until the pictures of the rows the lists show are in the image cache,
// as they are once the window has been open a moment.
void awaitPictures(QWidget* widget, Clock& clock) {
    std::vector<ZuvaPaRow::View> rows;
    for (auto* list : widget->findChildren<pactoras_tab::PactorasListView*>())
        for (const ChatModel& entry : list->shownEntries())
            rows.push_back(ZuvaPaRow::viewOf(entry, std::nullopt, false, clock));
    QObject asking;
    waitUntil(
        [&] {
            return std::all_of(rows.begin(), rows.end(), [&](const ZuvaPaRow::View& row) {
                return row.imageUrl.isEmpty() || ZuvaPaRow::thumbnail(row, 1.0, &asking, [] {});
            });
        },
        "delivered the deals' pictures");
}

// Waits until the deal room in the detail pane shows the live deal with the
// user's role and its messages, and its product picture has come.
void awaitRoom(QWidget* screen, ProviderContainer& container, const QString& paID) {
    auto* room = screen->findChild<PactoraDetailScreen*>();
    if (!room) throw std::logic_error("no deal room in the detail pane");
    waitUntil(
        [&] {
            const ChatTabView* chat = room->chatView();
            return room->shown() == PactoraDetailScreen::Shown::deal && chat &&
                   !chat->context().deal().fromCache && room->role() &&
                   container.read(pactoraMessagesProvider(paID)).hasValue();
        },
        "showed the live deal in its room");
    // The picture is asked for when the room is painted.
    (void)room->grab();
    if (auto* picture = room->findChild<AppImage*>(QStringLiteral("dealHeaderImage")))
        waitUntil(
            [&] {
                return picture->phase() == AppImage::Phase::loaded ||
                       picture->phase() == AppImage::Phase::failed;
            },
            "delivered the deal's picture");
}

// The home screen on its deals tab, as the sample buyer finds it once signed
// in: with the deal `selected` open, or searching for `search`.
struct HomeScene {
    std::optional<QString> selected;
    QString search;
};

QWidget* homeOnDeals(const HomeScene& scene) {
    SampleSession& session = SampleSession::shared();
    ProviderContainer& container = session.container();
    // The selection and the search live in the container: not what an earlier scene left.
    container.notifier(paSearchProvider).clear();
    container.notifier(selectedPactoraIdProvider).setState(scene.selected);

    auto* screen = new HomeScreen(container);
    const Window shown = window(screen);
    screen->chooseTab(HomeScreen::dealsTab);
    // The tab fills itself once polished, as it is when placed in the window.
    screen->tabContent()->ensurePolished();
    if (!scene.search.isEmpty()) {
        // As the user does it: the search button, then the words typed.
        ZuvaIconButton* toggle = screen->appBar()->action(QStringLiteral("home_search_toggle"));
        if (!toggle) throw std::logic_error("no search button");
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(toggle, &enter);
        screen->appBar()->searchField()->insert(scene.search);
        waitUntil(
            [&] {
                const PaSearchState search = container.read(paSearchProvider);
                return search.query == scene.search && !search.isSearching;
            },
            "answered the search");
    }
    awaitPictures(screen, session.clock());
    if (scene.selected) awaitRoom(screen, container, *scene.selected);
    settle(shown.root);
    return shown.root;
}

const SceneRegistration homeDeals{"screen-home-deals", windowSize.width(),
                                  [] { return homeOnDeals({}); }};
const SceneRegistration homeDealSelected{
    "screen-home-deals-selected", windowSize.width(),
    [] { return homeOnDeals({.selected = QStringLiteral("1203")}); }};
const SceneRegistration homeDealsSearch{"screen-home-deals-search", windowSize.width(), [] {
                                            return homeOnDeals({.search = QStringLiteral("DJI")});
                                        }};
// Every pilot who can sign in to the sample service has open and closed
// deals: the empty state the sample world shows is a search that finds nothing.
const SceneRegistration homeDealsNoResults{
    "screen-home-deals-search-empty", windowSize.width(),
    [] { return homeOnDeals({.search = QStringLiteral("Matrice 350")}); }};

const SceneRegistration loginEmpty{"screen-login", windowSize.width(), [] { return login(false); }};
const SceneRegistration loginFilled{"screen-login-filled", windowSize.width(),
                                    [] { return login(true); }};
const SceneRegistration loginRefused{"screen-login-refused", windowSize.width(), [] {
                                         return login(true, QStringLiteral("Incorrect password"));
                                     }};
const SceneRegistration signUpAccount{"screen-signup-account", windowSize.width(),
                                      [] { return signUp(SignUpScreen::account); }};
const SceneRegistration signUpProfile{"screen-signup-profile", windowSize.width(),
                                      [] { return signUp(SignUpScreen::profile); }};
const SceneRegistration signUpLocation{"screen-signup-location", windowSize.width(),
                                       [] { return signUp(SignUpScreen::location); }};

}  // namespace
}  // namespace vornex::gallery
