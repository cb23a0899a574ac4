#include "features/pactoras/pactora_screens.h"

#include "core/navigation/screen_table.h"
#include "features/pactoras/screens/pactora_detail_screen.h"

namespace vornex {

void registerPactoraScreens(ScreenTable& table) {
    table.pactoraDetail = [](ProviderContainer& container, const QString& paID,
                             bool embedded) -> QWidget* {
        return new PactoraDetailScreen(container, paID, embedded);
    };
}

}  // namespace vornex
