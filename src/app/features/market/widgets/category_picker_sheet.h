#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "features/market/widgets/market_categories.h"

class QWidget;

namespace vornex {

class ZuvaSheetCard;

// The category picker of the listing and auction forms: "Select Category",
// "All Categories", then `categories` (callers pass marketCategoriesProvider's
// value), the form's category checked. A choice hands the label (none for
// "All Categories") to `onSelected`, then closes; a dismissal calls nothing.
class CategoryPickerSheet {
public:
    using OnSelected = std::function<void(std::optional<QString>)>;

    static ZuvaSheetCard* card(const QList<MarketCategory>& categories, OnSelected onSelected,
                               const std::optional<QString>& current);

    // Takes the keyboard focus from whatever holds it in `context`'s window,
    // then opens the picker there as a draggable sheet (0.6 of the window's
    // height, resized between 0.3 and 0.9) without waiting for it. `current`
    // is the form's category; none (forms pass none for an empty one) checks
    // "All Categories". Nothing opens without an overlay host.
    static void show(const QList<MarketCategory>& categories, QWidget* context,
                     OnSelected onSelected, std::optional<QString> current);
    // The same, completing once the sheet has closed.
    static QCoro::Task<> open(QList<MarketCategory> categories, QWidget* context,
                              OnSelected onSelected, std::optional<QString> current);
};

}  // namespace vornex
