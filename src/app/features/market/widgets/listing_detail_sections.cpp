/*
 * Paints the parts of a listing's detail page: its tags, its specs and a grid of trust facts. Each
 * section computes its height from a width in `heightAt`, and the base class `ListingSection`
 * turns that into what layouts ask for. Painting uses the same measures and styles as `heightAt`,
 * so the two have to change together. Tags and specs are taken from the listing once, in the
 * constructor, and are not read from it again.
 */
#include "features/market/widgets/listing_detail_sections.h"

#include <QPainter>
#include <cmath>

#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "features/market/models/market_listing_item.h"
#include "features/market/widgets/listing_detail_style.h"

namespace vornex {

namespace st = listing_detail_style;

namespace {

// The styles are built from the widget's current text theme and colours at each use, so measuring
// and painting agree without a stored copy.
ZuvaTextStyle tagStyle(const QWidget* w) {
    return zuvaMonoText(zuvaText(w), st::tagSize, st::tagWeight, zuva(w).inkMute,
                        st::tagLetterSpacing);
}

ZuvaTextStyle specLabelStyle(const QWidget* w) {
    return zuvaMonoText(zuvaText(w), st::specLabelSize, 600, zuva(w).inkMute, st::tagLetterSpacing);
}

ZuvaTextStyle specValueStyle(const QWidget* w) {
    return zuvaSansText(zuvaText(w), st::specValueSize, 500, zuva(w).ink);
}

ZuvaTextStyle trustTitleStyle(const QWidget* w) {
    return zuvaSansText(zuvaText(w), st::trustTitleSize, 700, zuva(w).ink);
}

ZuvaTextStyle trustLineStyle(const QWidget* w) {
    ZuvaTextStyle style = zuvaSansText(zuvaText(w), st::trustLineSize, 400, zuva(w).inkMute);
    // Set apart from the other styles because this text may run over two lines.
    style.lineHeight = 1.25;
    return style;
}

}  // namespace

ListingSection::ListingSection(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a layout would not ask for `heightForWidth`, and wrapped tags could lose
    // their lower rows.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int ListingSection::heightForWidth(int width) const {
    // Rounded up so that a fraction of a pixel is not cut off: 40.2 becomes 41.
    return int(std::ceil(heightAt(width)));
}

QSize ListingSection::sizeHint() const {
    // A section with no width yet is measured at 400, so that its tags are not stacked for a width
    // of 0.
    const int w = width() > 0 ? width() : 400;
    return {w, heightForWidth(w)};
}

QSize ListingSection::minimumSizeHint() const {
    // The width may shrink to nothing, but the height keeps room for the content at the present
    // width.
    return {0, heightForWidth(width() > 0 ? width() : 400)};
}

void ListingSection::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Layouts that do not ask for heightForWidth learn the new height here.
    if (heightForWidth(width()) != height()) updateGeometry();
}

// Tags.

ListingTags::ListingTags(const MarketListingItem& listing, QWidget* parent)
    : ListingSection(parent), _tags(tagsOf(listing)) {
    setObjectName(QStringLiteral("listingTags"));
}

// The order here is the order on screen, and empty texts are dropped. With `vezazAzev` set, no
// seller level, no images, condition "New" and category "Art", the tags are VERIFIED, NEW and ART.
QStringList ListingTags::tagsOf(const MarketListingItem& listing) {
    QStringList tags;
    const auto add = [&tags](const QString& text) {
        if (!text.isEmpty()) tags << text.toUpper();
    };
    if (listing.vezazAzev) add(QStringLiteral("VERIFIED"));
    if (listing.sellerLevel) add(*listing.sellerLevel);
    if (listing.images && !listing.images->isEmpty()) add(QStringLiteral("PHOTO"));
    add(listing.condition);
    add(listing.category);
    return tags;
}

// Places the chips from left to right and starts a new row when the next one does not fit. With a
// width of 100 and a gap of 6, say, chips of 60 and 50 need 116, so the second goes to the next
// row. Both `heightAt` and the painting use these rectangles.
QList<QRectF> ListingTags::chipRects(double width) const {
    QList<QRectF> rects;
    const ZuvaTextStyle style = tagStyle(this);
    const QMarginsF& pad = st::tagPadding;
    double x = 0;
    double y = 0;
    for (const QString& tag : _tags) {
        const QSizeF text = measureText(tag, style);
        // A tag wider than the section is held to its width, so it takes a row of its own.
        const QSizeF chip(std::min(width, text.width() + pad.left() + pad.right()),
                          text.height() + pad.top() + pad.bottom());
        // The check on `x` keeps the first chip of a row where it is, so no row is left empty.
        if (x > 0 && x + chip.width() > width) {
            x = 0;
            y += chip.height() + st::tagGap;
        }
        rects.push_back(QRectF(QPointF(x, y), chip));
        x += chip.width() + st::tagGap;
    }
    return rects;
}

double ListingTags::heightAt(double width) const {
    const QList<QRectF> rects = chipRects(width);
    // Chips only ever move down, so the last one marks the lower end; without tags the section has
    // no height.
    return rects.isEmpty() ? 0 : rects.back().bottom();
}

void ListingTags::paintEvent(QPaintEvent*) {
    const ZuvaTokens& t = zuva(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ZuvaTextStyle style = tagStyle(this);
    const QList<QRectF> rects = chipRects(width());
    for (int i = 0; i < rects.size(); ++i) {
        // Moved in by half a pixel so that the one-pixel border lies wholly inside the chip.
        const QRectF chip = rects[i].adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(t.line.color(), 1));
        p.setBrush(t.panel2.color());
        p.drawRoundedRect(chip, st::tagRadius, st::tagRadius);
        drawText(p, rects[i].marginsRemoved(st::tagPadding), _tags[i], style, Qt::AlignCenter, 1);
    }
}

// Specs.

ListingSpecs::ListingSpecs(const MarketListingItem& listing, QWidget* parent)
    : ListingSection(parent), _cells(cellsOf(listing)) {
    setObjectName(QStringLiteral("listingSpecs"));
}

// Gives four to six cells: quantity and location appear only when the listing has them, while
// shipping stays and falls back to a hint. `paintEvent` fills the two columns in this order, so a
// left-out cell moves the later ones up.
QList<ListingSpecs::Cell> ListingSpecs::cellsOf(const MarketListingItem& listing) {
    QList<Cell> cells{{QStringLiteral("Category"), listing.category},
                      {QStringLiteral("Condition"), listing.condition}};
    if (listing.qty) cells.push_back({QStringLiteral("Quantity"), QString::number(*listing.qty)});
    if (!listing.location.isEmpty())
        cells.push_back({QStringLiteral("Location"), listing.location});
    cells.push_back({QStringLiteral("Shipping"), listing.shipping.isEmpty()
                                                     ? QStringLiteral("See description")
                                                     : listing.shipping});
    cells.push_back({QStringLiteral("Type"),
                     listing.type ? QStringLiteral("Selling") : QStringLiteral("Wanted")});
    return cells;
}

double ListingSpecs::rowHeight() const {
    // One letter stands for a line of text, which gives the rows one height whatever they hold;
    // the 2 is the space between label and value.
    return measureText(QStringLiteral("A"), specLabelStyle(this)).height() + 2 +
           measureText(QStringLiteral("A"), specValueStyle(this)).height();
}

double ListingSpecs::heightAt(double) const {
    // Rounded up, so 5 cells make 3 rows with 2 gaps between them.
    const qsizetype rows = (_cells.size() + 1) / 2;
    return rows * rowHeight() + std::max<qsizetype>(rows - 1, 0) * st::specRowGap;
}

void ListingSpecs::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const ZuvaTextStyle label = specLabelStyle(this);
    const ZuvaTextStyle value = specValueStyle(this);
    const double labelHeight = measureText(QStringLiteral("A"), label).height() + 2;
    // Held at 0 when the section is narrower than the gap between the columns.
    const double column = std::max(0.0, (width() - st::specColumnGap) / 2.0);
    for (int i = 0; i < _cells.size(); ++i) {
        // Cells run across, then down: cell 3 stands in the second column of the second row.
        const double x = (i % 2) * (column + st::specColumnGap);
        const double y = (i / 2) * (rowHeight() + st::specRowGap);
        drawText(p, QRectF(x, y, column, labelHeight), _cells[i].first.toUpper(), label,
                 Qt::AlignLeft | Qt::AlignTop, 1);
        drawText(p, QRectF(x, y + labelHeight, column, rowHeight() - labelHeight), _cells[i].second,
                 value, Qt::AlignLeft | Qt::AlignTop, 1);
    }
}

// Trust facts.

ListingTrustGrid::ListingTrustGrid(QWidget* parent) : ListingSection(parent) {
    setObjectName(QStringLiteral("listingTrustGrid"));
}

// Built on the first call and shared by all grids; the texts are fixed and take nothing from a
// listing.
const QList<ListingTrustGrid::Fact>& ListingTrustGrid::facts() {
    static const QList<Fact> all{
        {ZuvaIcons::password, QStringLiteral("Funds in escrow"),
         QStringLiteral("Released only after you accept")},
        {ZuvaIcons::verified, QStringLiteral("Verified seller"),
         QStringLiteral("KYC + transaction history")},
        {ZuvaIcons::chat, QStringLiteral("Dispute support"), QStringLiteral("Mediated in 48h")},
        {ZuvaIcons::restore, QStringLiteral("Refund window"),
         QStringLiteral("Up to 3 days from delivery")},
    };
    return all;
}

double ListingTrustGrid::cellWidth(double width) {
    // Two cells share what the gap leaves, up to a largest width; beyond that the grid stays at
    // the left and the rest remains free.
    return std::clamp((width - st::trustGap) / 2.0, 0.0, st::trustCellMaxWidth);
}

double ListingTrustGrid::heightAt(double width) const {
    // Counts on two rows, as the four facts need. A fifth fact would be painted below this height.
    return 2 * (cellWidth(width) / st::trustAspect) + st::trustGap;
}

void ListingTrustGrid::paintEvent(QPaintEvent*) {
    const ZuvaTokens& t = zuva(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ZuvaTextStyle title = trustTitleStyle(this);
    const ZuvaTextStyle line = trustLineStyle(this);
    const double w = cellWidth(width());
    // The height follows from the width alone, not from the texts, so the texts have to fit into
    // it.
    const double h = w / st::trustAspect;
    const double titleHeight = measureText(QStringLiteral("A"), title).height();
    for (int i = 0; i < facts().size(); ++i) {
        const Fact& fact = facts()[i];
        const QRectF cell((i % 2) * (w + st::trustGap), (i / 2) * (h + st::trustGap), w, h);
        p.setPen(QPen(t.line.color(), 1));
        p.setBrush(t.panel.color());
        p.drawRoundedRect(cell.adjusted(0.5, 0.5, -0.5, -0.5), st::trustRadius, st::trustRadius);
        const QRectF inner = cell.marginsRemoved(st::trustPadding);
        paintZuvaIcon(p, QRectF(inner.topLeft(), QSizeF(st::trustIconSize, st::trustIconSize)),
                      fact.icon, st::trustIconSize, t.voltageDeep.color());
        // From here `y` walks down the cell: the icon and 4 pixels, then the title and 2 more.
        double y = inner.top() + st::trustIconSize + 4;
        drawText(p, QRectF(inner.left(), y, inner.width(), titleHeight), fact.title, title,
                 Qt::AlignLeft | Qt::AlignTop, 1);
        y += titleHeight + 2;
        // The line gets what is left of the cell, held at 0 when the cell is too low to leave
        // anything.
        drawText(p, QRectF(inner.left(), y, inner.width(), std::max(0.0, inner.bottom() - y)),
                 fact.line, line, Qt::AlignLeft | Qt::AlignTop, 2);
    }
}

}  // namespace vornex
