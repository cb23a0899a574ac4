#pragma once

class QWidget;

namespace vornex::KeyboardUtils {

// Takes the input focus away within the window that holds `context`, so no
// text field keeps editing before a sheet, dialog, menu or submit.
void dismissKeyboard(QWidget* context);

// From now on a click that lands on `area` itself (its empty space, not a
// child that takes the click) dismisses the keyboard.
void dismissOnPress(QWidget* area);

// From now on a click inside `area` that nothing in it takes leaves the
// keyboard focus where it is and goes no further up, to a screen that would
// dismiss the keyboard: a chat's composer keeps the typing whatever the user
// clicks about it (a bar, a button, the room's empty space).
void keepFocusOnPress(QWidget* area);

}  // namespace vornex::KeyboardUtils
