#pragma once

#include <QString>

#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_loaders.h"

namespace vornex {

class ZuvaButton;

// A drone loader centred on a button, shown in place of the button's label
// and icon while its action runs; the button is disabled meanwhile.
class ButtonLoader : public ZuvaDroneLoader {
public:
    ButtonLoader(ZuvaButton* button, int size);

    void setBusy(bool busy);
    bool isBusy() const { return _busy; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    ZuvaButton* _button;
    QString _label;
    ZuvaIcon _icon;
    bool _busy = false;
};

}  // namespace vornex
