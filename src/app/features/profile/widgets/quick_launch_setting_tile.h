#pragma once

#include <QString>
#include <QWidget>

#include "core/providers/quick_launch_provider.h"

namespace vornex {

class ProviderContainer;
class ZuvaSwitch;
class ZuvaText;

// The quick-launch setting: an icon, "Quick Launch", what the app opens to
// and a switch; while quick launch is on, a chip for each start tab (the
// current one in the accent). It follows quickLaunchProvider; the switch and
// the chips change it, and a failure to store is logged, never shown.
// A divider runs under it.
class QuickLaunchSettingTile : public QWidget {
    Q_OBJECT

public:
    explicit QuickLaunchSettingTile(ProviderContainer& container, QWidget* parent = nullptr);

    // "Market", "Pactoras", "Academy".
    static QString label(QuickLaunchDestination destination);
    // "Opens to Academy on launch", or the default while off.
    static QString subtitleFor(const QuickLaunchSettings& settings);

    ZuvaSwitch* toggle() const { return _toggle; }
    ZuvaText* subtitle() const { return _subtitle; }
    QWidget* chips() const { return _chips; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _refresh();

    ProviderContainer& _container;
    ZuvaText* _subtitle;
    ZuvaSwitch* _toggle;
    QWidget* _chips;
};

}  // namespace vornex
