#include "features/market/providers/amount_bound.h"

#include "core/utils/number_format.h"

namespace vornex {

std::optional<QString> amountBoundMessage(const QString& field, std::optional<double> rupees) {
    if (!rupees || !(*rupees > numbers::maxAmount)) return std::nullopt;
    return QStringLiteral("%1 cannot exceed %2")
        .arg(field, numbers::groupedPrice(numbers::maxAmount));
}

}  // namespace vornex
