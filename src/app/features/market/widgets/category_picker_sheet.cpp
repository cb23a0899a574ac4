/*
 * Builds the category sheet and shows it over an overlay host. `show` drops the keyboard focus and
 * starts `open` without waiting; `open` gets its content from `card`, shows it and ends when the
 * sheet has closed. A choice travels back through the copy of `onSelected` that each row holds, as
 * a label or as no value.
 */
#include "features/market/widgets/category_picker_sheet.h"

#include "core/navigation/overlay_host.h"
#include "core/utils/future_extensions.h"
#include "core/utils/keyboard_utils.h"
#include "core/utils/logger_service.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/market/widgets/market_sheet_row.h"

namespace vornex {

ZuvaSheetCard* CategoryPickerSheet::card(const QList<MarketCategory>& categories,
                                         OnSelected onSelected,
                                         const std::optional<QString>& current) {
    auto* title = new ZuvaText(QStringLiteral("Select Category"), &ZuvaTextStyles::title);
    title->setObjectName(QStringLiteral("category_picker_title"));
    QList<MarketSheetRow*> rows;
    // Checked only when `current` holds no value; a value that is an empty string does not count
    // as none.
    rows << new MarketSheetRow({.icon = ZuvaIcons::allInclusive,
                                .title = QStringLiteral("All Categories"),
                                .selected = !current,
                                .mark = MarketSheetMark::check},
                               [onSelected] { onSelected(std::nullopt); });
    // `label` is captured by value because a tap comes after the loop's `category` reference has
    // ended.
    for (const MarketCategory& category : categories)
        rows << new MarketSheetRow({.icon = category.icon,
                                    .title = category.label,
                                    .selected = category.label == current,
                                    .mark = MarketSheetMark::check},
                                   [onSelected, label = category.label] { onSelected(label); });
    ZuvaSheetCard* sheet = marketSheetCard(marketSheetHeading(title), rows);
    sheet->setObjectName(QStringLiteral("CategoryPickerSheet"));
    return sheet;
}

QCoro::Task<> CategoryPickerSheet::open(QList<MarketCategory> categories, QWidget* context,
                                        OnSelected onSelected, std::optional<QString> current) {
    OverlayHost* host = OverlayHost::of(context);
    // Checked before `card` runs, so that no sheet is built without a host to take it.
    if (!host) co_return;
    ZuvaSheetCard* sheet = card(categories, std::move(onSelected), current);
    const SheetOptions options{.heights = SheetHeights{.initial = 0.6, .min = 0.3, .max = 0.9}};
    auto shown = host->showModalBottomSheet(sheet, options);
    // The task is held, not awaited in place, so the focus moves while the sheet is open; after
    // the await the sheet would already be closed.
    focusMarkedRow(sheet);
    co_await std::move(shown);
}

void CategoryPickerSheet::show(const QList<MarketCategory>& categories, QWidget* context,
                               OnSelected onSelected, std::optional<QString> current) {
    KeyboardUtils::dismissKeyboard(context);
    FutureExtensions::logIgnored(open(categories, context, std::move(onSelected), current),
                                 QStringLiteral("Category picker"), LoggerService());
}

}  // namespace vornex
