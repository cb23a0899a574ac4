/*
 * Builds the heading row used on top of a sheet and shows short messages through the overlay host
 * found from a widget.
 */
#include "features/newsfeed/widgets/newsfeed_sheet_parts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/navigation/overlay_host.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_hairline.h"
#include "core/widgets/zuva/zuva_sheet_close_button.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/newsfeed/newsfeed_style.h"

namespace vornex {

namespace st = newsfeed_style;

QWidget* newsfeedSheetHeading(const QString& title, const QString& objectPrefix) {
    // Created without a parent, so the caller owns it until it is placed in a layout or given a
    // parent.
    auto* heading = new QWidget;
    auto* column = new QVBoxLayout(heading);
    column->setContentsMargins({});
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    // The padding belongs to the inner row, not the column, so the hairline below runs the full
    // width.
    row->setContentsMargins(st::headerPadding);
    row->setSpacing(st::headerTextGap);
    auto* text = new ZuvaText(
        title,
        [](const QWidget* w) {
            ZuvaTextStyle style = zuvaText(w).title;
            style.size = st::titleSize;
            return style;
        },
        &ZuvaTokens::ink);
    text->setObjectName(objectPrefix + QStringLiteral("Title"));
    text->setMaxLines(1);
    auto* close = new ZuvaSheetCloseButton(st::closeButton);
    close->setObjectName(objectPrefix + QStringLiteral("Close"));
    // The stretch gives the title the spare width, which keeps the close button at the right edge.
    row->addWidget(text, 1, Qt::AlignVCenter);
    row->addWidget(close, 0, Qt::AlignVCenter);
    column->addLayout(row);
    column->addWidget(new ZuvaHairline);
    return heading;
}

void showNewsfeedMessage(const QWidget* from, const QString& message) {
    // The result of showSnackBar is dropped on purpose; the cast marks that.
    if (OverlayHost* host = OverlayHost::of(from)) (void)host->showSnackBar({.message = message});
}

}  // namespace vornex
