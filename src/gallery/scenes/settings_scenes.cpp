#include <QHBoxLayout>
#include <memory>

#include "core/providers/theme_provider.h"
#include "features/settings/screens/custom_theme_screen.h"
#include "features/settings/screens/theme_studio_screen.h"
#include "gallery.h"
#include "platform/state/provider_container.h"

namespace vornex::gallery {
namespace {

// A theme state as it would be after loading, without a preferences store.
class FixedThemeNotifier : public ThemeNotifier {
public:
    explicit FixedThemeNotifier(ThemeState state)
        : ThemeNotifier([] { return std::unique_ptr<QSettings>(); }), _state(std::move(state)) {}

protected:
    ThemeState build() override { return _state; }

private:
    ThemeState _state;
};

// Screens side by side, each on a container of its own holding a fixed state.
class ScreensRow : public QWidget {
public:
    ScreensRow(const std::vector<ThemeState>& states, int width, int height,
               const std::function<QWidget*(ProviderContainer&)>& build) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(16);
        for (const ThemeState& state : states) {
            auto& container = *_containers.emplace_back(std::make_unique<ProviderContainer>());
            container.overrideWith(themeProvider, [state](Ref&) {
                return std::make_unique<FixedThemeNotifier>(state);
            });
            QWidget* screen = build(container);
            screen->setFixedSize(width, height);
            row->addWidget(screen);
        }
    }
    ~ScreensRow() override {
        // The screens watch the containers: they go first.
        qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    }

private:
    std::vector<std::unique_ptr<ProviderContainer>> _containers;
};

ThemeState stateOf(AppThemeMode mode, const QString& id,
                   std::optional<CustomThemeSpec> custom = {}) {
    const bool dark = mode == AppThemeMode::dark || mode == AppThemeMode::oled;
    return {toolkitThemeMode(mode), mode, dark, false, id, custom};
}

constexpr int screenWidth = 400;

QWidget* buildStudio() {
    const CustomThemeSpec spec = CustomThemeSpec::defaultSpec();
    return new ScreensRow({stateOf(AppThemeMode::dark, builtInThemeId),
                           stateOf(AppThemeMode::light, AppThemeCatalog::options()[0].id),
                           stateOf(AppThemeMode::dark, customThemeId, spec)},
                          screenWidth, 2250,
                          [](ProviderContainer& c) { return new ThemeStudioScreen(c); });
}

QWidget* buildEditor() {
    const CustomThemeSpec light{false, 0xFFE2734C, 1, true};
    return new ScreensRow({stateOf(AppThemeMode::dark, builtInThemeId),
                           stateOf(AppThemeMode::dark, builtInThemeId, light)},
                          screenWidth, 1100,
                          [](ProviderContainer& c) { return new CustomThemeScreen(c); });
}

// Each screen alone in a window of the desktop's first size.
constexpr QSize desktop{1280, 820};

QWidget* buildStudioDesktop() {
    return new ScreensRow({stateOf(AppThemeMode::dark, AppThemeCatalog::options()[2].id)},
                          desktop.width(), desktop.height(),
                          [](ProviderContainer& c) { return new ThemeStudioScreen(c); });
}

QWidget* buildEditorDesktop() {
    return new ScreensRow({stateOf(AppThemeMode::dark, builtInThemeId)}, desktop.width(),
                          desktop.height(),
                          [](ProviderContainer& c) { return new CustomThemeScreen(c); });
}

const SceneRegistration studio{"theme-studio", 3 * screenWidth + 32, &buildStudio};
const SceneRegistration editor{"custom-theme", 2 * screenWidth + 16, &buildEditor};
const SceneRegistration studioDesktop{"theme-studio-desktop", desktop.width(), &buildStudioDesktop};
const SceneRegistration editorDesktop{"custom-theme-desktop", desktop.width(), &buildEditorDesktop};

}  // namespace
}  // namespace vornex::gallery
