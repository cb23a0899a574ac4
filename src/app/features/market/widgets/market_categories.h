#pragma once

#include <QList>
#include <QString>

#include "core/widgets/zuva/zuva_icons.h"
#include "platform/state/provider.h"

namespace vornex {

// A market category: its label is also the value listings and auctions store
// and the feeds filter by.
struct MarketCategory {
    QString label;
    ZuvaIcon icon;

    bool operator==(const MarketCategory&) const = default;
};

// The market's 23 categories, in the order the sheets list them. "Other", the
// category of a listing read without one, is not among them.
const QList<MarketCategory>& marketCategories();

inline const Provider<QList<MarketCategory>> marketCategoriesProvider([](Ref&) {
    return marketCategories();
});

}  // namespace vornex
