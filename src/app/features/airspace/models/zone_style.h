#pragma once

#include <QRgb>
#include <QString>

#include "data/models/airspace_models.h"

namespace vornex {

// The look of one zone class on the map.
struct ZoneStyle {
    QRgb fill = 0;  // ARGB
    QRgb line = 0;  // ARGB
    double fillOpacity = 0;
    double lineWidth = 0;  // pixels

    static const ZoneStyle green;
    static const ZoneStyle yellow;
    static const ZoneStyle red;
    static const ZoneStyle airport;

    static const ZoneStyle& of(ZoneColor zone);

    // "#rrggbb" in lower case, as the map page takes a colour; alpha is dropped.
    static QString pageColor(QRgb color);
    QString fillText() const { return pageColor(fill); }
    QString lineText() const { return pageColor(line); }

    bool operator==(const ZoneStyle&) const = default;
};

}  // namespace vornex
