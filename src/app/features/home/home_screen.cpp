#include "features/home/home_screen.h"

namespace vornex {

HomeScreen::HomeScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), _container(container) {
    setObjectName(QStringLiteral("HomeScreen"));
}

HomeScreen::~HomeScreen() = default;

}  // namespace vornex
