#pragma once

class QWidget;

namespace vornex::KeyboardUtils {

// Takes the input focus away within the window that holds `context`, so no
// text field keeps editing before a sheet, dialog, menu or submit.
void dismissKeyboard(QWidget* context);

// From now on a click that lands on `area` itself (its empty space, not a
// child that takes the click) dismisses the keyboard.
void dismissOnPress(QWidget* area);

}  // namespace vornex::KeyboardUtils
