/*
 * Builds the hub's bottom sheet: a heading row over a grid of tiles that paint themselves. Each
 * tile is bound to its position in the destination list, and a tap closes the enclosing overlay
 * with that position as the result, so the caller maps the number back to a destination. Text
 * styles and colours are looked up from the widget on every measure and paint, so no theme values
 * are stored here.
 */
#include "features/home/widgets/hub_sheet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/navigation/overlay_host.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_brand_mark.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "features/home/home_style.h"

namespace vornex {
namespace {

namespace st = home_style;

constexpr int columns = 3;

// The sheet's title in the theme's title style.
class SheetTitle final : public QWidget {
public:
    SheetTitle(const QString& text, QWidget* parent) : QWidget(parent), _text(text) {
        setObjectName(QStringLiteral("hub_sheet_title"));
        setAccessibleName(text);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QString text() const { return _text; }
    QSize sizeHint() const override {
        // Rounded up, because a fractional text size cut to whole pixels could clip the last
        // glyph.
        const QSizeF size = measureText(_text, style());
        return {qCeil(size.width()), qCeil(size.height())};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        drawText(painter, rect(), _text, style(), Qt::AlignLeft | Qt::AlignVCenter, 1);
    }

private:
    ZuvaTextStyle style() const {
        ZuvaTextStyle s = zuvaText(this).title;
        s.color = zuva(this).ink;
        return s;
    }
    QString _text;
};

ZuvaTextStyle tileLabelStyle(const QWidget* widget) {
    ZuvaTextStyle s = zuvaText(widget).label;
    s.color = zuva(widget).ink;
    return s;
}

}  // namespace

HubTile::HubTile(ZuvaIcon icon, const QString& label, QWidget* parent)
    : ZuvaInkWell(parent), _icon(icon), _label(label) {
    setAccessibleName(label);
    setMinimumHeight(st::hubTileHeight);
    // The height is fixed to the size hint while the width grows, so tiles in a row share its
    // width and keep one height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize HubTile::sizeHint() const {
    return {st::hubTileHeight, st::hubTileHeight};
}

void HubTile::paintEvent(QPaintEvent*) {
    const ZuvaTokens& tokens = zuva(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the centre of the 1-pixel border on pixel centres: a tile 100 wide
    // is outlined from 0.5 to 99.5, which keeps the line sharp and inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, st::hubTileRadius, st::hubTileRadius);
    painter.fillPath(path, tokens.paper2.color());
    painter.setPen(QPen(tokens.line.color(), 1));
    painter.drawPath(path);
    // The ink goes over the fill and border but before the icon and label, so it does not cover
    // them.
    paintInk(painter, box, st::hubTileRadius);

    const QRectF inner = QRectF(rect()).marginsRemoved(QMarginsF(st::hubTilePadding));
    const ZuvaTextStyle label = tileLabelStyle(this);
    // Measured with the same width and line limit that drawText() gets below, so the centring
    // matches what is drawn.
    const qreal labelHeight =
        measureText(_label, label, inner.width(), st::hubTileLabelLines).height();
    // Centres icon, gap and label as one block. With an inner height of 80 and parts of 24, 6 and
    // 30, the block is 60 high and starts 10 below the inner top; a one-line label makes it
    // shorter and moves the icon down.
    const qreal top =
        inner.center().y() - (st::hubTileIconSize + st::hubTileLabelGap + labelHeight) / 2;
    const QRectF icon(inner.center().x() - st::hubTileIconSize / 2, top, st::hubTileIconSize,
                      st::hubTileIconSize);
    paintZuvaIcon(painter, icon, _icon, st::hubTileIconSize, tokens.voltageDeep.color());
    drawText(painter,
             QRectF(inner.left(), icon.bottom() + st::hubTileLabelGap, inner.width(), labelHeight),
             _label, label, Qt::AlignHCenter | Qt::AlignTop, st::hubTileLabelLines);
}

namespace {

QWidget* hubSheetHeading() {
    auto* heading = new QWidget;
    auto* titleRow = new QHBoxLayout(heading);
    titleRow->setContentsMargins(st::hubSheetPadding.left(), st::hubSheetPadding.top(),
                                 st::hubSheetPadding.right(), st::hubSheetTitleBottom);
    titleRow->setSpacing(st::hubSheetTitleGap);
    titleRow->addWidget(new ZuvaBrandMark(st::brandMarkSize));
    titleRow->addWidget(new SheetTitle(QStringLiteral("Vornex"), heading), 1);
    return heading;
}

}  // namespace

// The base class needs its body widget at construction, so this delegates to the private
// constructor with a fresh one and then lays the grid on it through body(). The parent is set
// afterwards because the private constructor takes none.
HubSheet::HubSheet(const std::vector<Destination>& destinations, QWidget* parent)
    : HubSheet(new QWidget) {
    setParent(parent);
    auto* grid = new QGridLayout(body());
    grid->setContentsMargins(st::hubSheetPadding.left(), 0, st::hubSheetPadding.right(),
                             st::hubSheetPadding.bottom());
    grid->setSpacing(st::hubTileGap);
    for (int i = 0; i < int(destinations.size()); ++i) {
        auto* tile = new HubTile(destinations[i].icon, destinations[i].label, body());
        tile->setObjectName(destinations[i].name);
        tile->setOnTap([tile, i] {
            // The host is looked up at tap time, as the sheet is built before it is shown in one.
            // Without a host the tap does nothing.
            if (auto* host = OverlayHost::of(tile)) host->close(tile, i);
        });
        // Fills row by row: with three columns, index 4 goes to row 1, column 1.
        grid->addWidget(tile, i / columns, i % columns);
        _tiles.push_back(tile);
    }
    // Equal stretch keeps the columns the same width, even when fewer than three tiles leave some
    // empty.
    for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
}

HubSheet::HubSheet(QWidget* body) : ZuvaSheetCard(body, hubSheetHeading()) {
    setObjectName(QStringLiteral("hub_sheet"));
    setMaximumWidth(st::hubSheetMaxWidth);
}

}  // namespace vornex
