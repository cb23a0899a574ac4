#pragma once

// What the news-feed, academy and airspace operations return besides ApiResponse.

#include <optional>
#include <vector>

#include "data/models/airspace_models.h"
#include "platform/json/json.h"
