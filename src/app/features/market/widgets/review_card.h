#pragma once

#include <QString>

#include "data/models/review.h"

namespace vornex::ReviewCard {

// "@" and the reviewer's call sign.
QString handle(const Review& review);
// The letter on an avatar without a picture: the call sign's first, upper-cased; "?" without one.
QString avatarLetter(const Review& review);
// "Mar 7, 2025", in English whatever the UI language.
QString dateText(const Review& review);
// The courier and, when there is one, " - " and the tracking number; empty without a courier.
QString courierLine(const Review& review);

}  // namespace vornex::ReviewCard
