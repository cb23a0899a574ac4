#pragma once

#include <QString>
#include <map>

#include "core/config/app_config.h"
#include "data/models/airspace_models.h"
#include "platform/json/json.h"

// The airspace map's page: one text, generated from the page files of the
// App resources (features/airspace/assets) with its configuration written in.
namespace vornex::airspace_page {

// The base URL with "/" added when it does not end in one.
QString baseWithSlash(const QString& baseUrl);
// The airspace check on the REST service.
QString checkUrl(const QString& baseUrl);

// The page's configuration: "token", "center", "zoom", "zones" (green,
// yellow, airport, red; those without a URL left out) and "checkUrl". The
// session token is not in it: the view adds it to the check's request itself.
Json configuration(const QString& mapToken, const std::map<ZoneColor, QString>& zoneUrls,
                   const QString& baseUrl);

// JSON text that can stand inside a <script> element: "<", ">", "&", U+2028
// and U+2029 written as \u escapes, so no value can end the script or open a
// comment, and the script reads the same values.
QString scriptSafeJson(const Json& value);

// The page text: the template with the map library's files (inlined for the
// offline map, by address and integrity hash for the vendor's), the page's
// style and script, and the configuration in place of its first "__CONFIG__".
QString pageText(const Json& configuration, const AirspaceMapLibrary& library);

}  // namespace vornex::airspace_page
