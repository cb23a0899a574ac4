#include "features/home/screen_table.h"

namespace vornex {

ScreenTable& ScreenTable::shared() {
    static ScreenTable table;
    return table;
}

}  // namespace vornex
