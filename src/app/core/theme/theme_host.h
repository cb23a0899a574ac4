#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <chrono>
#include <memory>

class QVariantAnimation;

namespace vornex {

struct AppTheme;

// Sent to every widget whose theme changed, once the final theme is in place:
// kit widgets then re-read their fonts and size hints (updateGeometry). They
// read colours at paint time, so blended animation frames need no event.
QEvent::Type themeChangeEvent();

// A number that changes whenever any theme is put in place (the app's, a
// blended frame of it, a scope's) or the fonts are refreshed: painters that
// keep laid-out text key it with this.
quint64 themeGeneration();

// The app's current theme. It always holds one (the built-in dark theme until
// told otherwise), so the accessors never fail. A change restyles the widgets
// in place: nothing is rebuilt, no state is lost.
class ThemeHost final : public QObject {
    Q_OBJECT

public:
    static ThemeHost& instance();
    ~ThemeHost() override;

    const AppTheme& theme() const;
    bool isAnimating() const;

    void setTheme(const AppTheme& theme);
    // Publishes a theme blended from the current one towards `theme` on every
    // animation frame, repainting the windows, and ends exactly on `theme`.
    void animateTo(const AppTheme& theme,
                   std::chrono::milliseconds duration = std::chrono::milliseconds(200));

    // A font family arrived under the same theme: every widget, scoped or not,
    // re-reads its fonts (the theme-change event) and the windows repaint.
    void refreshFonts();

    // Gives Qt's own widgets the current final theme: palette, the body font,
    // the tooltip font.
    void applyToApplication();

signals:
    // Every published theme, blended frames included.
    void themeUpdated();
    // After a final theme is in place and the widgets were told.
    void themeChanged();

private:
    ThemeHost();
    void publish(std::shared_ptr<const AppTheme> theme);
    void finish(std::shared_ptr<const AppTheme> theme);

    std::shared_ptr<const AppTheme> _theme;
    std::shared_ptr<const AppTheme> _from;
    std::shared_ptr<const AppTheme> _target;
    QVariantAnimation* _animation;
};

// A subtree drawn in another theme than the app's: gallery scenes, previews of
// themes. The accessors (zuva, zuvaText, chatColors, appTheme) answer the
// nearest scope above a widget, else the app's theme.
class ThemeScope : public QWidget {
    Q_OBJECT

public:
    explicit ThemeScope(const AppTheme& theme, QWidget* parent = nullptr);
    ~ThemeScope() override;

    const AppTheme& theme() const { return *_theme; }
    // Restyles the subtree in place.
    void setTheme(const AppTheme& theme);

    // The nearest scope at or above `widget`, or none.
    static const ThemeScope* of(const QWidget* widget);

private:
    std::shared_ptr<const AppTheme> _theme;
};

}  // namespace vornex
