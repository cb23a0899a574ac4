#pragma once

#include <QWidget>
#include <vector>

#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "core/widgets/zuva/zuva_sheet.h"

namespace vornex {

// One destination of the hub sheet: an icon over a label of at most two lines.
class HubTile final : public ZuvaInkWell {
    Q_OBJECT

public:
    HubTile(ZuvaIcon icon, const QString& label, QWidget* parent = nullptr);

    QString label() const { return _label; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ZuvaIcon _icon;
    QString _label;
};

// The hub sheet's content for OverlayHost::showModalBottomSheet: the grab
// handle, the brand mark with "Vornex", and the tiles in three columns. A tile
// closes the sheet with its index as the result.
class HubSheet final : public ZuvaSheetCard {
    Q_OBJECT

public:
    struct Destination {
        QString name;  // object name of its tile
        ZuvaIcon icon;
        QString label;
    };

    explicit HubSheet(const std::vector<Destination>& destinations, QWidget* parent = nullptr);

    const std::vector<HubTile*>& tiles() const { return _tiles; }

private:
    explicit HubSheet(QWidget* body);

    std::vector<HubTile*> _tiles;
};

}  // namespace vornex
