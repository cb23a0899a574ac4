/*
 * Registers five scenes that show market cards, seller groups, countdowns and level badges in
 * their variants. Helpers make a plain listing, auction or group from a sample pilot; a scene then
 * changes the few fields its caption speaks of and passes the row to add(), which puts caption and
 * card into the column. Times are offsets from one fixed clock, which also goes to the cards and
 * countdowns. Pictures are placed in the image cache before the card that uses them is built.
 * Missing sample data throws, so a broken scene fails while it is built.
 */
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrl>
#include <QVBoxLayout>

#include "core/theme/zuva_text_styles.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "features/market/cards/auction_countdown.h"
#include "features/market/cards/seller_level_badge.h"
#include "features/market/cards/unified_market_card.h"
#include "gallery.h"
#include "market_world.h"
#include "platform/async/manual_clock.h"
#include "platform/state/provider_container.h"
#include "sample/sample_world.h"

// The market's cards, countdowns and level badges, drawn from the sample
// world's pilots and pictures at a fixed time.
namespace vornex::gallery {
namespace {

using namespace std::chrono_literals;

ManualClock& clock() {
    return marketClock();
}

const sample::SampleWorld& world() {
    return marketWorld();
}

// A misspelt key throws with the key in the message, so the reference returned here always points
// to a pilot of the sample world.
const sample::SamplePilot& pilot(const char* key) {
    const sample::SamplePilot* found = world().pilotByKey(QString::fromLatin1(key));
    if (!found) throw std::logic_error(std::string("no sample pilot ") + key);
    return *found;
}

// A sample picture under a remote address, put in the image cache at every
// size the cards draw it, as if downloaded.
QString picture(const QString& file) {
    // Just the file name goes into the address, so two sample pictures with the same name in
    // different folders would share one address.
    const QString url =
        QStringLiteral("https://cdn.example.invalid/market/") + QFileInfo(file).fileName();
    // The sample may name a picture by a file URL or by a plain path. Only the file URL counts as
    // local and is converted; a plain path goes to the reader as it stands.
    const QUrl address(file);
    QImageReader reader(address.isLocalFile() ? address.toLocalFile() : file);
    const QImage source = reader.read();
    if (source.isNull()) throw std::logic_error("unreadable sample picture " + file.toStdString());
    // Five sides at two pixel ratios make ten cache entries for each picture. A card that starts
    // to draw at another size needs its side added here, or its request finds no entry made by
    // this function.
    for (double side : {96.0, 36.0, 100.0, 44.0, 40.0}) {
        for (qreal dpr : {1.0, 2.0}) {
            const auto request = AppImageRequest::of(url, QSize(int(side), int(side)), dpr);
            // Expanding fills the wanted size and lets the longer side run over, without cropping:
            // a 400 × 300 source for a 96 × 96 decode size becomes 128 × 96.
            AppImageMemoryCache::shared().insert(
                request->key, source.scaled(request->decodeSize, Qt::KeepAspectRatioByExpanding,
                                            Qt::SmoothTransformation));
        }
    }
    return url;
}

// The main picture of the n-th listing or auction that has one.
template <typename Items>
QString nthPicture(const Items& items, int n) {
    // The count goes down only at items that have a picture, because && skips n-- for the others.
    // With n = 1 and pictures on items 0, 2 and 3, item 0 lowers n to 0, item 1 is passed over and
    // item 2 is returned.
    for (const auto& item : items)
        if (!item.pictures.isEmpty() && n-- == 0) return picture(item.pictures.first());
    throw std::logic_error("too few sample pictures");
}

QString listingPicture(int n) {
    return nthPicture(world().listings(), n);
}

QString auctionPicture(int n) {
    return nthPicture(world().auctions(), n);
}

// Made on first use and kept until the program exits, so the reference that add() passes to each
// card stays valid after the builder returns.
ProviderContainer& container() {
    static ProviderContainer shared;
    return shared;
}

// The default viewer is the buyer, so a row whose author or lister is "buyer" is the viewer's own.
// The context holds a pointer to the shared clock, which outlives the call.
MarketCardContext viewer(bool isAdmin = false, const char* key = "buyer") {
    return {pilot(key).id, isAdmin, &clock()};
}

// Starts a listing with everything taken from the seller's sample record and a creation time three
// hours before the fixed clock. The price is kept as text and not parsed here, which lets scenes
// pass "6,400", "₹ 2500" or "Negotiable".
MarketListingItem listing(const char* sellerKey, const QString& name, const QString& price) {
    const sample::SamplePilot& seller = pilot(sellerKey);
    MarketListingItem l;
    // The first eight characters of the name tell the ids apart, so two listings whose names begin
    // alike would get the same id.
    l.id = QStringLiteral("gallery-") + name.left(8);
    l.author = seller.id;
    l.callSign = seller.callSign;
    l.slug = seller.slug;
    l.sellerLevel = seller.sellerLevel;
    l.name = name;
    l.price = price;
    l.category = QStringLiteral("Drone & Kits");
    l.condition = QStringLiteral("Like new");
    l.createdAt = clock().now().addSecs(-3 * 3600);
    return l;
}

// Starts an auction without a bid that ends 26 hours after the fixed clock. Scenes overwrite the
// end, the bid and the place as needed; unlike a listing's, the starting price is a number.
AuctionPublicView auction(const char* sellerKey, const QString& name) {
    const sample::SamplePilot& seller = pilot(sellerKey);
    AuctionPublicView a;
    a.id = QStringLiteral("gallery-") + name.left(8);
    a.listerID = seller.id;
    a.listerCallSign = seller.callSign;
    a.listerSlug = seller.slug;
    a.sellerLevel = seller.sellerLevel;
    a.name = name;
    a.startingPrice = 8000;
    a.category = QStringLiteral("Radio");
    a.location = QStringLiteral("Bengaluru");
    a.endDate = clock().now().addSecs(26 * 3600);
    return a;
}

// Returns the widget and not its layout; add() finds the layout again through scene->layout(), so
// a scene must come from here or have a layout of its own.
QWidget* column(int width) {
    auto* scene = new QWidget;
    scene->setFixedWidth(width);
    auto* layout = new QVBoxLayout(scene);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(2);
    return scene;
}

// The caption goes in first and the card directly below it. The default context is made anew at
// each call, and only the administrator's scene passes another one.
void add(QWidget* scene, const QString& label, MarketCardRow row,
         MarketCardContext context = viewer()) {
    auto* eyebrow = new ZuvaEyebrow(label);
    eyebrow->setContentsMargins(16, 6, 0, 0);
    scene->layout()->addWidget(eyebrow);
    scene->layout()->addWidget(new UnifiedMarketCard(std::move(row), container(), context));
}

QWidget* buildListingCards() {
    QWidget* scene = column(560);
    MarketListingItem sale =
        listing("seller", QStringLiteral("T-Motor F60 Pro V 2207 motors"), QStringLiteral("6,400"));
    sale.qty = 3;
    sale.location = QStringLiteral("Pune");
    sale.imgURL = listingPicture(1);
    add(scene, QStringLiteral("Sale, quantity 3, location"), MarketCardRow::listing(sale));

    MarketListingItem buy = listing("buyer", QStringLiteral("Looking for: Radiomaster Boxer ELRS"),
                                    QStringLiteral("11000"));
    // A false type makes this listing a buy request, where the other listings of the scene keep
    // the default.
    buy.type = false;
    buy.sold = true;
    buy.condition = QStringLiteral("Used");
    buy.category = QStringLiteral("Radio");
    buy.imgURL = listingPicture(3);
    add(scene, QStringLiteral("Sold buy request"), MarketCardRow::listing(buy));

    MarketListingItem exchange = listing(
        "kabir", QStringLiteral("Swap: DJI Goggles 2 for Goggles 3"), QStringLiteral("₹ 2500"));
    exchange.isExchange = true;
    exchange.imgURL = listingPicture(2);
    add(scene, QStringLiteral("Exchange"), MarketCardRow::listing(exchange));

    MarketListingItem vezazAzev =
        listing("priya", QStringLiteral("DJI Goggles 3"), QStringLiteral("38500"));
    vezazAzev.vezazAzev = true;
    vezazAzev.imgURL = listingPicture(2);
    // The same item goes in twice, and only the second argument differs, so any difference between
    // the two cards comes from that permission.
    add(scene, QStringLiteral("VezazAzev, allowed"), MarketCardRow::listing(vezazAzev, true));
    add(scene, QStringLiteral("VezazAzev, not allowed"), MarketCardRow::listing(vezazAzev, false));

    MarketListingItem bare =
        listing("nisha", QStringLiteral("Spare props, 5 sets"), QStringLiteral("450"));
    // Only the call sign is emptied; the author id still names a real sample pilot. No picture is
    // set either, so both fallbacks show on one card.
    bare.callSign.clear();
    add(scene, QStringLiteral("No picture, no call sign"), MarketCardRow::listing(bare));

    MarketListingItem longName = listing(
        "arjun",
        QStringLiteral("iFlight Nazgul Evoque F5 6S O3 with GPS, tuned Betaflight 4.4, spare "
                       "arms, props and three 6S 1300 mAh batteries"),
        QStringLiteral("42000"));
    longName.imgURL = listingPicture(4);
    longName.location = QStringLiteral("Hyderabad, Telangana");
    add(scene, QStringLiteral("Two-line name"), MarketCardRow::listing(longName));

    MarketListingItem negotiable = listing("rohan", QStringLiteral("Custom 7\" long-range build"),
                                           QStringLiteral("Negotiable"));
    negotiable.imgURL = listingPicture(5);
    add(scene, QStringLiteral("Negotiable"), MarketCardRow::listing(negotiable));

    // The price text has both a thousands separator and a fraction, "1,499.6", so the card has to
    // cope with the two together.
    MarketListingItem more =
        listing("dev", QStringLiteral("Caddx Ratel 2 camera"), QStringLiteral("1,499.6"));
    more.imgURL = listingPicture(6);
    // The marker carries a count of 4 and the same pilot who wrote the listing, so the id, call
    // sign and slug on it agree with the card's seller.
    more.moreFromSeller =
        MoreFromSellerMarker{4, pilot("dev").id, pilot("dev").callSign, pilot("dev").slug};
    add(scene, QStringLiteral("More from the seller"), MarketCardRow::listing(more));
    return scene;
}

QWidget* buildAuctionCards() {
    QWidget* scene = column(560);
    AuctionPublicView starting = auction("kabir", QStringLiteral("TBS Tango 2 Pro"));
    starting.imgURL = auctionPicture(2);
    add(scene, QStringLiteral("Starting price"), MarketCardRow::auction(starting));

    AuctionPublicView bid = auction("priya", QStringLiteral("DJI Goggles 2 with the strap"));
    bid.imgURL = auctionPicture(3);
    bid.currentBid = 24500;
    bid.bidCount = 4;
    bid.endDate = clock().now().addSecs(2 * 3600 + 5 * 60);
    add(scene, QStringLiteral("Current bid, 4 bids"), MarketCardRow::auction(bid));

    AuctionPublicView closing = auction("seller", QStringLiteral("DJI FPV Combo, two batteries"));
    closing.imgURL = auctionPicture(0);
    closing.currentBid = 37500;
    closing.bidCount = 1;
    // This is 247 seconds after the fixed clock, against 7,500 seconds for the bid card above.
    closing.endDate = clock().now().addSecs(4 * 60 + 7);
    add(scene, QStringLiteral("Closing soon"), MarketCardRow::auction(closing));

    AuctionPublicView ended = auction("dev", QStringLiteral("Walksnail Avatar HD Pro kit"));
    ended.imgURL = auctionPicture(1);
    // A negative offset puts the end ten minutes before the fixed clock, which is what makes the
    // auction an ended one; no separate flag is set.
    ended.endDate = clock().now().addSecs(-600);
    ended.location.clear();
    add(scene, QStringLiteral("Ended"), MarketCardRow::auction(ended));

    // Combines the extended flag, a fractional buy-now price and running bids with an end 200
    // seconds away. No picture is set on this one.
    AuctionPublicView extended = auction("zara", QStringLiteral("Radiomaster TX16S MkII"));
    extended.extended = true;
    extended.buyNowPrice = 1499.6;
    extended.vezazAzev = true;
    extended.currentBid = 1200;
    extended.bidCount = 2;
    extended.endDate = clock().now().addSecs(3 * 60 + 20);
    add(scene, QStringLiteral("Extended, buy now"), MarketCardRow::auction(extended));

    AuctionPublicView own = auction("buyer", QStringLiteral("Matek H743 flight controller"));
    own.imgURL = auctionPicture(4);
    add(scene, QStringLiteral("The viewer's own: seller shown"), MarketCardRow::auction(own));
    // The copy changes the lister's id alone and keeps the buyer's call sign, slug and level. What
    // the three cards show of the seller therefore depends on the id compared with the viewer, and
    // on the administrator flag.
    AuctionPublicView other = own;
    other.listerID = pilot("kabir").id;
    add(scene, QStringLiteral("Another pilot's: seller hidden"), MarketCardRow::auction(other));
    add(scene, QStringLiteral("Another pilot's to an administrator: shown"),
        MarketCardRow::auction(other), viewer(true));
    return scene;
}

// The number of items made and the overflow count are separate arguments and need not agree: the
// scene for "priya" has four items but a count of 3, and the one for "nisha" has none with a count
// of 3.
SellerGroupData group(const char* key, qint64 stype, int items, qint64 overflow) {
    const sample::SamplePilot& seller = pilot(key);
    SellerGroupData g;
    g.sellerID = seller.id;
    g.callSign = seller.callSign;
    g.slug = seller.slug;
    // A seller without a photo shows their initials.
    g.dpURL = seller.photoUrl.isEmpty() ? QString() : picture(seller.photoUrl);
    g.stype = stype;
    g.overflowCount = overflow;
    // Prices repeat after five items and mix numbers, a text and a null. The null at index 3
    // leaves that item's price unset instead of storing a null in it.
    const Json prices[] = {Json(1499.6), Json("Ask"), Json(42000), Json(), Json(9100)};
    for (int i = 0; i < items; ++i) {
        SellerGroupOverflowItem item;
        item.id = QStringLiteral("item-%1").arg(i);
        item.name = QStringLiteral("Item %1").arg(i);
        if (!prices[i % 5].is_null()) item.price = prices[i % 5];
        // The index wraps at eight, so a group of eight or more items needs eight listings with
        // pictures; the largest group here has five items and needs five.
        item.imgURL = listingPicture(i % 8);
        if (i == 2) item.itemType = QStringLiteral("auction");
        g.overflowItems.push_back(item);
    }
    return g;
}

QWidget* buildSellerGroups() {
    QWidget* scene = column(560);
    add(scene, QStringLiteral("Compact, 1 more"),
        MarketCardRow::sellerGroup(QStringLiteral("g1"), group("kabir", 0, 1, 1)));
    SellerGroupData noPhoto = group("nisha", 1, 0, 3);
    // Clears the photo whatever the pilot's record holds, so the scene does not depend on the
    // sample data for its missing picture.
    noPhoto.dpURL.clear();
    add(scene, QStringLiteral("Compact, 3 more, no picture"),
        MarketCardRow::sellerGroup(QStringLiteral("g2"), noPhoto));
    add(scene, QStringLiteral("Compact, 3 more"),
        MarketCardRow::sellerGroup(QStringLiteral("g3"), group("priya", 0, 4, 3)));
    add(scene, QStringLiteral("Carousel, five tiles"),
        MarketCardRow::sellerGroup(QStringLiteral("g4"), group("seller", 1, 5, 5)));
    return scene;
}

QWidget* buildCountdowns() {
    auto* scene = new QWidget;
    auto* grid = new QGridLayout(scene);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(28);
    grid->setVerticalSpacing(14);
    grid->addWidget(new ZuvaEyebrow(QStringLiteral("Full")), 0, 1);
    grid->addWidget(new ZuvaEyebrow(QStringLiteral("Compact")), 0, 2);
    // Each case gives the time left, not an end time. The 2 h 5 min 9 s case occurs twice, the
    // second time extended, so the two rows differ only by that flag.
    const struct {
        const char* label;
        std::chrono::seconds left;
        bool extended;
    } cases[] = {
        {"1d 2h", 26h + 3min + 4s, false},  {"2h 5m", 2h + 5min + 9s, false},
        {"4:07", 4min + 7s, false},         {"Ended", -10s, false},
        {"Extended", 2h + 5min + 9s, true},
    };
    int row = 1;
    for (const auto& c : cases) {
        // The end is counted from the same clock the countdown reads, so the time left is exactly
        // the table's value: 26 h 3 min 4 s becomes 93,784 seconds, and -10 s lies in the past.
        const QDateTime end = clock().now().addSecs(c.left.count());
        grid->addWidget(new ZuvaEyebrow(QString::fromLatin1(c.label)), row, 0);
        grid->addWidget(new AuctionCountdown(end, c.extended, std::nullopt, false, &clock()), row,
                        1);
        grid->addWidget(new AuctionCountdown(end, c.extended, std::nullopt, true, &clock()), row,
                        2);
        ++row;
    }
    // A given style keeps its colour; the icon still tells the urgency.
    ZuvaTextStyle given = zuvaText(scene).caption;
    // After five cases in rows 1 to 5, row is 6 here, the first free one. Only the full form is
    // shown with a given style, so column 2 stays empty.
    grid->addWidget(new ZuvaEyebrow(QStringLiteral("Given style")), row, 0);
    grid->addWidget(
        new AuctionCountdown(clock().now().addSecs(4 * 60 + 7), false, given, false, &clock()), row,
        1);
    grid->setColumnMinimumWidth(0, 96);
    // Column 3 holds nothing and takes all the spare width, which keeps the other columns together
    // at the left.
    grid->setColumnStretch(3, 1);
    return scene;
}

QWidget* buildLevelBadges() {
    auto* scene = new QWidget;
    auto* grid = new QGridLayout(scene);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(10);
    // The names reach the badge as spelt here, in lower, mixed and upper case.
    const char* levels[] = {"silver",     "Gold",      "platinum", "diamond",
                            "Super Hero", "legendary", "GOD",      "bronze"};
    int row = 0;
    for (const char* level : levels) {
        grid->addWidget(new ZuvaEyebrow(QString::fromLatin1(level)), row, 0);
        grid->addWidget(new SellerLevelBadge(QString::fromLatin1(level)), row, 1, Qt::AlignLeft);
        ++row;
    }
    grid->setColumnStretch(2, 1);
    return scene;
}

// The width of 560 repeats the fixed width the card builders pass to column(); change the two
// together.
const SceneRegistration marketCard{"market-card", 560, buildListingCards};
const SceneRegistration auctionCard{"auction-card", 560, buildAuctionCards};
const SceneRegistration sellerGroup{"seller-group", 560, buildSellerGroups};
const SceneRegistration countdown{"countdown", 420, buildCountdowns};
const SceneRegistration levelBadge{"level-badge", 320, buildLevelBadges};

}  // namespace
}  // namespace vornex::gallery
