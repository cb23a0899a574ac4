#pragma once

#include <QColor>
#include <QString>
#include <vector>

#include "core/widgets/zuva/zuva_page_frame.h"

namespace vornex {

class ProviderContainer;
class ZuvaInkWell;

// "Select Wallpaper": eight background colours for one chat, the first the
// theme's page colour; a choice is stored and closes the page.
class WallpaperSelectionScreen : public ZuvaPageFrame {
    Q_OBJECT

public:
    struct Choice {
        QString name;
        QRgb argb;
    };

    WallpaperSelectionScreen(ProviderContainer& container, QString chatId,
                             QWidget* parent = nullptr);

    const std::vector<Choice>& choices() const { return _choices; }
    // The tile of the choice named so; null when none is.
    ZuvaInkWell* tile(const QString& name) const;
    // Stores the colour; then the confirmation and the page closes, or the
    // failure shows and the page stays.
    void selectWallpaper(QRgb argb);

protected:
    bool event(QEvent* event) override;

private:
    ProviderContainer& _container;
    bool _polished = false;
    QString _chatId;
    std::vector<Choice> _choices;
};

}  // namespace vornex
