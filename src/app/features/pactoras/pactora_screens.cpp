/*
 * Fills two entries of the given screen table with factories that capture nothing, so callers that
 * hold the table can open these screens without naming their classes. Each call allocates a new
 * screen and hands it to the caller.
 */
#include "features/pactoras/pactora_screens.h"

#include "core/navigation/screen_table.h"
#include "features/pactoras/screens/pactora_detail_screen.h"
#include "features/pactoras/widgets/chat/image_viewer_screen.h"

namespace vornex {

void registerPactoraScreens(ScreenTable& table) {
    table.pactoraDetail = [](ProviderContainer& container, const QString& paID,
                             bool embedded) -> QWidget* {
        return new PactoraDetailScreen(container, paID, embedded);
    };
    // Other features open the pictures without a deal: no title lines.
    table.imageViewer = [](ProviderContainer& container, const QStringList& urls, int initialIndex,
                           const QString& tagPrefix) -> QWidget* {
        return new ImageViewerScreen(container, urls, initialIndex, {}, {}, tagPrefix);
    };
}

}  // namespace vornex
