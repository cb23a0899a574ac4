#include "core/utils/keyboard_utils.h"

#include <QApplication>
#include <QWidget>

namespace vornex::KeyboardUtils {

void dismissKeyboard(QWidget* context) {
    if (!context) return;
    if (QWidget* focused = context->window()->focusWidget()) focused->clearFocus();
    if (QGuiApplication::inputMethod()) QGuiApplication::inputMethod()->hide();
}

}  // namespace vornex::KeyboardUtils
