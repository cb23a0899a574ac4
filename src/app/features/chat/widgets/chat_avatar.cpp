/*
 * Draws a chat's or member's picture inside a fixed square: a tinted circle, then an icon, a photo
 * or a letter clipped to it, then the online dot on top. setContent stores what to show and keeps
 * a child loader widget only while the kind is loader; paintEvent draws the rest from the stored
 * content. A photo is looked up again at each paint, so its phase at that moment decides between
 * tint alone, image and icon.
 */
#include "features/chat/widgets/chat_avatar.h"

#include <QPainter>
#include <QPainterPath>

#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "features/chat/chat_style.h"

namespace vornex {

namespace st = chat_style;

ChatAvatar::ChatAvatar(int side, qreal iconSize, QWidget* parent)
    : QWidget(parent), _side(side), _iconSize(iconSize), _pictures(this) {
    setFixedSize(side, side);
}

void ChatAvatar::setContent(Content content) {
    // Equal content returns early, so repeated updates cost no repaint. The second test also
    // demands that the loader widget's presence matches the kind.
    if (content == _content && (_loader != nullptr) == (content.kind == Kind::loader)) return;
    _content = std::move(content);
    if (_content.kind == Kind::loader && !_loader) {
        _loader = new ZuvaDroneLoader(st::headerLoaderSize, this);
        _loader->move((_side - st::headerLoaderSize) / 2, (_side - st::headerLoaderSize) / 2);
        _loader->show();
    } else if (_content.kind != Kind::loader && _loader) {
        delete _loader;
        _loader = nullptr;
    }
    update();
}

void ChatAvatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ZuvaTokens& t = zuva(this);
    const Argb primary = appTheme(this).colorScheme.primary;
    const QRectF box(0, 0, _side, _side);
    QPainterPath circle;
    circle.addEllipse(box);
    p.save();
    p.setClipPath(circle);
    p.fillRect(box, QColor(primary.withOpacity(st::avatarTintOpacity)));
    // A photo has no icon of its own here, so the person icon stands ready for the failed case
    // below. While a photo is neither loaded nor failed, only the tint shows.
    ZuvaIcon icon = _content.kind == Kind::group ? st::groupIcon : st::personIcon;
    bool drawIcon = _content.kind == Kind::person || _content.kind == Kind::group;
    if (_content.kind == Kind::photo) {
        const BubblePictures::Picture picture =
            _pictures.picture(_content.photoUrl, QSize(_side, _side));
        if (picture.phase == BubblePictures::Phase::loaded) {
            p.setOpacity(picture.opacity);
            p.drawImage(box, picture.image);
            p.setOpacity(1);
        } else if (picture.phase == BubblePictures::Phase::failed) {
            drawIcon = true;
        }
    } else if (_content.kind == Kind::initial) {
        // The initial keeps its proportion to the circle: an avatar half as wide as the header's
        // gets a letter of half the size.
        const qreal scale = qreal(_side) / st::headerAvatarSide;
        drawText(p, box, _content.initial,
                 zuvaSansText(zuvaText(this), st::headerInitialSize * scale,
                              st::headerInitialWeight, primary),
                 Qt::AlignCenter, 1);
    }
    if (drawIcon) paintZuvaIcon(p, box, icon, _iconSize, primary);
    // Ends the circular clip before the dot is drawn; the dot sits in the square's corner and
    // would otherwise be cut by the circle.
    p.restore();
    if (_content.online) {
        const QRectF dot(box.right() - st::onlineDotSide, box.bottom() - st::onlineDotSide,
                         st::onlineDotSide, st::onlineDotSide);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(t.paper));
        p.drawEllipse(dot);
        p.setBrush(QColor(t.voltage));
        p.drawEllipse(dot.adjusted(st::onlineDotBorder, st::onlineDotBorder, -st::onlineDotBorder,
                                   -st::onlineDotBorder));
    }
}

}  // namespace vornex
