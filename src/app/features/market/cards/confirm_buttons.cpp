#include "features/market/cards/confirm_buttons.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/navigation/overlay_host.h"
#include "core/widgets/zuva/zuva_button.h"
#include "features/market/market_style.h"

namespace vornex {

namespace st = market_style;

ConfirmButtons addConfirmButtons(QVBoxLayout* column, QWidget* content,
                                 const QString& confirmLabel) {
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, st::dialogButtonsTop, 0, 0);
    buttons->setSpacing(st::dialogButtonGap);
    buttons->addStretch(1);
    const auto closeWith = [content](bool confirmed) {
        return [content, confirmed] {
            if (OverlayHost* host = OverlayHost::of(content)) host->close(content, confirmed);
        };
    };
    auto* cancel =
        new ZuvaButton(QStringLiteral("Cancel"), closeWith(false), ZuvaButtonVariant::ghost);
    auto* confirm = new ZuvaButton(confirmLabel, closeWith(true));
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    return {cancel, confirm};
}

}  // namespace vornex
