#pragma once

namespace vornex {

// Starts loading the fonts the kit draws with on a worker thread, once per
// process, so that the font database's slow first use overlaps start-up.
// Needs the application object; installDesignKit() waits for the fonts.
void prepareDesignKit();

// Sets the kit up, once per process, before the first kit widget is made:
// the app's font families (the three the kit draws with loaded now, any other
// shipped family on first lookup), the style of Qt's own widgets and the
// current theme's palette. The app, the test main and the gallery call it.
void installDesignKit();

// The same without waiting for the kit's fonts, for a root view whose first
// frames draw no text (the boot loader): designKitFontsReady() then comes
// before the first text.
void installDesignKitAheadOfFonts();
// Waits for the kit's fonts while they load; at once otherwise.
void designKitFontsReady();

}  // namespace vornex
