#pragma once

#include <QString>

class QWidget;

namespace vornex {

class ProviderContainer;

// Hands a newly created deal to the home screen's deals tab: the listing
// page, the auction winner page and the buy-now checkout all end here.
struct MarketPactoraLauncher {
    // Starts the deal's live message list and document, switches the home
    // screen to the deals tab, selects the deal there and pops the navigator
    // holding `context` to its first route, in this order. The deal number
    // goes into document paths: one that is not decimal digits after trimming
    // is refused (logged) and nothing changes. Waits for nothing.
    static void launch(QWidget* context, ProviderContainer& container, const QString& paID);
};

}  // namespace vornex
