/*
 * Draws and drives the rows of the market's choice sheets, and puts heading and rows together into
 * a sheet card. A tap runs the row's action and then closes the sheet. Up and Down move the focus
 * between rows that share a parent, which marketSheetCard arranges by placing them in one body.
 * Opening code can call focusMarkedRow to start on the selected row; both ways go through
 * focusRow, which also scrolls the row into view. A row's look is set at construction and read
 * again at each paint.
 */
#include "features/market/widgets/market_sheet_row.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "core/navigation/overlay_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_text_layout.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_hairline.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "features/market/market_style.h"

namespace vornex {

namespace st = market_style;

MarketSheetRow::MarketSheetRow(MarketSheetRowLook look, std::function<void()> onChoose,
                               QWidget* parent)
    : ZuvaInkWell(parent), _look(std::move(look)) {
    // The parameter has been moved from by now, so the body reads the member.
    setObjectName(QStringLiteral("sheet_row_") + _look.title);
    setAccessibleName(_look.title);
    setProperty("selected", _look.selected);
    setCursor(Qt::PointingHandCursor);
    // Fixed height makes sizeHint's height binding, while the width follows the sheet.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setOnTap([this, onChoose = std::move(onChoose)] {
        // The action may destroy this row, for instance by closing the sheet itself. The guarded
        // pointer then turns null and no second route is popped.
        const QPointer<MarketSheetRow> self(this);
        if (onChoose) onChoose();
        if (self) popCurrentRoute(self);
    });
}

namespace {

void focusRow(MarketSheetRow* row) {
    row->setFocus(Qt::OtherFocusReason);
    for (QWidget* at = row->parentWidget(); at; at = at->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(at)) {
            area->ensureWidgetVisible(row, 0, 0);
            // A sheet just opened lays its rows out once it is shown: again then.
            QMetaObject::invokeMethod(
                area,
                [area, row = QPointer<MarketSheetRow>(row)] {
                    // The row can be deleted before the queued call runs, hence the guarded
                    // pointer. The area needs none: it is the call's context object, and Qt drops
                    // the call if it is destroyed.
                    if (row) area->ensureWidgetVisible(row, 0, 0);
                },
                Qt::QueuedConnection);
            // Stops at the nearest scroll area; any outer one is left where it is.
            return;
        }
}

}  // namespace

void focusMarkedRow(QWidget* sheet) {
    // Searches all depths, so the sheet itself or any widget around the rows will do. With several
    // rows selected the first one found wins, and with none the first row takes the focus.
    const QList<MarketSheetRow*> rows = sheet->findChildren<MarketSheetRow*>();
    if (rows.isEmpty()) return;
    const auto marked = std::find_if(rows.begin(), rows.end(),
                                     [](const MarketSheetRow* r) { return r->isSelected(); });
    focusRow(marked == rows.end() ? rows.front() : *marked);
}

void MarketSheetRow::keyPressEvent(QKeyEvent* event) {
    const bool up = event->key() == Qt::Key_Up;
    // The keypad modifier is let through because macOS sets it on ordinary arrow keys. With any
    // other modifier, such as Shift, the key goes to the base class.
    if ((up || event->key() == Qt::Key_Down) && !(event->modifiers() & ~Qt::KeypadModifier)) {
        const QList<MarketSheetRow*> rows =
            parentWidget()->findChildren<MarketSheetRow*>(Qt::FindDirectChildrenOnly);
        const qsizetype at = rows.indexOf(this) + (up ? -1 : 1);
        // At either end the focus stays put: Up on row 0 gives -1, Down on the last of 3 rows
        // gives 3. The key still counts as handled, so it doesn't go on to scroll the sheet.
        if (at >= 0 && at < rows.size()) focusRow(rows[at]);
        return;
    }
    ZuvaInkWell::keyPressEvent(event);
}

QSize MarketSheetRow::sizeHint() const {
    return {0, _look.subtitle.isEmpty() ? st::sheetRowHeight : st::sheetTypeRowHeight};
}

void MarketSheetRow::paintEvent(QPaintEvent*) {
    const ZuvaTokens& t = zuva(this);
    const ZuvaTextStyles& styles = zuvaText(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Rows stack without spacing, so the 2 pixels above and below keep neighbouring highlights
    // apart.
    const QRectF box = QRectF(boxRect()).adjusted(st::sheetRowInset, 2, -st::sheetRowInset, -2);
    const bool marked = _look.selected;
    if (marked && _look.mark == MarketSheetMark::filled) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(t.voltageDim.color());
        painter.drawRoundedRect(box, st::sheetRowRadius, st::sheetRowRadius);
    }
    paintInk(painter, box, st::sheetRowRadius);
    paintFocusRing(painter, box, st::sheetRowRadius, marked ? t.voltageDim : t.panel);

    // A row marked with just a check keeps its plain colours; the other marks tint its icon and
    // title.
    const bool accent = marked && _look.mark != MarketSheetMark::check;
    const Argb iconColour = accent ? t.voltageText : t.inkSoft;
    // The flat colour really behind the title: panel over paper, then the highlight if it is
    // filled. The transparent value leaves the ground unchanged. The accent title colour is picked
    // against this result.
    const Argb ground = zuva_contrast::over(
        marked && _look.mark == MarketSheetMark::filled ? t.voltageDim : 0x00000000,
        zuva_contrast::over(t.panel, t.paper));
    const Argb titleColour = accent ? zuva_contrast::accentText(t, ground) : t.*(_look.titleColor);
    // The padding counts from the row's edge, but box already starts one inset in. With a padding
    // of 20 and an inset of 8, say, the icon starts 12 into the box.
    const double left = box.left() + st::sheetRowPadding - st::sheetRowInset;
    const QRectF icon(left, box.top(), st::sheetRowIconSize, box.height());
    paintZuvaIcon(painter, icon, _look.icon, st::sheetRowIconSize, iconColour.color());

    // Reserved on unmarked rows too, so the text has the same width whether or not the row is
    // selected.
    const double checkRoom = st::sheetCheckSize + st::sheetRowIconGap;
    const double textLeft = icon.right() + st::sheetRowIconGap;
    const double textRight = box.right() - (st::sheetRowPadding - st::sheetRowInset) - checkRoom;
    const ZuvaTextStyle title =
        zuvaSansText(styles, st::sheetRowTextSize, accent ? 600 : 500, titleColour);
    if (_look.subtitle.isEmpty()) {
        drawText(painter, QRectF(textLeft, box.top(), textRight - textLeft, box.height()),
                 _look.title, title, Qt::AlignLeft | Qt::AlignVCenter, 1);
    } else {
        const ZuvaTextStyle subtitle =
            zuvaSansText(styles, st::sheetRowSubtitleSize, 400, t.inkMute);
        const qreal titleHeight = measureText(_look.title, title).height();
        const qreal subtitleHeight = measureText(_look.subtitle, subtitle).height();
        // Centres both lines as one block with 2 pixels between them: heights of 18 and 14 make
        // 34, so the title starts 17 above the middle.
        const qreal top = box.center().y() - (titleHeight + subtitleHeight + 2) / 2;
        drawText(painter, QRectF(textLeft, top, textRight - textLeft, titleHeight), _look.title,
                 title, Qt::AlignLeft | Qt::AlignTop, 1);
        drawText(painter,
                 QRectF(textLeft, top + titleHeight + 2, textRight - textLeft, subtitleHeight),
                 _look.subtitle, subtitle, Qt::AlignLeft | Qt::AlignTop, 1);
    }
    // Drawn for a selected row whatever its mark; the mark decides just the fill and the accent
    // colours.
    if (marked) {
        const QRectF check(
            box.right() - (st::sheetRowPadding - st::sheetRowInset) - st::sheetCheckSize, box.top(),
            st::sheetCheckSize, box.height());
        paintZuvaIcon(painter, check, ZuvaIcons::check, st::sheetCheckSize, t.voltageText.color());
    }
}

QWidget* marketSheetHeading(QWidget* label, QWidget* trailing) {
    auto* heading = new QWidget;
    auto* column = new QVBoxLayout(heading);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(st::sheetHeaderPadding);
    row->addWidget(label, 1, Qt::AlignVCenter);
    if (trailing) row->addWidget(trailing, 0, Qt::AlignVCenter);
    column->addLayout(row);
    // Added to the outer column, not the padded row, so the line runs the full width of the
    // heading.
    column->addWidget(new ZuvaHairline);
    return heading;
}

ZuvaSheetCard* marketSheetCard(QWidget* heading, const QList<MarketSheetRow*>& rows) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 4, 0, 8);
    column->setSpacing(0);
    // Row order here is also the order the arrow keys follow.
    for (MarketSheetRow* row : rows) column->addWidget(row);
    column->addStretch();
    return new ZuvaSheetCard(body, heading);
}

}  // namespace vornex
