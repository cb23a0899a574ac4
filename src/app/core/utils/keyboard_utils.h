#pragma once

class QWidget;

namespace vornex::KeyboardUtils {

// Takes the input focus away within the window that holds `context`, so no
// text field keeps editing before a sheet, dialog, menu or submit.
void dismissKeyboard(QWidget* context);

}  // namespace vornex::KeyboardUtils
