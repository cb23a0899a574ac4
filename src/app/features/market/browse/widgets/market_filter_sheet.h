#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "features/market/widgets/market_categories.h"

class QWidget;

namespace vornex {

class ProviderContainer;
class ZuvaSheetCard;

// The hub's category filter: "All categories", then every market category,
// the one in force marked, and "CLEAR" while one is. A choice hands the label
// (none for "All categories" and "CLEAR") to `onSelected`, then closes.
class MarketFilterSheet {
public:
    using OnSelected = std::function<void(std::optional<QString>)>;

    static ZuvaSheetCard* card(const QList<MarketCategory>& categories, OnSelected onSelected,
                               const std::optional<QString>& current);

    // A draggable sheet over `context`'s window, opened at 0.6 of its height,
    // resized between 0.4 and 0.9; reads the categories from `container`.
    // Completes once the sheet has closed, however it closed (a dismissal
    // calls nothing); at once without an overlay host.
    static QCoro::Task<> show(QWidget* context, ProviderContainer& container, OnSelected onSelected,
                              std::optional<QString> current);
};

// The hub's listing types, by index: 0 "All", 1 "Sell", 2 "Buy".
struct MarketListingType {
    QString title;
    QString subtitle;
};
const QList<MarketListingType>& marketListingTypes();

// The hub's type menu: the three listing types, the one in force marked. A
// choice hands its index to `onSelect`, then closes.
class MarketTypeMenuSheet {
public:
    using OnSelect = std::function<void(int)>;

    static ZuvaSheetCard* card(OnSelect onSelect, int typeIndex);
    // A sheet sized to its content; completes once it has closed.
    static QCoro::Task<> show(QWidget* context, OnSelect onSelect, int typeIndex);
};

}  // namespace vornex
