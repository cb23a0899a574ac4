/*
 * Shows the chats a message can be forwarded to as a searchable column of rows, and hands the
 * picked one back by closing its overlay with a deal id. Deals arrive from the pactoras provider
 * through _setDeals, search text through the controller's changed signal, and both end in
 * _rebuild, which filters the stored deals and replaces the rows. Rows are painted by hand except
 * for the thumbnail, so their size hint, resize and paint code must agree on the same paddings and
 * gaps. The heading is built here but laid out apart from the rows, so that a sheet card can hold
 * it separately.
 */
#include "features/pactoras/widgets/chat/forward_destination_picker.h"

#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "core/navigation/overlay_host.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/pactoras/pactoras_style.h"
#include "features/pactoras/providers/pactoras_provider.h"
#include "features/pactoras/widgets/deal_product_thumb.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace st = pactoras_style;

namespace {

// Both row styles are looked up from the widget at each call, and measuring and painting share
// them, so the height reserved for a line matches the text drawn in it.
ZuvaTextStyle titleStyle(const QWidget* w) {
    return zuvaSansText(zuvaText(w), st::pickerTitleTextSize, 600, zuva(w).ink);
}

ZuvaTextStyle partiesStyle(const QWidget* w) {
    return zuvaSansText(zuvaText(w), st::pickerPartiesSize, 400, zuva(w).inkMute);
}

}  // namespace

// --- PactoraListItem ---------------------------------------------------------

PactoraListItem::PactoraListItem(const PactoraGroup& deal, std::function<void()> onTap,
                                 QWidget* parent)
    : ZuvaInkWell(parent), _deal(deal) {
    setObjectName(QStringLiteral("forward_destination_") + deal.id);
    setAccessibleName(deal.productTitle);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* thumb = new DealProductThumb({.size = st::pickerThumbSize,
                                        .radius = st::pickerThumbRadius,
                                        .border = 0,
                                        .fallbackIcon = ZuvaIcons::shoppingBag,
                                        .imageObjectName = QStringLiteral("forward_thumb_image")},
                                       this);
    // Lets a press on the picture reach the row underneath, so the whole row reacts as one target.
    thumb->setAttribute(Qt::WA_TransparentForMouseEvents);
    thumb->setImageUrl(deal.productImageUrl);
    _thumb = thumb;
    setOnTap(std::move(onTap));
}

QString PactoraListItem::parties() const {
    return _deal.buyerCallSign + QStringLiteral(" / ") + _deal.sellerCallSign;
}

// The height is the taller of the thumbnail and the two text lines with their gap of 2, plus the
// row padding. With a thumbnail of 44 and lines of 20 and 16, the text needs 38, so 44 wins.
// Measuring "M" instead of the real strings keeps rows equally high even when a title is empty.
QSize PactoraListItem::sizeHint() const {
    const double text = measureText(QStringLiteral("M"), titleStyle(this)).height() + 2 +
                        measureText(QStringLiteral("M"), partiesStyle(this)).height();
    const double inner = std::max<double>(st::pickerThumbSize, text);
    return {320,
            int(std::ceil(inner)) + st::pickerRowPadding.top() + st::pickerRowPadding.bottom()};
}

// The thumbnail is in no layout, so it is placed by hand here, centred in the height.
void PactoraListItem::resizeEvent(QResizeEvent*) {
    _thumb->move(st::pickerRowPadding.left(), (height() - st::pickerThumbSize) / 2);
}

void PactoraListItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    paintInk(p, box, 0);
    paintFocusRing(p, box, 0, zuva(this).panel);
    const QRectF content = box.marginsRemoved(QMarginsF(st::pickerRowPadding));
    const QRectF chevron(content.right() - st::pickerChevronSize,
                         content.center().y() - st::pickerChevronSize / 2, st::pickerChevronSize,
                         st::pickerChevronSize);
    paintZuvaIcon(p, chevron, ZuvaIcons::chevron, st::pickerChevronSize,
                  zuva(this).inkMute.color());
    const double left = content.left() + st::pickerThumbSize + st::pickerThumbGap;
    // Clamped at zero, because in a very narrow row the chevron may stand left of where the text
    // starts.
    const double width = std::max(0.0, chevron.left() - st::pickerThumbGap - left);
    const double titleHeight = measureText(QStringLiteral("M"), titleStyle(this)).height();
    const double partiesHeight = measureText(QStringLiteral("M"), partiesStyle(this)).height();
    // Centres the two lines as one block: in a content height of 44, lines of 20 and 16 with the
    // gap of 2 leave 6, so the title starts 3 below the top. The 2 must stay equal to the one in
    // sizeHint and in the second drawText.
    const double top = content.top() + (content.height() - titleHeight - 2 - partiesHeight) / 2;
    drawText(p, QRectF(left, top, width, titleHeight), _deal.productTitle, titleStyle(this),
             Qt::AlignLeft | Qt::AlignTop, 1);
    drawText(p, QRectF(left, top + titleHeight + 2, width, partiesHeight), parties(),
             partiesStyle(this), Qt::AlignLeft | Qt::AlignTop, 1);
}

// --- ForwardDestinationPicker ------------------------------------------------

ForwardDestinationPicker::ForwardDestinationPicker(ProviderContainer& container, QString sourcePaID,
                                                   QWidget* parent)
    : QWidget(parent),
      _sourcePaID(std::move(sourcePaID)),
      _heading(new QWidget),
      _queryController(new TextEditingController({}, this)) {
    setObjectName(QStringLiteral("ForwardDestinationPicker"));

    // The heading stays in place above the rows: the title and the search.
    _heading->setObjectName(QStringLiteral("forward_picker_heading"));
    auto* heading = new QVBoxLayout(_heading);
    heading->setContentsMargins(st::pickerHeadingPadding);
    heading->setSpacing(st::pickerTitleGap);
    auto* title = new ZuvaText(
        QStringLiteral("Forward to..."),
        [](const QWidget* w) {
            return zuvaSansText(zuvaText(w), st::pickerTitleSize, 700, zuva(w).ink);
        },
        &ZuvaTokens::ink);
    title->setObjectName(QStringLiteral("forward_picker_title"));
    heading->addWidget(title);
    _search = new ZuvaSearchField(_queryController, QStringLiteral("Search Pactoras..."));
    connect(_queryController, &TextEditingController::changed, this, [this] {
        // A rebuild deletes and recreates all rows, so a signal that leaves the text as it was is
        // ignored.
        if (_queryController->text() == _query) return;
        _query = _queryController->text();
        _rebuild();
    });
    _search->setObjectName(QStringLiteral("forward_picker_search"));
    heading->addWidget(_search);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    _rows = new QWidget;
    auto* rows = new QVBoxLayout(_rows);
    rows->setContentsMargins({});
    rows->setSpacing(0);
    column->addWidget(_rows);
    _emptyBox = new QWidget;
    auto* emptyColumn = new QVBoxLayout(_emptyBox);
    emptyColumn->setContentsMargins(0, st::pickerEmptyPadding, 0, st::pickerEmptyPadding);
    _empty = new ZuvaText(QString(), &ZuvaTextStyles::body, &ZuvaTokens::inkMute);
    _empty->setObjectName(QStringLiteral("forward_picker_empty"));
    _empty->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(_empty);
    column->addWidget(_emptyBox);
    // Takes up spare height, so that a few rows stay at the top.
    column->addStretch(1);

    _watch = container.watch(pactorasProvider,
                             [this](const PactorasState& state) { _setDeals(state.pactoras); });
    // Fills the picker at once with the current deals; should the watch deliver the same list too,
    // _setDeals drops the repeat.
    _setDeals(container.read(pactorasProvider).pactoras);
}

ForwardDestinationPicker::~ForwardDestinationPicker() {
    // The heading belongs to the card; without one it is this picker's.
    if (_heading && !_heading->parent()) delete _heading;
}

// Keeps the order of the input. The source deal is dropped before the query is looked at, so it
// stays out even when it matches. The query is used untrimmed: "AN" becomes "an" and keeps a title
// such as "Hand lamp", while an empty query keeps every other deal.
std::vector<PactoraGroup> ForwardDestinationPicker::_filterGroups(
    const std::vector<PactoraGroup>& deals, const QString& sourcePaID, const QString& query) {
    const QString needle = query.toLower();
    std::vector<PactoraGroup> kept;
    for (const PactoraGroup& deal : deals) {
        if (deal.id == sourcePaID) continue;
        if (!needle.isEmpty() && !deal.productTitle.toLower().contains(needle) &&
            !deal.buyerCallSign.toLower().contains(needle) &&
            !deal.sellerCallSign.toLower().contains(needle))
            continue;
        kept.push_back(deal);
    }
    return kept;
}

QList<PactoraListItem*> ForwardDestinationPicker::items() const {
    return _rows->findChildren<PactoraListItem*>(Qt::FindDirectChildrenOnly);
}

// Each call makes a new card around the same picker and heading, and a widget has only one parent
// at a time, so call this once per picker.
ZuvaSheetCard* ForwardDestinationPicker::card() {
    auto* card = new ZuvaSheetCard(this, _heading);
    card->setObjectName(QStringLiteral("forward_picker_sheet"));
    return card;
}

void ForwardDestinationPicker::_setDeals(std::vector<PactoraGroup> deals) {
    // _deals starts out empty, so without _built a first empty list would look unchanged and the
    // empty text would never be set.
    if (_built && deals == _deals) return;
    _built = true;
    _deals = std::move(deals);
    _rebuild();
}

void ForwardDestinationPicker::_rebuild() {
    // Deleted at once rather than later, so items() and the layout hold only the new rows
    // afterwards.
    for (PactoraListItem* item : items()) delete item;
    const std::vector<PactoraGroup> shown = _filterGroups(_deals, _sourcePaID, _query);
    for (const PactoraGroup& deal : shown) {
        auto* item = new PactoraListItem(deal, {});
        // Set after construction because the handler needs the row's own pointer. The id is copied
        // since the filtered list ends with this function, and the host is looked up only on the
        // tap; without one the tap does nothing.
        item->setOnTap([item, id = deal.id] {
            if (OverlayHost* host = OverlayHost::of(item)) host->close(item, id);
        });
        _rows->layout()->addWidget(item);
    }
    // The wording depends on the query alone, so a search with no deals at all still says "No
    // matches found".
    _empty->setText(_query.isEmpty() ? QStringLiteral("No other chats available")
                                     : QStringLiteral("No matches found"));
    _emptyBox->setVisible(shown.empty());
}

}  // namespace vornex
