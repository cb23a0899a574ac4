#include "core/constants/trending_searches.h"

namespace vornex::TrendingSearches {
namespace {

QStringList marketTerms() {
    return {"esc",   "fpv",     "battery", "emax",  "vtx",
            "radio", "goggles", "motor",   "frame", "propeller"};
}

QStringList auctionTerms() {
    return {"drone", "quad",   "racing", "whoop",     "cinewhoop",
            "tx16s", "avatar", "hdzero", "walksnail", "betaflight"};
}

QStringList vezazAzevTerms() {
    return {"esc",   "battery",   "motor", "vtx",   "goggles",
            "frame", "propeller", "fpv",   "radio", "charger"};
}

}  // namespace

QStringList forScope(const QString& scope) {
    if (scope == QLatin1String("auction")) return auctionTerms();
    if (scope == QLatin1String("vezazazev")) return vezazAzevTerms();
    if (scope == QLatin1String("unified"))
        return marketTerms().mid(0, 5) + auctionTerms().mid(0, 5);
    return marketTerms();
}

}  // namespace vornex::TrendingSearches
