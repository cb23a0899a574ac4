#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "core/widgets/zuva/zuva_color.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"

namespace vornex {

class ZuvaSheetCard;

// How a chosen row of the market's sheets looks: the filter sheet draws its
// icon and label in the accent with a check; the type menu adds the dimmed
// accent behind it; the category picker only checks it.
enum class MarketSheetMark { accent, filled, check };

struct MarketSheetRowLook {
    ZuvaIcon icon;
    QString title;
    QString subtitle;  // none when empty
    ZuvaColor titleColor = &ZuvaTokens::ink;
    bool selected = false;
    MarketSheetMark mark = MarketSheetMark::accent;
};

// One row of the market's choice sheets: icon, title (and subtitle), and a
// check at the end when it is the one in force. A click, Enter or Space
// calls `onChoose`, then closes the sheet that holds the row; Up and Down
// move the keyboard to the row above or below.
class MarketSheetRow : public ZuvaInkWell {
    Q_OBJECT

public:
    MarketSheetRow(MarketSheetRowLook look, std::function<void()> onChoose,
                   QWidget* parent = nullptr);

    const MarketSheetRowLook& look() const { return _look; }
    bool isSelected() const { return _look.selected; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    MarketSheetRowLook _look;
};

// Gives the keyboard to the sheet's row in force (else its first row),
// scrolled into view; the sheet's opener calls it once the sheet is shown.
void focusMarkedRow(QWidget* sheet);

// The choice sheets' parts: a heading of a label (with, when given, a
// trailing widget) over a hairline, and the card that holds the rows under it.
QWidget* marketSheetHeading(QWidget* label, QWidget* trailing = nullptr);
ZuvaSheetCard* marketSheetCard(QWidget* heading, const QList<MarketSheetRow*>& rows);

}  // namespace vornex
