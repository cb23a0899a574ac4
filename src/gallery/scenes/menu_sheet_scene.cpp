/*
 * Registers one scene that shows a menu sheet's card in place, with three entries whose handlers
 * do nothing.
 */
#include <QVBoxLayout>

#include "core/widgets/zuva/zuva_menu_sheet.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "gallery.h"

namespace vornex::gallery {
namespace {

// A listing's overflow menu: an action, a disabled one and a destructive one.
QWidget* buildMenuSheet() {
    auto* scene = new QWidget;
    auto* layout = new QVBoxLayout(scene);
    layout->setContentsMargins(0, 0, 0, 0);
    // The disabled entry keeps its handler and its colour, so the flag alone sets it apart from
    // the destructive one. The first entry leaves colour and flag at their defaults.
    layout->addWidget(ZuvaMenuSheet::card({
        {.icon = ZuvaIcons::settings, .label = QStringLiteral("Edit listing"), .onTap = [] {}},
        {.icon = ZuvaIcons::bolt,
         .label = QStringLiteral("End auction"),
         .onTap = [] {},
         .color = &ZuvaTokens::magma,
         .disabled = true},
        {.icon = ZuvaIcons::close,
         .label = QStringLiteral("Delete listing"),
         .onTap = [] {},
         .color = &ZuvaTokens::magma},
    }));
    return scene;
}

const SceneRegistration menuSheet{"menu-sheet", 420, &buildMenuSheet};

}  // namespace
}  // namespace vornex::gallery
