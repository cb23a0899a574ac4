#pragma once

#include <QWidget>

class QPainter;
#include <functional>
#include <vector>

#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"

namespace vornex {

struct ZuvaTokens;

struct ZuvaBottomNavItem {
    ZuvaIcon icon;
    ZuvaIcon activeIcon;  // shown while the item is selected
    QString label;
    int badgeCount = 0;  // none at 0 or below
};

// The bottom bar's height above the safe area, and where the content of a
// page showing it ends.
struct ZuvaBottomChrome {
    static constexpr int barHeight = 58;

    static qreal scrollBottomPadding(qreal bottomInset) { return bottomInset + barHeight + 12; }
    static qreal marketFabBottom(qreal bottomInset) { return bottomInset + barHeight + 14; }
};

// The text of a count badge: empty (no badge) at 0 or below, "99+" from 100.
QString zuvaBadgeText(int count);
// A count badge: the pill of zuvaBadgeText(count) in voltage, centred on
// `centreX` with its top at `top`; nothing at 0 or below.
void paintZuvaBadge(QPainter& painter, qreal centreX, qreal top, int count,
                    const ZuvaTokens& tokens);

// One item of the bottom bar: icon, upper-cased label and badge.
class ZuvaNavItem final : public ZuvaInkWell {
    Q_OBJECT

public:
    explicit ZuvaNavItem(QWidget* parent = nullptr);

    void setItem(const ZuvaBottomNavItem& item);
    const ZuvaBottomNavItem& item() const { return _item; }
    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    QString badgeText() const { return zuvaBadgeText(_item.badgeCount); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ZuvaBottomNavItem _item;
    bool _selected = false;
};

// The bottom navigation bar: the first half of the items (the larger one
// when odd), a gap for the centre button, then the rest; each half takes an
// equal share of the width. Taps report the item's index in the whole list.
// The hub button sits over the gap, centred on the row.
class ZuvaCenterHubButton;

class ZuvaBottomNav final : public QWidget {
    Q_OBJECT

public:
    static constexpr int gapWidth = 54;

    explicit ZuvaBottomNav(std::vector<ZuvaBottomNavItem> items = {}, int selectedIndex = 0,
                           std::function<void(int)> onTap = {}, std::function<void()> onHubTap = {},
                           QWidget* parent = nullptr);

    void setItems(std::vector<ZuvaBottomNavItem> items);
    void setSelectedIndex(int index);
    int selectedIndex() const { return _selected; }
    void setOnTap(std::function<void(int)> onTap) { _onTap = std::move(onTap); }
    void setOnHubTap(std::function<void()> onHubTap);
    // The bar extends below its row by the bottom safe-area inset.
    void setBottomInset(int inset);

    int count() const { return int(_items.size()); }
    int firstHalfCount() const { return (count() + 1) / 2; }
    ZuvaNavItem* item(int index) const { return _items.at(index); }
    ZuvaCenterHubButton* hubButton() const { return _hub; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    std::vector<ZuvaNavItem*> _items;
    ZuvaCenterHubButton* _hub;
    int _selected;
    int _bottomInset = 0;
    std::function<void(int)> _onTap;
    std::function<void()> _onHubTap;
};

}  // namespace vornex
