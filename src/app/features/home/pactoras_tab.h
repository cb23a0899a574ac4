#pragma once

#include <QWidget>

namespace vornex {

class HomeDealsState;
class ProviderContainer;

// Tab 1 of the home screen: the deal list pane and the detail pane.
class PactorasTab : public QWidget {
    Q_OBJECT
public:
    PactorasTab(ProviderContainer& container, HomeDealsState& state, QWidget* parent = nullptr);
    ~PactorasTab() override;

private:
    ProviderContainer& _container;
    HomeDealsState& _state;
};

}  // namespace vornex
