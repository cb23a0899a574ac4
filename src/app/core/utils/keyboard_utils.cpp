#include "core/utils/keyboard_utils.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace vornex::KeyboardUtils {
namespace {

class KeyboardDismisser final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress)
            dismissKeyboard(static_cast<QWidget*>(watched));
        return false;
    }
};

}  // namespace

void dismissKeyboard(QWidget* context) {
    if (!context) return;
    if (QWidget* focused = context->window()->focusWidget()) focused->clearFocus();
    if (QGuiApplication::inputMethod()) QGuiApplication::inputMethod()->hide();
}

void dismissOnPress(QWidget* area) {
    area->installEventFilter(new KeyboardDismisser(area));
}

void keepFocusOnPress(QWidget* area) {
    area->setAttribute(Qt::WA_NoMousePropagation);
}

}  // namespace vornex::KeyboardUtils
