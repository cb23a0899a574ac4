#pragma once

#include <QString>
#include <optional>

namespace vornex {

// The message of an amount field whose figure is past the most the service
// takes, with the field named as its form names it ("Price cannot exceed
// ₹1,00,00,00,000"); none for a figure within it, and for no figure. A
// figure below the least (0, a negative) is each form's own check.
std::optional<QString> amountBoundMessage(const QString& field, std::optional<double> rupees);

}  // namespace vornex
