#pragma once

#include <QDateTime>

#include "platform/async/manual_clock.h"

namespace vornex::test {

// The instant the model tests read documents at.
inline const QDateTime readingTime(QDate(2026, 3, 4), QTime(17, 5, 9, 120), Qt::LocalTime);

}  // namespace vornex::test
