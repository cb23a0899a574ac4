#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "core/widgets/zuva/zuva_bottom_nav.h"

class QVBoxLayout;

namespace vornex {

class ZuvaCenterHubButton;

// The home screen's navigation rail: its destinations from the top, each an
// icon over its label with an optional count badge, and the round hub button
// at the foot. Every destination and the hub button take the keyboard focus
// and answer Enter and Space.
class HomeRail final : public QWidget {
    Q_OBJECT

public:
    HomeRail(std::function<void(int)> onSelect, std::function<void()> onHub,
             QWidget* parent = nullptr);

    void setItems(const std::vector<ZuvaBottomNavItem>& items);
    void setSelectedIndex(int index);
    int selectedIndex() const { return _selected; }

    int count() const { return int(_items.size()); }
    ZuvaNavItem* item(int index) const { return _items.at(index); }
    ZuvaCenterHubButton* hubButton() const { return _hub; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<ZuvaNavItem*> _items;
    ZuvaCenterHubButton* _hub;
    QVBoxLayout* _column;
    int _selected = 0;
    std::function<void(int)> _onSelect;
};

}  // namespace vornex
