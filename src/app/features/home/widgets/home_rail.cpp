/*
 * Stacks the navigation items from the top of a fixed-width column and holds the hub button at its
 * foot by a stretch between them. Item widgets are reused when the destinations change, and only
 * the surplus or shortfall is deleted or created. The selected index is kept apart from the items,
 * so it can be set before they exist; a tap only reports its index and does not move the
 * selection.
 */
#include "features/home/widgets/home_rail.h"

#include <QPainter>
#include <QVBoxLayout>

#include "core/theme/theme_host.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_hub_button.h"
#include "features/home/home_style.h"

namespace vornex {

namespace st = home_style;

HomeRail::HomeRail(std::function<void(int)> onSelect, std::function<void()> onHub, QWidget* parent)
    : QWidget(parent), _hub(new ZuvaCenterHubButton), _onSelect(std::move(onSelect)) {
    setObjectName(QStringLiteral("home_rail"));
    setFixedWidth(st::railWidth);
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(st::railPadding);
    _column->setSpacing(st::railItemGap);
    _column->addStretch(1);
    _hub->setObjectName(QStringLiteral("home_hub_button"));
    _hub->setCircleDiameter(st::hubDiameter);
    _hub->setToolTip(tr("Vornex hub"));
    _hub->setOnTap(std::move(onHub));
    _column->addWidget(_hub, 0, Qt::AlignHCenter);
}

void HomeRail::setItems(const std::vector<ZuvaBottomNavItem>& items) {
    // Trimming from the end keeps the index captured by each remaining item's tap handler correct.
    while (_items.size() > items.size()) {
        delete _items.back();
        _items.pop_back();
    }
    while (_items.size() < items.size()) {
        auto* item = new ZuvaNavItem(this);
        const int index = int(_items.size());
        item->setObjectName(QStringLiteral("home_rail_item_%1").arg(index));
        item->setFixedHeight(st::railItemHeight);
        item->setOnTap([this, index] {
            if (_onSelect) _onSelect(index);
        });
        // The index equals the number of items already placed, so the new one lands just above the
        // stretch: with two items, the third goes in at 2 and the stretch moves to 3.
        _column->insertWidget(index, item);
        _items.push_back(item);
    }
    for (size_t i = 0; i < items.size(); ++i) {
        _items[i]->setItem(items[i]);
        _items[i]->setSelected(int(i) == _selected);
    }
}

void HomeRail::setSelectedIndex(int index) {
    _selected = index;
    for (size_t i = 0; i < _items.size(); ++i) _items[i]->setSelected(int(i) == index);
}

QSize HomeRail::sizeHint() const {
    return {st::railWidth, QWidget::sizeHint().height()};
}

void HomeRail::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), zuva(this).panel.color());
}

}  // namespace vornex
