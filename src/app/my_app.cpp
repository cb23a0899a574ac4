/*
 * Builds the root view and keeps its theme and language in step with the providers. The
 * constructor applies both once, then watches the providers, whose changes come back through the
 * same two methods, and only then pushes the first route. Work that can wait starts one event loop
 * turn after the first paint, and only once. A filter on the whole application sees mouse presses
 * before their widgets do, to take the focus out of text fields.
 */
#include "my_app.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <stdexcept>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/providers/language_provider.h"
#include "core/services/app_update_service.h"
#include "core/services/notification_service.h"
#include "core/theme/locale_fonts.h"
#include "core/theme/theme_host.h"
#include "core/utils/future_extensions.h"
#include "features/auth/screens/auth_wrapper.h"
#include "features/chat/widgets/call_manager.h"
#include "l10n/app_localizations.h"
#include "platform/state/provider_container.h"

namespace vornex {
namespace {

constexpr std::chrono::milliseconds themeAnimation{200};

void print(const QString& line) {
    qDebug().noquote() << line;
}

// Looks at the widget and then its parents, because a press often lands on an inner part, such as
// the viewport of a text edit. A null widget gives false.
bool isTextField(const QWidget* widget) {
    for (const QWidget* at = widget; at; at = at->parentWidget()) {
        if (qobject_cast<const QLineEdit*>(at) || qobject_cast<const QTextEdit*>(at) ||
            qobject_cast<const QPlainTextEdit*>(at) || qobject_cast<const QAbstractSpinBox*>(at))
            return true;
        // The window itself has been checked by now. Going further would reach the parent of a
        // dialog, which belongs to another window.
        if (at->isWindow()) break;
    }
    return false;
}

// Fills only the seams left empty, so a caller can replace one and keep the rest.
MyApp::Seams withDefaults(MyApp::Seams seams) {
    if (!seams.systemLocales) seams.systemLocales = [] { return QLocale::system().uiLanguages(); };
    if (!seams.screenSize) {
        seams.screenSize = [] {
            const QScreen* screen = QGuiApplication::primaryScreen();
            // _configureOrientation catches this and falls back to portrait.
            if (!screen) throw std::runtime_error("No screen");
            return QSizeF(screen->size());
        };
    }
    if (!seams.initializeNotifications) {
        seams.initializeNotifications = []() -> QCoro::Task<> {
            return NotificationService::instance().initialize();
        };
    }
    if (!seams.checkForUpdate) {
        seams.checkForUpdate = [] {
            FutureExtensions::logIgnored(AppUpdateService::instance().checkForUpdate(),
                                         QStringLiteral("checkForUpdate"), LoggerService());
        };
    }
    return seams;
}

}  // namespace

// Without a parent, `_window` is this widget. `_themes` starts from a default theme state only to
// have a value; _applyTheme replaces it with the container's state.
MyApp::MyApp(ProviderContainer& container, Clock& clock, platform::UrlLauncher& launcher,
             QWidget* parent, Seams seams)
    : QWidget(parent),
      _container(container),
      _clock(clock),
      _seams(withDefaults(std::move(seams))),
      _window(parent ? parent->window() : this),
      _themes(themesFor(ThemeState{})) {
    setObjectName(QStringLiteral("rootView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    _navigator = new Navigator(this, &NotificationService::navigatorKey);
    layout->addWidget(_navigator);
    new OverlayHost(_window, _navigator, clock);

    // The theme and the language are in place before the first screen reads them.
    _applyTheme(false);
    _applyLanguage();
    _watches.push_back(
        container.watch(themeProvider, [this](const ThemeState&) { _applyTheme(true); }));
    _watches.push_back(container.watch(platformBrightnessProvider,
                                       [this](const Brightness&) { _applyTheme(true); }));
    // The new texts appear at once, so the theme that carries their fonts is set without an
    // animation too.
    _watches.push_back(container.watch(languageProvider, [this](const LanguageState&) {
        _applyLanguage();
        // The script fonts follow the language.
        _applyTheme(false);
    }));

    _authWrapper = new AuthWrapper({container, launcher, clock});
    _navigator->push(new CallManager(_authWrapper, container));

    // Ctrl+Q closes the window, which ends the app.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), _window);
    quit->setObjectName(QStringLiteral("quitShortcut"));
    connect(quit, &QShortcut::activated, _window, &QWidget::close);

    // From here on eventFilter is called for events of objects throughout the application, other
    // windows included, so it has to turn away what is not its own.
    qApp->installEventFilter(this);
}

MyApp::~MyApp() = default;

// Reads the theme state, the locale and the platform brightness afresh each time, so it does not
// matter which of them changed. `_themes` is updated even when the shown theme stays the same, for
// instance when only the theme of the other brightness differs.
void MyApp::_applyTheme(bool animate) {
    const ThemeState state = _container.read(themeProvider);
    const AppLocale locale = _container.read(languageProvider).locale;
    const Brightness platform = _container.read(platformBrightnessProvider);
    _themes = themesFor(state);
    const AppTheme& shown = _themes.forBrightness(brightnessToShow(state.themeMode, platform));
    const AppTheme theme = LocaleFonts::applyToTheme(shown, locale);
    // An equal theme is skipped only when nothing is animating. During an animation the call goes
    // through, so that a request made half-way still settles where it ends.
    if (theme == ThemeHost::instance().theme() && !ThemeHost::instance().isAnimating()) return;
    if (animate) {
        ThemeHost::instance().animateTo(theme, themeAnimation);
    } else {
        ThemeHost::instance().setTheme(theme);
    }
}

// Compares the catalogue that was installed, not the choice that led to it. If a new choice
// resolves to the same catalogue, say "en" both times, no widget is asked to re-read its texts.
void MyApp::_applyLanguage() {
    const AppLocale chosen = _container.read(languageProvider).locale;
    const AppLocalizations catalogue = installLanguage(*_window, chosen, _seams.systemLocales());
    if (catalogue.localeName() == _languageCode) return;
    // An empty code means the call from the constructor, when no screen has been pushed that would
    // need to be told.
    const bool first = _languageCode.isEmpty();
    _languageCode = catalogue.localeName();
    if (first) return;
    // Every widget of the window re-reads its texts; nothing is rebuilt.
    QEvent change(QEvent::LanguageChange);
    // Sent, not posted: it is handled before this returns, so the event can live on the stack.
    // QWidget passes a language change on to its children.
    QCoreApplication::sendEvent(_window, &change);
}

void MyApp::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (_firstFrameStarted) return;
    // Set before the timer fires, so further paints in between do not queue the actions again.
    // firstFrameActionsStarted() is therefore true slightly before they run.
    _firstFrameStarted = true;
    // After the first frame has been drawn.
    QTimer::singleShot(0, this, [this] { _runFirstFrameActions(); });
}

void MyApp::_runFirstFrameActions() {
    // The launch splash: the desktop window shows nothing before the root view,
    // so there is none to remove. The rest start in order, none waiting for another.
    _configureOrientation();
    // The task is not awaited, so the update check does not wait for the notifications.
    _initNotificationsDeferred();
    _seams.checkForUpdate();
}

// Records the allowed orientations by the shorter side, which does not change when the screen is
// turned. A screen of 800 x 1280 gives 800 and counts as a tablet, 412 x 915 gives 412 and counts
// as a phone; exactly 600 is a tablet.
void MyApp::_configureOrientation() {
    using enum DeviceOrientation;
    try {
        const QSizeF size = _seams.screenSize();
        if (std::min(size.width(), size.height()) >= tabletShortestSide) {
            _orientations = {portraitUp, portraitDown, landscapeLeft, landscapeRight};
            print(QStringLiteral("✅ Tablet detected: All orientations enabled"));
        } else {
            _orientations = {portraitUp, portraitDown};
            print(QStringLiteral("✅ Phone detected: Portrait only"));
        }
    } catch (const std::exception& e) {
        print(QStringLiteral("⚠️ Error configuring orientation: ") +
              QString::fromUtf8(e.what()));
        _orientations = {portraitUp, portraitDown};
    }
}

QCoro::Task<> MyApp::_initNotificationsDeferred() {
    try {
        co_await _seams.initializeNotifications();
    } catch (...) {
        // Notifications are optional: any failure is ignored.
    }
}

bool MyApp::eventFilter(QObject* watched, QEvent* event) {
    // The type check must come before the cast below, since the filter also receives events of
    // objects that are not widgets.
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType()) return false;
    auto* target = static_cast<QWidget*>(watched);
    if (target->window() != _window) return false;
    QWidget* focused = QApplication::focusWidget();
    // A press on another text field is left alone, because that field takes the focus itself.
    // Focus held in a different window is not touched either.
    if (focused && focused->window() == _window && isTextField(focused) && !isTextField(target))
        focused->clearFocus();
    return false;  // the press still reaches the widget under it
}

}  // namespace vornex
