#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace vornex {
struct AppTheme;
class ThemeScope;
}  // namespace vornex

// The gallery: named scenes of the kit and the screens, rendered in named
// themes for review. A scene file registers its scenes with static objects,
// so adding scenes touches no shared list:
//
//     const gallery::SceneRegistration buttons{"buttons", 480, [] { return new ButtonsScene; }};
//
// A scene builds its widget afresh each time, with animations pinned and
// images from files, never the network.
namespace vornex::gallery {

struct Scene {
    QString name;
    int width;  // of the scene's content, in logical pixels
    std::function<QWidget*()> build;
};

struct Theme {
    QString name;
    std::function<AppTheme()> build;
};

struct SceneRegistration {
    SceneRegistration(const QString& name, int width, std::function<QWidget*()> build);
};

struct ThemeRegistration {
    ThemeRegistration(const QString& name, std::function<AppTheme()> build);
};

// Sorted by name.
const std::vector<Scene>& scenes();
const std::vector<Theme>& themes();

// The scene's widget on paper, at its width, inside a scope of the theme.
std::unique_ptr<ThemeScope> frameScene(const Scene& scene, const AppTheme& theme);
// Lays the frame out at its width and the height it asks for, and paints it.
QImage renderFrame(QWidget& frame);

struct Render {
    QImage image;
    QStringList problems;  // empty when the render is sound
};

// Builds and renders the scene, reporting a failure to build, a null, empty
// or single-colour image, and every Qt warning or critical message printed
// meanwhile.
Render renderChecked(const Scene& scene, const Theme& theme);

}  // namespace vornex::gallery
