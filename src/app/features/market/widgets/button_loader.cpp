#include "features/market/widgets/button_loader.h"

#include <QEvent>

#include "core/widgets/zuva/zuva_button.h"

namespace vornex {

ButtonLoader::ButtonLoader(ZuvaButton* button, int size)
    : ZuvaDroneLoader(size, button),
      _button(button),
      _label(button->label()),
      _icon(button->leadingIcon()) {
    setObjectName(button->objectName() + QStringLiteral("_loader"));
    hide();
    button->installEventFilter(this);
}

void ButtonLoader::setBusy(bool busy) {
    if (busy == _busy) return;
    _busy = busy;
    if (busy) {
        _label = _button->label();
        _icon = _button->leadingIcon();
    }
    _button->setLabel(busy ? QString() : _label);
    _button->setLeadingIcon(busy ? ZuvaIcon{} : _icon);
    _button->setEnabled(!busy);
    place();
    setVisible(busy);
}

void ButtonLoader::place() {
    const QSize box = sizeHint();
    setGeometry((_button->width() - box.width()) / 2, (_button->height() - box.height()) / 2,
                box.width(), box.height());
}

bool ButtonLoader::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _button && event->type() == QEvent::Resize) place();
    return ZuvaDroneLoader::eventFilter(watched, event);
}

}  // namespace vornex
