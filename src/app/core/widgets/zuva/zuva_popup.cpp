/*
 * Builds the pop-up menu's card and rows and turns a tap into the chosen index. show() puts the
 * card on the overlay host and waits; a tapped row pops the current route with its index, which
 * show() checks before handing it on. Rows measure and paint their label with one style, read from
 * the theme at each use.
 */
#include "core/widgets/zuva/zuva_popup.h"

#include <QPainter>
#include <QVBoxLayout>

#include "core/navigation/overlay_host.h"
#include "core/theme/text_ink.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/widgets/zuva/zuva_decoration.h"
#include "core/widgets/zuva/zuva_hairline.h"
#include "core/widgets/zuva/zuva_ink.h"

namespace vornex {
namespace {

constexpr int rowPaddingX = 16;
constexpr qreal iconSize = 20;
constexpr int iconGap = 12;
constexpr double labelSize = 14;
constexpr int labelWeight = 500;
constexpr QMargins menuPadding{0, 6, 0, 6};
constexpr int dividerSpace = 4;

class PopupMenuRow : public ZuvaInkWell {
public:
    PopupMenuRow(const ZuvaPopupMenuItem& item, int index, QWidget* parent = nullptr)
        : ZuvaInkWell(parent), _item(item) {
        setObjectName(QStringLiteral("popupMenuRow%1").arg(index));
        setAccessibleName(item.label);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // A disabled row gets no tap handler, so it never pops the route.
        if (!_item.disabled) {
            setCursor(Qt::PointingHandCursor);
            setOnTap([this, index] { popCurrentRoute(this, index); });
        }
    }

    QSize sizeHint() const override {
        // The icon's gap counts only with an icon: a label 80 wide asks for 32 + 32 + 80 = 144 px
        // with one and 112 without.
        const qreal icon = _item.icon.isNull() ? 0 : iconSize + iconGap;
        const qreal label = measureText(_item.label, labelStyle()).width();
        return {int(std::ceil(2 * rowPaddingX + icon + label)), ZuvaPopupMenu::rowHeight};
    }

protected:
    bool event(QEvent* event) override {
        // The text style comes from the theme, so the width hint may be stale after a change.
        if (event->type() == themeChangeEvent()) updateGeometry();
        return ZuvaInkWell::event(event);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintInk(painter, rect(), 0);
        QRectF content = QRectF(rect()).adjusted(rowPaddingX, 0, -rowPaddingX, 0);
        const ZuvaTextStyle style = labelStyle();
        if (!_item.icon.isNull()) {
            paintZuvaIcon(
                painter,
                QRectF(content.left(), content.center().y() - iconSize / 2, iconSize, iconSize),
                _item.icon, iconSize, style.color.color());
            // The label starts at 16 + 20 + 12 = 48 px after an icon, at 16 px without one.
            content.setLeft(content.left() + iconSize + iconGap);
        }
        drawText(painter, content, _item.label, style, Qt::AlignLeft | Qt::AlignVCenter);
    }

private:
    ZuvaTextStyle labelStyle() const {
        const ZuvaTokens& tokens = zuva(this);
        ZuvaTextStyle style = zuvaText(this).body.withSize(labelSize);
        style.weight = labelWeight;
        style.lineHeight.reset();
        style.color = _item.disabled ? tokens.inkMute
                      : _item.color  ? zuva_contrast::roleInk(tokens, *_item.color)
                                     : tokens.ink;
        return style;
    }

    ZuvaPopupMenuItem _item;
};

}  // namespace

ZuvaPopupCard::ZuvaPopupCard(QWidget* content, const QMargins& padding, QWidget* parent)
    : QWidget(parent), _content(content) {
    setObjectName(QStringLiteral("popupCard"));
    auto* layout = new QVBoxLayout(this);
    // The 1-px border sits inside the card; content starts past it.
    layout->setContentsMargins(padding + QMargins(1, 1, 1, 1));
    // Adding the content makes the card its parent, so it is deleted with the card.
    layout->addWidget(content);
}

void ZuvaPopupCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ZuvaTokens& tokens = zuva(this);
    ZuvaDecoration{.fill = tokens.panel, .borderColor = tokens.line, .borderWidth = 1}.paint(
        painter, rect(), _radius);
}

void ZuvaPopupCard::setRadius(qreal radius) {
    // Affects the painting only; the content margins stay as the constructor set them.
    _radius = radius;
    update();
}

ZuvaPopupCard* ZuvaPopupMenu::card(const QList<ZuvaPopupMenuItem>& items) {
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        // A divider on the first entry is ignored, as there is no group above it to separate.
        if (items[i].dividerAbove && i > 0) {
            column->addSpacing(dividerSpace);
            column->addWidget(new ZuvaHairline);
            column->addSpacing(dividerSpace);
        }
        // The index is the place in `items`; dividers are not counted, so it can be used on the
        // caller's list directly.
        column->addWidget(new PopupMenuRow(items[i], i));
    }
    auto* card = new ZuvaPopupCard(rows, menuPadding);
    // Replaces the name that the card's constructor gave.
    card->setObjectName(QStringLiteral("popupMenu"));
    card->setMinimumWidth(minWidth);
    card->setMaximumWidth(maxWidth);
    return card;
}

QCoro::Task<std::optional<int>> ZuvaPopupMenu::show(QWidget* anchor,
                                                    QList<ZuvaPopupMenuItem> items) {
    // A null anchor yields an empty area here instead of being dereferenced.
    return show(anchor, anchor ? anchor->rect() : QRect(), std::move(items));
}

// The list is taken by value: the coroutine still reads it after the wait, when the caller's own
// may be gone.
QCoro::Task<std::optional<int>> ZuvaPopupMenu::show(QWidget* anchor, QRect area,
                                                    QList<ZuvaPopupMenuItem> items) {
    OverlayHost* host = OverlayHost::of(anchor);
    // Checked before card() runs, so no card is built that nobody would own.
    if (!host) co_return std::nullopt;
    const QVariant chosen = co_await host->showPopup(anchor, area, card(items));
    // toInt() also gives 0 for a value that is no number; `ok` tells that from a tap on the first
    // row.
    bool ok = false;
    const int index = chosen.toInt(&ok);
    // With three items, only 0 to 2 pass, and only if that entry is enabled.
    if (!chosen.isValid() || !ok || index < 0 || index >= items.size() || items[index].disabled)
        co_return std::nullopt;
    co_return index;
}

}  // namespace vornex
