#include "core/widgets/zuva/zuva_sheet_close_button.h"

#include <QPainter>
#include <QPainterPath>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/theme/theme_host.h"
#include "core/widgets/zuva/zuva_accessible.h"
#include "core/widgets/zuva/zuva_icons.h"

namespace vornex {

ZuvaSheetCloseButton::ZuvaSheetCloseButton(int size, QWidget* parent)
    : ZuvaInkWell(parent), _size(size) {
    setZuvaAccessibleButton(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(tr("Close"));
    setOnTap([this] { closeRoute(); });
}

void ZuvaSheetCloseButton::closeRoute() {
    if (auto* host = OverlayHost::of(this); host && host->close(this)) return;
    if (auto* navigator = Navigator::of(this); navigator && navigator->canPop()) navigator->pop();
}

void ZuvaSheetCloseButton::paintEvent(QPaintEvent*) {
    const ZuvaTokens& tokens = zuva(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = boxRect();
    QPainterPath circle;
    circle.addEllipse(box);
    painter.setClipPath(circle);
    painter.fillPath(circle, tokens.paper2.color());
    paintInk(painter, box, box.width() / 2);
    paintZuvaIcon(painter, box, ZuvaIcons::close, glyphSize(), tokens.inkMute.color());
}

}  // namespace vornex
