#pragma once

#include <QString>
#include <QStringList>

namespace vornex::TrendingSearches {

// The search terms shown when the service offers no trending list: at most
// 10, never empty. "auction", "vezazazev" and "unified" have their own lists;
// any other scope gets the market list.
QStringList forScope(const QString& scope);

}  // namespace vornex::TrendingSearches
