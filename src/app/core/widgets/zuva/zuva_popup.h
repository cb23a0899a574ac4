#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QWidget>
#include <optional>

#include "core/widgets/zuva/zuva_color.h"
#include "core/widgets/zuva/zuva_icons.h"

namespace vornex {

// The card of an anchored pop-up (OverlayHost::showPopup): a `panel` box
// with a 1-px `line` border and radius 12, holding `content` inside
// `padding`.
class ZuvaPopupCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int radius = 12;

    explicit ZuvaPopupCard(QWidget* content, const QMargins& padding = {12, 12, 12, 12},
                           QWidget* parent = nullptr);
    QWidget* content() const { return _content; }
    // Rounder corners than the kit's, for a menu that asks for them.
    void setRadius(qreal radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* _content;
    qreal _radius = radius;
};

// One entry of a pop-up menu. The colour replaces `ink` for the icon and the
// label (`magma` for destructive entries); a disabled entry is `inkMute`
// whatever its colour and cannot be chosen. A divider above the entry
// separates groups.
struct ZuvaPopupMenuItem {
    ZuvaIcon icon;
    QString label;
    std::optional<ZuvaColor> color;
    bool disabled = false;
    bool dividerAbove = false;
};

// The kit's menu beside a control (an overflow "⋮" button's menu): 48-px rows
// of an optional 20-px icon and a label, on a pop-up card 112 to 280 px wide.
// The caller acts on the chosen index, after the menu has gone, so it may
// await what the entry starts.
class ZuvaPopupMenu {
public:
    static constexpr int minWidth = 112;
    static constexpr int maxWidth = 280;
    static constexpr int rowHeight = 48;

    // The card: a row per item, in order; a row closes the pop-up with its index.
    static ZuvaPopupCard* card(const QList<ZuvaPopupMenuItem>& items);

    // Opens the menu beside `anchor` on its window's overlay host and gives
    // the chosen item's index, or nothing when dismissed (Esc, a click
    // outside) or when the window has no overlay host.
    static QCoro::Task<std::optional<int>> show(QWidget* anchor, QList<ZuvaPopupMenuItem> items);
    // The same beside `area` of the anchor (a point at the pointer, a row).
    static QCoro::Task<std::optional<int>> show(QWidget* anchor, QRect area,
                                                QList<ZuvaPopupMenuItem> items);
};

}  // namespace vornex
