#include "features/market/browse/widgets/market_filter_sheet.h"

#include <QPainter>

#include "core/navigation/overlay_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "features/market/market_style.h"
#include "features/market/widgets/market_sheet_row.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace st = market_style;

namespace {

// "CLEAR" at the end of the filter's heading, in the alert colour.
class ClearButton : public ZuvaInkWell {
public:
    explicit ClearButton(std::function<void()> onClear) {
        setObjectName(QStringLiteral("filter_clear"));
        setAccessibleName(text());
        setCursor(Qt::PointingHandCursor);
        setOnTap([this, onClear = std::move(onClear)] {
            const QPointer<ClearButton> self(this);
            onClear();
            if (self) popCurrentRoute(self);
        });
    }

    static QString text() { return QStringLiteral("CLEAR"); }

    QSize sizeHint() const override {
        const QSizeF size = measureText(text(), style());
        return {int(std::ceil(size.width())) + 16, int(std::ceil(size.height())) + 8};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(boxRect());
        paintInk(painter, box, 6);
        paintFocusRing(painter, box, 6, zuva(this).panel);
        drawText(painter, box, text(), style(), Qt::AlignCenter);
    }

private:
    ZuvaTextStyle style() const {
        return zuvaMonoText(zuvaText(this), st::sheetClearSize, 600, zuva(this).magma, 0.8);
    }
};

}  // namespace

ZuvaSheetCard* MarketFilterSheet::card(const QList<MarketCategory>& categories,
                                       OnSelected onSelected,
                                       const std::optional<QString>& current) {
    auto* label = new ZuvaEyebrow(QStringLiteral("FILTER · CATEGORY"));
    ClearButton* clear = nullptr;
    if (current) clear = new ClearButton([onSelected] { onSelected(std::nullopt); });
    QList<MarketSheetRow*> rows;
    rows << new MarketSheetRow({.icon = ZuvaIcons::allItems,
                                .title = QStringLiteral("All categories"),
                                .selected = !current},
                               [onSelected] { onSelected(std::nullopt); });
    for (const MarketCategory& category : categories)
        rows << new MarketSheetRow(
            {.icon = category.icon, .title = category.label, .selected = category.label == current},
            [onSelected, label = category.label] { onSelected(label); });
    ZuvaSheetCard* sheet = marketSheetCard(marketSheetHeading(label, clear), rows);
    sheet->setObjectName(QStringLiteral("MarketFilterSheet"));
    return sheet;
}

QCoro::Task<> MarketFilterSheet::show(QWidget* context, ProviderContainer& container,
                                      OnSelected onSelected, std::optional<QString> current) {
    OverlayHost* host = OverlayHost::of(context);
    if (!host) co_return;
    ZuvaSheetCard* sheet =
        card(container.read(marketCategoriesProvider), std::move(onSelected), current);
    const SheetOptions options{.heights = SheetHeights{.initial = 0.6, .min = 0.4, .max = 0.9}};
    auto shown = host->showModalBottomSheet(sheet, options);
    focusMarkedRow(sheet);
    co_await std::move(shown);
}

const QList<MarketListingType>& marketListingTypes() {
    static const QList<MarketListingType> types{
        {QStringLiteral("All"), QStringLiteral("Show everything")},
        {QStringLiteral("Sell"), QStringLiteral("Items others are selling")},
        {QStringLiteral("Buy"), QStringLiteral("Items others want to buy")},
    };
    return types;
}

ZuvaSheetCard* MarketTypeMenuSheet::card(OnSelect onSelect, int typeIndex) {
    const ZuvaIcon icons[] = {ZuvaIcons::allItems, ZuvaIcons::sellTag, ZuvaIcons::sellTag};
    const ZuvaColor tones[] = {&ZuvaTokens::ink, &ZuvaTokens::voltageDeep, &ZuvaTokens::honorDeep};
    QList<MarketSheetRow*> rows;
    for (int i = 0; i < marketListingTypes().size(); ++i) {
        const MarketListingType& type = marketListingTypes()[i];
        rows << new MarketSheetRow({.icon = icons[i],
                                    .title = type.title,
                                    .subtitle = type.subtitle,
                                    .titleColor = tones[i],
                                    .selected = i == typeIndex,
                                    .mark = MarketSheetMark::filled},
                                   [onSelect, i] { onSelect(i); });
    }
    ZuvaSheetCard* sheet =
        marketSheetCard(marketSheetHeading(new ZuvaEyebrow(QStringLiteral("LIST · TYPE"))), rows);
    sheet->setObjectName(QStringLiteral("MarketTypeMenuSheet"));
    return sheet;
}

QCoro::Task<> MarketTypeMenuSheet::show(QWidget* context, OnSelect onSelect, int typeIndex) {
    OverlayHost* host = OverlayHost::of(context);
    if (!host) co_return;
    ZuvaSheetCard* sheet = card(std::move(onSelect), typeIndex);
    auto shown = host->showModalBottomSheet(sheet);
    focusMarkedRow(sheet);
    co_await std::move(shown);
}

}  // namespace vornex
