/*
 * Reads the sample market out of the JSON data files into the world's listings, auctions, seller
 * groups and bookmarks, and turns those back into the JSON objects the app receives. Reading goes
 * through one MarketReader, which resolves the data files' keys to ids. Listings and auctions must
 * therefore be read before the groups and bookmarks that name them, and pilots before everything.
 * A fault in the data ends the reading through fail. The JSON builders change nothing in the
 * world: they join each item with its seller's profile, and a listing also with the seller's
 * reviews and the viewer's bookmarks.
 */
#include <QColor>
#include <QSet>
#include <algorithm>

#include "core/utils/iso_date.h"
#include "sample/sample_data.h"
#include "sample/sample_images.h"
#include "sample/sample_world.h"

namespace vornex::sample {

using namespace data;

namespace {

// The size images::photo draws, which the listings' further pictures are.
constexpr int photoWidth = 800;
constexpr int photoHeight = 600;

// Converts to UTC before writing, so the text stands for the same moment whatever time zone the
// stored value carries.
QString isoText(const QDateTime& time) {
    return isodate::write(time.toUTC());
}

// Reads the market in the terms of the data files: pilots and items by key.
class MarketReader {
public:
    // The world is held by reference and must outlive the reader. It is used only to look up
    // pilots, so these have to be loaded already; the listings being appended to it meanwhile do
    // not matter here.
    MarketReader(const SampleWorld& world, const QDateTime& now, const QString& imagesFolder)
        : _world(world), _now(now), _imagesFolder(imagesFolder) {}

    SampleListing listing(const Json& item, int ordinal) {
        SampleListing l;
        // Has to come first: it sets _where, which every later check in this method passes on to
        // say which item is at fault.
        l.key = uniqueKey(item, QStringLiteral("listing"));
        // The ordinal is padded with zeros to 16 decimal digits after an 8-character prefix, so
        // ordinal 7 gives "6660c0de0000000000000007", 24 characters in all. The same data files in
        // the same order give the same ids on every start.
        l.id = QStringLiteral("6660c0de%1").arg(ordinal, 16, 10, QLatin1Char('0'));
        l.sellerId = pilotId(text(item, "seller", _where));
        l.type = isSale(item);
        l.isExchange = flag(item, "exchange", _where);
        l.vezazAzev = flag(item, "vezazAzev", _where);
        l.name = text(item, "name", _where);
        l.desc = optionalText(item, "desc", _where).value_or(QString());
        // Kept as JSON rather than converted, so that listingJson can pass on a number or a text
        // unchanged.
        l.price = member(item, "price", _where);
        if (!l.price.is_number() && !l.price.is_string())
            fail(_where, QStringLiteral("\"price\" must be a number or text"));
        // Without "qty" the field stays unset and listingJson leaves it out, which differs from a
        // quantity of 0.
        if (jsonMember(item, "qty")) l.qty = integer(item, "qty", _where);
        l.category = text(item, "category", _where);
        l.condition = text(item, "condition", _where);
        l.location = optionalText(item, "location", _where).value_or(QString());
        l.shipping = optionalText(item, "shipping", _where).value_or(QString());
        l.sold = flag(item, "sold", _where);
        // For a listing "wa" is a yes or no that offers the seller's own phone; for an auction the
        // same name holds the number itself.
        l.whatsApp = flag(item, "wa", _where);
        // The one flag that counts as true when it is missing: only an explicit false turns direct
        // contact off.
        l.allowDirectContact =
            !jsonMember(item, "directContact") || flag(item, "directContact", _where);
        l.moreFromSeller = flag(item, "moreFromSeller", _where);
        l.createdAt = minutesBefore(_now, item, "minutesAgo", _where);
        l.pictures = pictures(item, QStringLiteral("listing-") + l.key, l.name);
        // Makes the listing known to group(), which looks up both its id and its seller by this
        // key.
        _ids.insert(l.key, {l.id, l.sellerId});
        return l;
    }

    // Reads an auction either as already ended ("endedMinutesAgo") or as still to end
    // ("endsInMinutes"); the first wins if both are present. Times are relative to _now: with
    // "startedMinutesAgo" 300 and "endedMinutesAgo" 60 it ran for four hours and ended an hour
    // ago.
    SampleAuction auction(const Json& item, int ordinal) {
        SampleAuction a;
        a.key = uniqueKey(item, QStringLiteral("auction"));
        a.id = QStringLiteral("6670a0c7%1").arg(ordinal, 16, 10, QLatin1Char('0'));
        a.sellerId = pilotId(text(item, "seller", _where));
        a.type = isSale(item);
        a.name = text(item, "name", _where);
        a.desc = optionalText(item, "desc", _where).value_or(QString());
        a.category = text(item, "category", _where);
        a.condition = text(item, "condition", _where);
        a.location = optionalText(item, "location", _where).value_or(QString());
        a.shipping = optionalText(item, "shipping", _where).value_or(QString());
        a.wa = optionalText(item, "wa", _where);
        a.startingPrice = number(item, "startingPrice", _where);
        // Without the field the struct's default increment of 50 stays.
        if (jsonMember(item, "minIncrement")) a.minIncrement = number(item, "minIncrement", _where);
        if (jsonMember(item, "buyNow")) a.buyNowPrice = number(item, "buyNow", _where);
        a.startDate = minutesBefore(_now, item, "startedMinutesAgo", _where);
        if (jsonMember(item, "endedMinutesAgo")) {
            // Ended and dealt with by the end-auctions job: a won auction to settle.
            a.endDate = minutesBefore(_now, item, "endedMinutesAgo", _where);
            if (a.endDate <= a.startDate) fail(_where, QStringLiteral("it ends before it starts"));
            a.closed = true;
            // Read only for an ended auction. It decides whether statusAt answers "sold" or
            // "ended".
            a.sold = flag(item, "sold", _where);
        } else {
            // Minutes become seconds for addSecs: 90 gives an end 5400 seconds after _now. Zero is
            // refused too, since statusAt counts an auction as active only while its end is later
            // than the clock.
            const qint64 endsIn = integer(item, "endsInMinutes", _where);
            if (endsIn <= 0)
                fail(_where, QStringLiteral("\"endsInMinutes\" must be in the future"));
            a.endDate = _now.addSecs(60 * endsIn);
        }
        // Taken after both branches, so the listed end and the actual end start out equal.
        a.scheduledEndDate = a.endDate;
        a.extended = flag(item, "extended", _where);
        if (jsonMember(item, "extensionCount"))
            a.extensionCount = integer(item, "extensionCount", _where);
        a.vezazAzev = flag(item, "vezazAzev", _where);
        if (jsonMember(item, "autoRelist")) a.autoRelist = flag(item, "autoRelist", _where);
        if (jsonMember(item, "maxRelists")) a.maxRelists = integer(item, "maxRelists", _where);
        for (const Json& bid : list(item, "bids", _where)) {
            // The braces fill bidderId, amount and at by position, so the order of these fields in
            // SampleBid matters here.
            SampleBid b{pilotId(text(bid, "by", _where)), number(bid, "amount", _where),
                        minutesBefore(_now, bid, "minutesAgo", _where)};
            // Numbered from the bids accepted so far, before this one is added: the first bid's id
            // ends in "-bid-1".
            b.id = QStringLiteral("%1-bid-%2").arg(a.id).arg(a.bids.size() + 1);
            if (b.bidderId == a.sellerId) fail(_where, QStringLiteral("the seller bids"));
            // The first bid may equal the starting price, later ones must be strictly higher. From
            // a start of 500, a bid of 500 is accepted, a second 500 is refused and 501 is
            // accepted. SampleAuction::leadingBid relies on this order when it takes the last bid
            // not withdrawn as the highest.
            const bool raises =
                a.bids.empty() ? b.amount >= a.startingPrice : b.amount > a.bids.back().amount;
            if (!raises) fail(_where, QStringLiteral("a bid does not raise the price"));
            a.bids.push_back(std::move(b));
        }
        a.pictures = pictures(item, QStringLiteral("auction-") + a.key, a.name);
        _ids.insert(a.key, {a.id, a.sellerId});
        return a;
    }

    // Resolves the group's item keys to ids through _ids, so each listing and auction it names
    // must have been read before. Order is kept, as the card shows the items in it. An unknown key
    // or an item of another seller is a fault, because the card carries one seller's name for all
    // its items.
    SampleSellerGroup group(const Json& item, int ordinal) {
        SampleSellerGroup g;
        g.key = uniqueKey(item, QStringLiteral("seller group"));
        g.id = QStringLiteral("6680feed%1").arg(ordinal, 16, 10, QLatin1Char('0'));
        g.sellerId = pilotId(text(item, "seller", _where));
        g.stype = integer(item, "stype", _where);
        g.position = int(integer(item, "position", _where));
        for (const Json& key : list(item, "items", _where)) {
            const auto found = _ids.constFind(listText(key, _where));
            if (found == _ids.constEnd())
                fail(_where,
                     QStringLiteral("no listing or auction \"%1\"").arg(listText(key, _where)));
            if (found->second != g.sellerId)
                fail(_where, QStringLiteral("\"%1\" is another seller's").arg(found.key()));
            g.items << found->first;
        }
        return g;
    }

private:
    // Listings, auctions and seller groups share one set of keys, so a listing and an auction
    // cannot both be called "bike". While the key itself is being read the item has no name yet,
    // hence the "a listing" in that message; afterwards _where becomes, say, "listing bike".
    QString uniqueKey(const Json& item, const QString& kind) {
        const QString key = text(item, "key", QStringLiteral("a ") + kind);
        _where = kind + u' ' + key;
        if (_keys.contains(key)) fail(_where, QStringLiteral("twice"));
        _keys.insert(key);
        return key;
    }

    // The callers dereference nothing themselves: the id returned belongs to an existing pilot,
    // which the JSON builders count on when they look the seller up again.
    QString pilotId(const QString& key) const {
        const SamplePilot* pilot = _world.pilotByKey(key);
        if (!pilot) fail(_where, QStringLiteral("no pilot is called \"%1\"").arg(key));
        return pilot->id;
    }

    // A missing "type" means a sale. Any other word than the two is refused, so that a misspelling
    // does not quietly turn into a buy request.
    bool isSale(const Json& item) const {
        const QString type = optionalText(item, "type", _where).value_or(QStringLiteral("sell"));
        if (type != QLatin1String("sell") && type != QLatin1String("buy"))
            fail(_where, QStringLiteral("\"type\" must be sell or buy"));
        return type == QLatin1String("sell");
    }

    // The first a product shot, the others close-ups, as the deals' pictures are drawn.
    QStringList pictures(const Json& item, const QString& stem, const QString& name) const {
        // Without photos the method returns before reading "glyph" and "colour", so an item needs
        // those two only when it has pictures.
        const qint64 count = jsonMember(item, "photos") ? integer(item, "photos", _where) : 0;
        if (count <= 0) return {};
        const QString glyph = text(item, "glyph", _where);
        const QColor colour(text(item, "colour", _where));
        if (!colour.isValid()) fail(_where, QStringLiteral("\"colour\" is not a colour"));
        QStringList urls;
        for (qint64 i = 1; i <= count; ++i) {
            // Numbered from 1 under the item's stem, so the listing "bike" with two photos gets
            // "listing-bike-1.jpg" and "listing-bike-2.jpg".
            const QString file = QStringLiteral("%1-%2.jpg").arg(stem).arg(i);
            if (i == 1) {
                // The joined text names the kind of drawing and each value the lambda draws from.
                // Keep the two in step when the drawing takes a further value.
                urls << saveImage(
                    _imagesFolder, file,
                    QStringList{QStringLiteral("product"), name, glyph, colour.name()}.join(u'|'),
                    [&] { return images::product(name, glyph, colour); });
                continue;
            }
            // The number counts the product shot as well, so with three photos the first close-up
            // is captioned "(2/3)".
            const QString caption = QStringLiteral("%1 (%2/%3)").arg(name).arg(i).arg(count);
            urls << saveImage(
                _imagesFolder, file,
                QStringList{QStringLiteral("photo"), caption, glyph, colour.name()}.join(u'|'),
                [&] { return images::photo(caption, glyph, colour); });
        }
        return urls;
    }

    const SampleWorld& _world;
    QDateTime _now;
    QString _imagesFolder;
    // The item being read, as error messages name it; uniqueKey replaces it at the start of each
    // item.
    QString _where;
    QSet<QString> _keys;
    // Filled by listing() and auction() only, so a seller group cannot contain another group.
    QHash<QString, std::pair<QString, QString>> _ids;  // key → id and seller id
};

}  // namespace

// Appends to the world in a fixed order: listings, auctions, groups, bookmarks. Each later step
// looks up what the earlier ones stored, so the order cannot change.
void SampleWorld::readMarket(const Json& listings, const Json& auctions, const QDateTime& now,
                             const QString& imagesFolder) {
    MarketReader reader(*this, now, imagesFolder);
    // Runs on through all three kinds instead of restarting: after three listings the first
    // auction gets ordinal 4. Adding a listing to the data therefore shifts the ids of all
    // auctions and groups.
    int number = 0;
    for (const Json& item : list(listings, "listings", QStringLiteral("listings")))
        _listings.push_back(reader.listing(item, ++number));
    for (const Json& item : list(auctions, "auctions", QStringLiteral("auctions")))
        _auctions.push_back(reader.auction(item, ++number));
    for (const Json& item : list(listings, "sellerGroups", QStringLiteral("listings")))
        _sellerGroups.push_back(reader.group(item, ++number));
    // Each pilot's bookmarks, the latest first, by listing key.
    for (const Json& item : list(listings, "bookmarks", QStringLiteral("listings"))) {
        const QString where = QStringLiteral("bookmarks");
        const SamplePilot* pilot = pilotByKey(text(item, "pilot", where));
        if (!pilot)
            fail(where,
                 QStringLiteral("no pilot is called \"%1\"").arg(text(item, "pilot", where)));
        // Creates the pilot's list on first use; a second entry for the same pilot adds to the end
        // of it.
        QStringList& ids = _bookmarks[pilot->id];
        for (const Json& key : list(item, "listings", where)) {
            const QString name = listText(key, where);
            // Only listings are searched, so the key of an auction is a fault here.
            const auto found = std::find_if(_listings.begin(), _listings.end(),
                                            [&](const SampleListing& l) { return l.key == name; });
            if (found == _listings.end())
                fail(where, QStringLiteral("no listing \"%1\"").arg(name));
            // A listing named twice keeps its first, more recent place.
            if (!ids.contains(found->id)) ids << found->id;
        }
    }
}

// Hands each stored address to `move` by reference, to be rewritten in place. Seller groups need
// no pass of their own, because sellerGroupJson takes the pictures from the listings and auctions
// themselves.
void SampleWorld::moveMarketPictures(const std::function<void(QString&)>& move) {
    for (SampleListing& listing : _listings)
        for (QString& url : listing.pictures) move(url);
    for (SampleAuction& auction : _auctions)
        for (QString& url : auction.pictures) move(url);
}

// Looks the user up with find because operator[] would add an entry, which a const world does not
// allow. A user without bookmarks gets an empty list.
QStringList SampleWorld::bookmarksOf(const QString& userId) const {
    const auto found = _bookmarks.find(userId);
    return found == _bookmarks.end() ? QStringList() : found->second;
}

// The seller must be a pilot of this world, as the lookup is dereferenced directly. Optional
// values are left out of the object when unset rather than written as null.
Json SampleWorld::listingJson(const SampleListing& l, const QString& viewerId) const {
    const SamplePilot& seller = *pilotById(l.sellerId);
    Json json{{"_id", toStd(l.id)},
              {"author", toStd(l.sellerId)},
              {"callSign", toStd(seller.callSign)},
              {"slug", toStd(seller.slug)},
              {"dpURL", toStd(seller.photoUrl)},
              {"type", l.type},
              {"isExchange", l.isExchange},
              {"vezazAzev", l.vezazAzev},
              {"name", toStd(l.name)},
              {"desc", toStd(l.desc)}};
    if (!l.pictures.isEmpty()) json["imgURL"] = toStd(l.pictures.first());
    Json images = Json::array();
    // Starts at 1 because the first picture has already gone out as "imgURL". With one picture or
    // none, "images" is an empty array.
    for (qsizetype i = 1; i < l.pictures.size(); ++i)
        images.push_back({{"picture", {{"uri", toStd(l.pictures[i])}}},
                          {"props",
                           {{"width", photoWidth},
                            {"height", photoHeight},
                            {"aspectRatio", double(photoWidth) / photoHeight}}}});
    json["images"] = images;
    json["price"] = l.price;
    if (l.qty) json["qty"] = *l.qty;
    json["category"] = toStd(l.category);
    json["condition"] = toStd(l.condition);
    json["location"] = toStd(l.location);
    json["shipping"] = toStd(l.shipping);
    json["sold"] = l.sold;
    json["bookmarked"] = !viewerId.isEmpty() && bookmarksOf(viewerId).contains(l.id);
    // A number given in the listing form takes precedence over the seller's phone; with neither,
    // the object has no "wa" at all.
    if (l.wa)
        json["wa"] = toStd(*l.wa);
    else if (l.whatsApp)
        json["wa"] = toStd(seller.phone);
    if (seller.sellerLevel) json["seller_level"] = toStd(*seller.sellerLevel);
    // The seller's rating, as the service sends it with each listing.
    const Json stats = reviewStatsJson(seller.reviewKey());
    // A seller without reviews gets no rating fields, so that the lack of reviews cannot be taken
    // for an average.
    if (stats["totalRatings"].get<qint64>() > 0) {
        json["avg_rating"] = stats["avgRating"];
        json["total_ratings"] = stats["totalRatings"];
    }
    json["allowDirectContact"] = l.allowDirectContact;
    json["test"] = false;
    // Milliseconds since the epoch, while "createdAt" gives the same moment as text.
    json["date"] = l.createdAt.toMSecsSinceEpoch();
    json["createdAt"] = toStd(isoText(l.createdAt));
    json["updatedAt"] = toStd(isoText(l.createdAt));
    if (l.moreFromSeller) {
        // Counts the seller's other unsold listings, not auctions: with five listings, one of the
        // other four sold, the count is 3.
        const auto others = std::count_if(_listings.begin(), _listings.end(), [&](const auto& o) {
            return o.sellerId == l.sellerId && o.id != l.id && !o.sold;
        });
        json["moreFromSeller"] = {{"count", others},
                                  {"sellerID", toStd(l.sellerId)},
                                  {"callSign", toStd(seller.callSign)},
                                  {"slug", toStd(seller.slug)}};
    }
    return json;
}

// The leading bid drives several fields here. It skips withdrawn bids, so "currentBid", "bidCount"
// and "isCurrentLeadingBidder" all fall back together when the top bid is withdrawn.
Json SampleWorld::auctionJson(const SampleAuction& a, const QString& viewerId,
                              const QDateTime& now) const {
    const SamplePilot& seller = *pilotById(a.sellerId);
    const SampleBid* leading = a.leadingBid();
    Json json{{"_id", toStd(a.id)},
              {"author", toStd(a.sellerId)},
              {"callSign", toStd(seller.callSign)},
              {"slug", toStd(seller.slug)},
              {"dpURL", toStd(seller.photoUrl)},
              {"type", a.type},
              {"listingType", a.type ? "sell" : "buy"},
              {"name", toStd(a.name)},
              {"desc", toStd(a.desc)}};
    if (!a.pictures.isEmpty()) json["imgURL"] = toStd(a.pictures.first());
    Json images = Json::array();
    // As with listings the first picture is left to "imgURL", but here each entry is a bare "uri"
    // without the nested picture and its size.
    for (qsizetype i = 1; i < a.pictures.size(); ++i)
        images.push_back({{"uri", toStd(a.pictures[i])}});
    json["images"] = images;
    json["startingPrice"] = a.startingPrice;
    // Left out when no bid stands; "startingPrice" is then the only price besides a buy-now price.
    if (leading) json["currentBid"] = leading->amount;
    json["bidCount"] = a.activeBidCount();
    if (a.buyNowPrice) json["buyNowPrice"] = *a.buyNowPrice;
    // The offer lapses once bidding reaches it: at a buy-now price of 5000 a leading bid of 4800
    // leaves it open and one of 5000 closes it. A purchase already under way closes it as well.
    json["buyNowAvailable"] =
        a.buyNowPrice && !a.buyNowPending && (!leading || leading->amount < *a.buyNowPrice);
    json["buyNowPending"] = a.buyNowPending;
    json["minIncrement"] = a.minIncrement;
    json["category"] = toStd(a.category);
    json["condition"] = toStd(a.condition);
    json["location"] = toStd(a.location);
    json["shipping"] = toStd(a.shipping);
    if (a.wa) json["wa"] = toStd(*a.wa);
    // Worked out from the dates for the given `now`, so the same auction can answer differently
    // from one call to the next without being changed.
    json["status"] = toStd(a.statusAt(now));
    json["startDate"] = toStd(isoText(a.startDate));
    json["endDate"] = toStd(isoText(a.endDate));
    json["extended"] = a.extended;
    json["extensionCount"] = a.extensionCount;
    if (seller.sellerLevel) json["seller_level"] = toStd(*seller.sellerLevel);
    json["vezazAzev"] = a.vezazAzev;
    json["createdAt"] = toStd(isoText(a.startDate));
    // The check for an empty viewer makes the answer false for a request without a user.
    json["isCurrentLeadingBidder"] =
        leading && !viewerId.isEmpty() && leading->bidderId == viewerId;
    if (a.autoRelist) json["autoRelist"] = *a.autoRelist;
    if (a.maxRelists) json["maxRelists"] = *a.maxRelists;
    return json;
}

// Builds the card from the current state of the items, looked up by id at each call, so prices and
// pictures follow later changes to the listings and auctions.
Json SampleWorld::sellerGroupJson(const SampleSellerGroup& g) const {
    const SamplePilot& seller = *pilotById(g.sellerId);
    Json items = Json::array();
    for (const QString& id : g.items) {
        const auto listing = std::find_if(_listings.begin(), _listings.end(),
                                          [&](const SampleListing& l) { return l.id == id; });
        if (listing != _listings.end()) {
            // A listing's price may be a text here too. Without pictures value(0) yields an empty
            // string, so "imgURL" is present in any case, unlike in listingJson.
            items.push_back({{"_id", toStd(id)},
                             {"name", toStd(listing->name)},
                             {"price", listing->price},
                             {"imgURL", toStd(listing->pictures.value(0))},
                             {"itemType", "listing"}});
            continue;
        }
        const auto auction = std::find_if(_auctions.begin(), _auctions.end(),
                                          [&](const SampleAuction& a) { return a.id == id; });
        // An id that no longer matches a listing or an auction is passed over, and since
        // "overflowCount" is taken from the collected items, it agrees with the array.
        if (auction == _auctions.end()) continue;
        const SampleBid* leading = auction->leadingBid();
        // An auction is priced at its leading bid, or at its starting price while no bid stands:
        // started at 500 and bid up to 650, it shows 650.
        items.push_back({{"_id", toStd(id)},
                         {"name", toStd(auction->name)},
                         {"price", leading ? leading->amount : auction->startingPrice},
                         {"imgURL", toStd(auction->pictures.value(0))},
                         {"itemType", "auction"}});
    }
    return {{"sellerID", toStd(g.sellerId)},
            {"callSign", toStd(seller.callSign)},
            {"dpURL", toStd(seller.photoUrl)},
            {"slug", toStd(seller.slug)},
            {"stype", g.stype},
            {"overflowCount", qint64(items.size())},
            {"overflowItems", items}};
}

}  // namespace vornex::sample
