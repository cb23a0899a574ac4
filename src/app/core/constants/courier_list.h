#pragma once

#include <QList>
#include <QString>

namespace vornex {

// A courier the write-review sheet offers; name and value are the same text.
struct CourierOption {
    QString name;
    QString value;

    bool operator==(const CourierOption&) const = default;
};

// The couriers in the order the picker lists them; "Others" comes last and
// lets the user type a name.
const QList<CourierOption>& courierList();

}  // namespace vornex
