#pragma once

#include <QWidget>

namespace vornex {

class ProviderContainer;

// The signed-in user's main screen: the rail, the app bar and the selected tab.
class HomeScreen : public QWidget {
    Q_OBJECT
public:
    explicit HomeScreen(ProviderContainer& container, QWidget* parent = nullptr);
    ~HomeScreen() override;

private:
    ProviderContainer& _container;
};

}  // namespace vornex
