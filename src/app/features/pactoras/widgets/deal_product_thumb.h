#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_icons.h"

class QStackedLayout;

namespace vornex {

// How a deal's product square looks.
struct DealProductThumbLook {
    int size = 32;
    int radius = 6;
    int border = 1;  // a `line` hairline; 0 for none
    ZuvaIcon fallbackIcon;
    QString imageObjectName;
};

// A deal's product square: the dim accent with rounded corners, the picture
// (through the image cache) clipped to them, or the fallback icon while it
// loads, when it fails and when there is none.
class DealProductThumb final : public QWidget {
public:
    explicit DealProductThumb(DealProductThumbLook look, QWidget* parent = nullptr);

    void setImageUrl(const QString& url);
    // Null without a picture.
    AppImage* image() const { return _image; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    DealProductThumbLook _look;
    QStackedLayout* _stack;
    QString _url;
    QPointer<AppImage> _image;
    QWidget* _fallback;
};

}  // namespace vornex
