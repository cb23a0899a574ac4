#pragma once

#include <qcoro/qcorotask.h>
#include <QSizeF>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/providers/theme_provider.h"
#include "platform/async/subscription.h"

namespace vornex {

class AuthWrapper;
class Clock;
class Navigator;
class ProviderContainer;
namespace platform {
class UrlLauncher;
}

enum class DeviceOrientation { portraitUp, portraitDown, landscapeLeft, landscapeRight };

// The root view: the navigator whose root route is the call manager around the
// auth gate, the overlay host, the app's theme and UI language. A change of the
// theme or the language restyles and retranslates every widget in place, so the
// route stack, the tab, typed text, selection and scroll positions survive it.
// A click outside a text field removes the keyboard focus from the field and
// still reaches what is under it. Ctrl+Q closes the window.
class MyApp : public QWidget {
    Q_OBJECT
public:
    static constexpr double tabletShortestSide = 600;

    // What the root view asks of the platform and the services; tests replace them.
    struct Seams {
        // The system's preferred locales, most preferred first.
        std::function<QStringList()> systemLocales;
        // The primary screen's size in logical pixels; throws when there is none.
        std::function<QSizeF()> screenSize;
        // NotificationService's initialisation.
        std::function<QCoro::Task<>()> initializeNotifications;
        // The update service's check.
        std::function<void()> checkForUpdate;
    };

    // The parent's window hosts the overlays; without a parent the root view is the window.
    MyApp(ProviderContainer& container, Clock& clock, platform::UrlLauncher& launcher,
          QWidget* parent = nullptr, Seams seams = {});
    ~MyApp() override;

    Navigator* navigator() const { return _navigator; }
    AuthWrapper* authWrapper() const { return _authWrapper; }
    // The light and dark themes of the current theme state.
    const AppThemes& themes() const { return _themes; }
    // The language code of the catalogue in use.
    QString languageCode() const { return _languageCode; }
    const std::vector<DeviceOrientation>& allowedOrientations() const { return _orientations; }
    bool firstFrameActionsStarted() const { return _firstFrameStarted; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void _applyTheme(bool animate);
    void _applyLanguage();
    void _runFirstFrameActions();
    void _configureOrientation();
    QCoro::Task<> _initNotificationsDeferred();

    ProviderContainer& _container;
    Clock& _clock;
    Seams _seams;
    QWidget* _window;
    Navigator* _navigator;
    AuthWrapper* _authWrapper;
    AppThemes _themes;
    QString _languageCode;
    std::vector<DeviceOrientation> _orientations;
    bool _firstFrameStarted = false;
    std::vector<Subscription> _watches;
};

}  // namespace vornex
