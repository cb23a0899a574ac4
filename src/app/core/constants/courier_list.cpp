#include "core/constants/courier_list.h"

namespace vornex {

const QList<CourierOption>& courierList() {
    static const QList<CourierOption> list = [] {
        const char* const names[] = {
            "Amazon Shipping",      "BlueDart",       "Delhivery",  "DTDC",
            "Ecom Express",         "Ekart",          "FedEx",      "India Post",
            "Kerry Indev",          "Maruti Courier", "Pactora",    "Pickup",
            "Professional Courier", "Shadowfax",      "ST Courier", "Trackon Courier",
            "Wefast (Borzo)",       "XpressBees",     "Others"};
        QList<CourierOption> options;
        for (const char* name : names)
            options.append({QString::fromUtf8(name), QString::fromUtf8(name)});
        return options;
    }();
    return list;
}

}  // namespace vornex
