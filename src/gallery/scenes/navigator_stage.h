#pragma once

#include <QString>

class QWidget;

namespace vornex {
class Clock;
class Navigator;
class OverlayHost;
}  // namespace vornex

namespace vornex::gallery {

// What a scene of whole pages stands on: a navigator filling the stage, an
// overlay host over it, and the app's texts in one language.
struct NavigatorStage {
    Navigator* navigator;
    OverlayHost* overlays;
};

// Fills `root` with that stage; the scene sizes `root` and pushes its pages.
NavigatorStage fillStage(QWidget* root, const QString& language = QStringLiteral("en"));
NavigatorStage fillStage(QWidget* root, Clock& clock);

}  // namespace vornex::gallery
