#include "features/home/pactoras_tab.h"

#include "features/home/home_deals_state.h"

namespace vornex {

PactorasTab::PactorasTab(ProviderContainer& container, HomeDealsState& state, QWidget* parent)
    : QWidget(parent), _container(container), _state(state) {
    setObjectName(QStringLiteral("PactorasTab"));
}

PactorasTab::~PactorasTab() = default;

}  // namespace vornex
