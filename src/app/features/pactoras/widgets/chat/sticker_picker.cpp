#include "features/pactoras/widgets/chat/sticker_picker.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "core/navigation/overlay_host.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_scroll_area.h"
#include "features/pactoras/pactoras_style.h"

namespace vornex {

namespace st = pactoras_style;

namespace {

constexpr int sheetRadius = 24;
constexpr int padding = 16;
constexpr int handleWidth = 40;
constexpr int handleHeight = 4;
constexpr int handleTop = 12;
constexpr int headerTop = handleTop + handleHeight + 16;
constexpr int headerHeight = 24;
constexpr int gridTop = headerTop + headerHeight + 16;
constexpr int columns = 4;
constexpr int gap = 8;
constexpr double aspect = 0.9;  // width to height
constexpr int tileRadius = 12;
constexpr double stickerSize = 32;
constexpr double labelSize = 10;
constexpr double iconSize = 22;
constexpr double titleSize = 16;
constexpr int bottomRoom = 16;  // below the grid; the desktop has no system inset
constexpr ZuvaIcon smiley{0xE436};

class StickerItem final : public ZuvaInkWell {
public:
    StickerItem(const QString& sticker, const QString& label, std::function<void()> onTap)
        : _sticker(sticker), _label(label) {
        setObjectName(QStringLiteral("sticker_") + label);
        setAccessibleName(label);
        setToolTip(label);
        setOnTap(std::move(onTap));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool isDark = appTheme(this).isDark();
        const QRectF box(rect());
        const Argb fill = isDark ? Argb(0x0DFFFFFF) : Argb(0x1A9E9E9E);
        QPainterPath shape;
        shape.addRoundedRect(box, tileRadius, tileRadius);
        p.fillPath(shape, fill.color());
        paintInk(p, box, tileRadius);
        paintFocusRing(p, box, tileRadius, fill);

        ZuvaTextStyle emoji = zuvaSansText(zuvaText(this), stickerSize, 400, zuva(this).ink);
        emoji.fallbackFamilies << QString::fromLatin1(st::emojiFamily);
        const Argb ink = isDark ? Argb(0xB3FFFFFF) : Argb(0x8A000000);
        const ZuvaTextStyle label = zuvaSansText(zuvaText(this), labelSize, 500, ink);
        const double emojiHeight = measureText(_sticker, emoji).height();
        const double labelHeight = measureText(QStringLiteral("M"), label).height();
        const double top = (box.height() - emojiHeight - 4 - labelHeight) / 2;
        drawText(p, QRectF(0, top, box.width(), emojiHeight), _sticker, emoji, Qt::AlignHCenter);
        drawText(p, QRectF(4, top + emojiHeight + 4, box.width() - 8, labelHeight), _label, label,
                 Qt::AlignHCenter | Qt::AlignTop, 1);
    }

private:
    QString _sticker;
    QString _label;
};

// Lays its tiles four to a row at the width it is given.
class StickerGrid final : public QWidget {
public:
    using QWidget::QWidget;

    static int heightFor(int width, int count) {
        const double tile = std::max(0.0, (width - gap * (columns - 1)) / double(columns));
        const int rows = (count + columns - 1) / columns;
        return int(std::ceil(rows * tile / aspect + (rows - 1) * gap));
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        return heightFor(width, int(children().size()));
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        const double tile = std::max(0.0, (width() - gap * (columns - 1)) / double(columns));
        int i = 0;
        for (QObject* child : children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (!w) continue;
            const int row = i / columns;
            const int column = i % columns;
            const double x = column * (tile + gap);
            const double y = row * (tile / aspect + gap);
            w->setGeometry(QRectF(x, y, tile, tile / aspect).toRect());
            ++i;
        }
    }
};

}  // namespace

const std::array<Sticker, 24>& StickerPicker::stickers() {
    static const std::array<Sticker, 24> set{{
        {"\U0001F6E1\uFE0F", "Protected"},
        {"✅", "Confirmed"},
        {"💰", "Payment"},
        {"📦", "Shipped"},
        {"🚚", "In Transit"},
        {"📬", "Delivered"},
        {"🎉", "Complete"},
        {"⭐", "Great Deal"},
        {"👍", "Okay"},
        {"👋", "Hello"},
        {"🤝", "Deal"},
        {"💯", "Perfect"},
        {"🙏", "Thanks"},
        {"⏳", "Waiting"},
        {"📸", "Send Pics"},
        {"🎥", "Send Video"},
        {"🚁", "Drone"},
        {"🔋", "Battery"},
        {"📡", "Signal"},
        {"🏁", "Race Ready"},
        {"🛫", "Take Off"},
        {"🛬", "Landing"},
        {"🔧", "Repair"},
        {"⚡", "Power"},
    }};
    return set;
}

StickerPicker::StickerPicker(OnSelected onStickerSelected, QWidget* parent)
    : QWidget(parent), _scroll(new QScrollArea(this)), _grid(new StickerGrid) {
    setObjectName(QStringLiteral("StickerPicker"));
    setAttribute(Qt::WA_TranslucentBackground);
    for (const Sticker& s : stickers()) {
        const QString sticker = QString::fromUtf8(s.sticker);
        const QString label = QString::fromUtf8(s.label);
        auto* tile = new StickerItem(sticker, label, [onStickerSelected, sticker, label] {
            if (onStickerSelected) onStickerSelected(sticker, label);
        });
        tile->setParent(_grid);
        _tiles << tile;
    }
    setUpZuvaScrollArea(_scroll, _grid);
}

int StickerPicker::_gridHeight(int width) const {
    return StickerGrid::heightFor(width - 2 * padding, int(_tiles.size()));
}

int StickerPicker::heightForWidth(int width) const {
    const int natural = gridTop + _gridHeight(width) + bottomRoom;
    const int limit = window() && window() != this ? window()->height() / 2 : natural;
    return std::min(natural, limit);
}

QSize StickerPicker::sizeHint() const {
    return {OverlayHost::maxSheetWidth, heightForWidth(OverlayHost::maxSheetWidth)};
}

void StickerPicker::resizeEvent(QResizeEvent*) {
    const int inner = width() - 2 * padding;
    _scroll->setGeometry(padding, gridTop, inner, std::max(0, height() - gridTop));
    // The room below the grid is part of what scrolls.
    _grid->setFixedHeight(_gridHeight(width()) + bottomRoom);
}

void StickerPicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppTheme& theme = appTheme(this);
    QPainterPath panel;
    const QRectF box(rect());
    panel.addRoundedRect(box.adjusted(0, 0, 0, sheetRadius), sheetRadius, sheetRadius);
    p.setClipRect(box);
    p.fillPath(panel, theme.colorScheme.surface.color());
    p.setClipping(false);

    const QRectF handle((width() - handleWidth) / 2.0, handleTop, handleWidth, handleHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(theme.colorScheme.onSurfaceVariant.withOpacity(0.4).color());
    p.drawRoundedRect(handle, handleHeight / 2.0, handleHeight / 2.0);

    paintZuvaIcon(p, QRectF(padding, headerTop, iconSize, headerHeight), smiley, iconSize,
                  theme.colorScheme.primary.color());
    const ZuvaTextStyle title =
        zuvaSansText(zuvaText(this), titleSize, 700, theme.colorScheme.onSurface);
    drawText(p, QRectF(padding + iconSize + 8, headerTop, width() - 2 * padding, headerHeight),
             QStringLiteral("Vorn Stickers"), title, Qt::AlignLeft | Qt::AlignVCenter, 1);
}

}  // namespace vornex
