#pragma once

namespace vornex {

// Sets the kit up, once per process, before the first kit widget is made:
// the app's font families (the three the kit draws with loaded now, any other
// shipped family on first lookup), the style of Qt's own widgets and the
// current theme's palette. The app, the test main and the gallery call it.
void installDesignKit();

}  // namespace vornex
