/*
 * Lays out and paints a bottom bar: two runs of tappable items with a gap between them for the
 * round hub button, and count badges over the icons. ZuvaBottomNav owns the item widgets and hands
 * each its data and selected state; the items paint themselves and report taps through the bar's
 * callback with their index. Changes to the items, the width or the bottom inset end in place(),
 * which sets the geometry of the items and the hub. A tap does not move the selection here: that
 * takes a call to setSelectedIndex().
 */
#include "core/widgets/zuva/zuva_bottom_nav.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_style.h"
#include "core/theme/zuva_text_layout.h"
#include "core/widgets/zuva/zuva_hub_button.h"
#include "core/widgets/zuva/zuva_named_style.h"

namespace vornex {

namespace {

// The top border sits above the row.
constexpr int borderWidth = 1;

constexpr qreal iconSize = 19;
constexpr qreal labelGap = 3;
constexpr int itemPaddingY = 6;

constexpr qreal badgeHeight = 16;
constexpr qreal badgeRadius = 8;
constexpr qreal badgePaddingX = 4;
constexpr qreal badgeRise = 4;    // above the icon's top edge
constexpr qreal badgeOffset = 8;  // past the icon's right edge
constexpr qreal focusRingRadius = 8;

ZuvaTextStyle labelStyle() {
    return zuvaNamedStyle(zuvaMono, 9, 600, 0.6);
}

ZuvaTextStyle badgeStyle() {
    return zuvaNamedStyle(zuvaMono, 9, 700, {}, 1.1);
}

}  // namespace

QString zuvaBadgeText(int count) {
    if (count <= 0) return {};
    // 99 is still written out; 100 is the first count shown as "99+".
    if (count >= 100) return QStringLiteral("99+");
    return QString::number(count);
}

void paintZuvaBadge(QPainter& painter, qreal centreX, qreal top, int count,
                    const ZuvaTokens& tokens) {
    const QString badge = zuvaBadgeText(count);
    if (badge.isEmpty()) return;
    ZuvaTextStyle text = badgeStyle();
    text.color = tokens.voltageInk;
    // Never narrower than high, so a short number sits in a circle: text 6 px wide gives 14 and is
    // widened to 16, while text 20 px wide gives a pill of 28.
    const qreal width = qMax(badgeHeight, measureText(badge, text).width() + 2 * badgePaddingX);
    const QRectF pill(centreX - width / 2, top, width, badgeHeight);
    QPainterPath path;
    path.addRoundedRect(pill, badgeRadius, badgeRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, tokens.voltage.color());
    drawText(painter, pill, badge, text, Qt::AlignCenter, 1);
    painter.restore();
}

ZuvaNavItem::ZuvaNavItem(QWidget* parent) : ZuvaInkWell(parent) {}

void ZuvaNavItem::setItem(const ZuvaBottomNavItem& item) {
    _item = item;
    setAccessibleName(item.label);
    setAccessibleDescription(badgeText());
    // The label decides the preferred width, so the layout has to ask again.
    updateGeometry();
    update();
}

void ZuvaNavItem::setSelected(bool selected) {
    if (_selected == selected) return;
    _selected = selected;
    update();
}

QSize ZuvaNavItem::sizeHint() const {
    // Measured in upper case, as it is painted; the lower-case text would give another width.
    const QSizeF label = measureText(_item.label.toUpper(), labelStyle());
    return {int(std::ceil(qMax(label.width(), iconSize))),
            int(std::ceil(iconSize + labelGap + label.height())) + 2 * itemPaddingY};
}

void ZuvaNavItem::paintEvent(QPaintEvent*) {
    const ZuvaTokens& tokens = zuva(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    paintInk(painter, box, 0);
    // The bars lie on `panel`; the faint hover ink alone hardly shows the focus.
    paintFocusRing(painter, box, focusRingRadius, tokens.panel);

    const Argb colour = _selected ? tokens.voltageDeep : tokens.inkSoft;
    ZuvaTextStyle label = labelStyle();
    // The label is text: the theme's accent ink, which reads on every bar's ground.
    label.color = appTheme(this).navigationBarTheme.labelColor.resolve(_selected);
    const QString text = _item.label.toUpper();
    const qreal labelHeight = measureText(text, label).height();
    // Icon, gap and label are centred as one block, so a taller item gets equal room above and
    // below.
    const qreal top = box.center().y() - (iconSize + labelGap + labelHeight) / 2;
    const QRectF icon(box.center().x() - iconSize / 2, top, iconSize, iconSize);
    paintZuvaIcon(painter, icon, _selected ? _item.activeIcon : _item.icon, iconSize,
                  colour.color());
    drawText(painter, QRectF(box.left(), icon.bottom() + labelGap, box.width(), labelHeight), text,
             label, Qt::AlignHCenter | Qt::AlignTop, 1);

    // The badge is centred 8 px right of the icon's edge and starts 4 px above its top, so it
    // overlaps the icon's corner.
    paintZuvaBadge(painter, icon.right() + badgeOffset, icon.top() - badgeRise, _item.badgeCount,
                   tokens);
}

ZuvaBottomNav::ZuvaBottomNav(std::vector<ZuvaBottomNavItem> items, int selectedIndex,
                             std::function<void(int)> onTap, std::function<void()> onHubTap,
                             QWidget* parent)
    : QWidget(parent),
      _hub(new ZuvaCenterHubButton({}, this)),
      _selected(selectedIndex),
      _onTap(std::move(onTap)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setOnHubTap(std::move(onHubTap));
    // Needs the hub and the selected index set before: new items are stacked under the hub and
    // marked by that index.
    setItems(std::move(items));
}

void ZuvaBottomNav::setOnHubTap(std::function<void()> onHubTap) {
    _onHubTap = std::move(onHubTap);
    // The wrapper reads the member at the time of the tap. Without a callback the hub gets none
    // either, instead of a wrapper around an empty function, which would throw when called.
    _hub->setOnTap(_onHubTap ? std::function<void()>([this] { _onHubTap(); }) : nullptr);
}

void ZuvaBottomNav::setItems(std::vector<ZuvaBottomNavItem> items) {
    // Surplus items go from the end, so the index each remaining item captured for its tap still
    // matches its position. Existing widgets are reused and only get new data.
    while (_items.size() > items.size()) {
        delete _items.back();
        _items.pop_back();
    }
    while (_items.size() < items.size()) {
        auto* item = new ZuvaNavItem(this);
        const int index = int(_items.size());
        item->setOnTap([this, index] {
            if (_onTap) _onTap(index);
        });
        item->show();
        // Under the hub, which overlaps the items' edges with its shadow.
        item->stackUnder(_hub);
        _items.push_back(item);
    }
    for (size_t i = 0; i < items.size(); ++i) {
        _items[i]->setItem(items[i]);
        _items[i]->setSelected(int(i) == _selected);
    }
    place();
}

void ZuvaBottomNav::setSelectedIndex(int index) {
    _selected = index;
    // An index outside the items leaves none of them selected.
    for (size_t i = 0; i < _items.size(); ++i) _items[i]->setSelected(int(i) == index);
}

void ZuvaBottomNav::setBottomInset(int inset) {
    if (_bottomInset == inset) return;
    _bottomInset = inset;
    updateGeometry();
    place();
}

QSize ZuvaBottomNav::sizeHint() const {
    // Both sides get the width of the first half, one bar height per item, and at least one item's
    // worth even when the bar is empty.
    return {gapWidth + 2 * ZuvaBottomChrome::barHeight * qMax(1, firstHalfCount()),
            borderWidth + ZuvaBottomChrome::barHeight + _bottomInset};
}

QSize ZuvaBottomNav::minimumSizeHint() const {
    // The items may shrink to nothing, but the gap for the hub stays.
    return {gapWidth, borderWidth + ZuvaBottomChrome::barHeight + _bottomInset};
}

void ZuvaBottomNav::paintEvent(QPaintEvent*) {
    const ZuvaTokens& tokens = zuva(this);
    QPainter painter(this);
    // The ground covers the whole widget, so the bottom inset below the items has the bar's colour
    // too.
    painter.fillRect(rect(), tokens.panel.color());
    painter.fillRect(QRect(0, 0, width(), borderWidth), tokens.line.color());
}

void ZuvaBottomNav::resizeEvent(QResizeEvent*) {
    place();
}

void ZuvaBottomNav::place() {
    // A bar narrower than the gap gives items of zero width, not a negative one.
    const qreal half = qMax(0, width() - gapWidth) / 2.0;
    const int first = firstHalfCount();
    const int second = count() - first;
    // Edges are rounded from exact positions so items tile without gaps.
    const auto placeRun = [&](int from, int n, qreal left) {
        for (int i = 0; i < n; ++i) {
            // One item's right edge and the next one's left edge come from the same sum: three
            // items over 100 px get the edges 0, 33, 67 and 100, so widths of 33, 34 and 33.
            const int x0 = int(std::round(left + half * i / n));
            const int x1 = int(std::round(left + half * (i + 1) / n));
            _items[from + i]->setGeometry(x0, borderWidth, x1 - x0, ZuvaBottomChrome::barHeight);
        }
    };
    placeRun(0, first, 0);
    // Each run fills its whole half, so with uneven counts the items of the shorter run are wider.
    placeRun(first, second, half + gapWidth);

    const QMargins overflow = layoutOverflow(_hub);
    const QPoint centre(width() / 2, borderWidth + ZuvaBottomChrome::barHeight / 2);
    const int d = ZuvaCenterHubButton::diameter;
    const QRect box(centre - QPoint(d / 2, d / 2), QSize(d, d));
    // The box is the disc alone; the overflow is added around it so that the disc, and not disc
    // plus shadow, fills the intended square.
    _hub->setGeometry(box.marginsAdded(overflow));
}

}  // namespace vornex
