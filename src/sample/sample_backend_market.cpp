#include <QRegularExpression>
#include <QUrlQuery>
#include <algorithm>
#include <map>

#include "data/models/pactora_step_info.h"
#include "sample/sample_backend.h"
#include "sample/sample_backend_call.h"
#include "sample/sample_limits.h"

namespace vornex::sample {

namespace {

// The review service's page size; its pages count from 0.
constexpr qsizetype reviewPageSize = 10;

// What a feed request narrows the market to; empty texts narrow nothing.
struct Filter {
    std::optional<bool> type;  // true: sales, false: buy requests
    QString category;
    QString search;

    bool isEmpty() const { return !type && category.isEmpty() && search.isEmpty(); }
    bool admits(bool itemType, const QString& itemCategory, const QString& name,
                const QString& desc) const {
        if (type && *type != itemType) return false;
        if (!category.isEmpty() && itemCategory.compare(category, Qt::CaseInsensitive) != 0)
            return false;
        return search.isEmpty() || name.contains(search, Qt::CaseInsensitive) ||
               desc.contains(search, Qt::CaseInsensitive) ||
               itemCategory.contains(search, Qt::CaseInsensitive);
    }
};

std::optional<bool> optionalBool(const SampleBackend::Call& call, const char* key) {
    const Json* value = jsonMember(call.body, key);
    if (!value || value->is_null()) return std::nullopt;
    if (!value->is_boolean())
        refuse(400, QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key)));
    return value->get<bool>();
}

QString trimmedText(const SampleBackend::Call& call, const char* key) {
    return call.optionalText(key).value_or(QString()).trimmed();
}

// The price as given, a number or the text of one (the form sends its
// digits), taken only as an amount.
Json listingPrice(const SampleBackend::Call& call) {
    // Longer than any amount can be written, whatever blanks surround it.
    constexpr qsizetype longestPriceText = 32;
    const Json* price = jsonMember(call.body, "price");
    if (price && price->is_string()) {
        const QString text = toQString(price->get<std::string>());
        bool isNumber = false;
        const double value = text.size() > longestPriceText ? 0 : text.toDouble(&isNumber);
        if (!isNumber || !isAmount(value)) refuseAmount(QStringLiteral("price"));
        return *price;
    }
    checkedAmount(price, QStringLiteral("price"));
    return *price;
}

// The listing form's fields, as a new listing and the owner's edit send them.
// The seller's name and store come from the seller's profile, not the body.
void applyListingForm(SampleListing& l, const SampleBackend::Call& call) {
    l.type = call.boolean("type");
    l.isExchange = optionalBool(call, "isExchange").value_or(false);
    l.name = call.nonEmptyText("name");
    l.desc = call.text("desc");
    l.price = listingPrice(call);
    l.qty = call.optionalInteger("qty");
    if (l.qty && *l.qty < 1) refuse(400, QStringLiteral("Quantity must be at least 1"));
    l.category = call.nonEmptyText("category");
    l.condition = call.text("condition");
    l.location = call.text("location");
    l.shipping = call.text("shipping");
    const QString wa = call.optionalText("wa").value_or(QString()).trimmed();
    l.wa = wa.isEmpty() ? std::nullopt : std::optional(wa);
    l.allowDirectContact = optionalBool(call, "allowDirectContact").value_or(true);
    // "images" holds every photo, the cover first; "imgURL" repeats the cover.
    QStringList pictures;
    if (const Json* images = jsonMember(call.body, "images"); images && !images->is_null()) {
        if (!images->is_array()) refuse(400, QStringLiteral("\"images\" must be a list"));
        checkCount(*images, "images", call.route);
        for (const Json& image : *images) {
            const Json* picture = image.is_object() ? jsonMember(image, "picture") : nullptr;
            const std::optional<QString> uri =
                picture && picture->is_object() ? call.nestedText(*picture, "uri") : std::nullopt;
            if (!uri) refuse(400, QStringLiteral("\"images\" must hold picture uris"));
            if (!uri->isEmpty()) pictures << *uri;
        }
    }
    const QString cover = call.optionalText("imgURL").value_or(QString());
    if (pictures.isEmpty() && !cover.isEmpty()) pictures << cover;
    l.pictures = pictures;
}

// Newest first, as the feeds list them.
std::vector<const SampleListing*> newestFirst(const std::vector<SampleListing>& listings) {
    std::vector<const SampleListing*> sorted;
    for (const SampleListing& listing : listings) sorted.push_back(&listing);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto* a, const auto* b) { return a->createdAt > b->createdAt; });
    return sorted;
}

}  // namespace

Json pageOf(const Json& all, int page) {
    const qsizetype start = qsizetype(page - 1) * pageSize;
    Json items = Json::array();
    for (qsizetype i = start; i < std::min(start + pageSize, qsizetype(all.size())); ++i)
        items.push_back(all[size_t(i)]);
    return items;
}

Json paginated(const char* key, const Json& all, int page) {
    return {{key, pageOf(all, page)},
            {"pagination",
             {{"page", page},
              {"limit", pageSize},
              {"total", all.size()},
              {"hasMore", qsizetype(page) * pageSize < qsizetype(all.size())}}}};
}

std::optional<QString> SampleBackend::Call::queryValue(const char* key) const {
    QByteArray encoded = request.query;
    encoded.replace('+', "%20");  // the app writes a blank as "+"
    const QUrlQuery query(QString::fromLatin1(encoded));
    const QString name = QString::fromLatin1(key);
    if (!query.hasQueryItem(name)) return std::nullopt;
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

// The combined feed on its three paths: listings, VezazAzev listings and
// running auctions, newest first, with the seller groups in their places
// when nothing filters the feed.
HttpResponse SampleBackend::combinedFeed(Call& call) {
    const SamplePilot& viewer = call.actingFor("uid", _world);
    const QString query = trimmedText(call, "q");
    const Filter filter{optionalBool(call, "type"), trimmedText(call, "category"),
                        query.isEmpty() ? trimmedText(call, "search") : query};
    const QDateTime now = _clock.now();

    struct Entry {
        QDateTime date;
        Json item;
    };
    std::vector<Entry> entries;
    for (const SampleListing& l : _world.listings()) {
        if (!filter.admits(l.type, l.category, l.name, l.desc)) continue;
        entries.push_back({l.createdAt,
                           {{"itemType", l.vezazAzev ? "vezazazev" : "listing"},
                            {"_id", toStd(l.id)},
                            {"date", l.createdAt.toMSecsSinceEpoch()},
                            {"data", _world.listingJson(l, viewer.id)}}});
    }
    for (const SampleAuction& a : _world.auctions()) {
        if (a.endDate <= now || !filter.admits(a.type, a.category, a.name, a.desc)) continue;
        entries.push_back({a.startDate,
                           {{"itemType", "auction"},
                            {"_id", toStd(a.id)},
                            {"date", a.startDate.toMSecsSinceEpoch()},
                            {"data", _world.auctionJson(a, viewer.id, now)}}});
    }
    // A search that finds nothing answers 404, as the service does.
    if (!query.isEmpty() && entries.empty() && call.request.path.contains("/search/page/"))
        refuse(404, QStringLiteral("No results"));
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.date > b.date; });
    Json all = Json::array();
    for (Entry& entry : entries) all.push_back(std::move(entry.item));
    if (filter.isEmpty()) {
        std::vector<const SampleSellerGroup*> groups;
        for (const SampleSellerGroup& group : _world.sellerGroups()) groups.push_back(&group);
        std::stable_sort(groups.begin(), groups.end(),
                         [](const auto* a, const auto* b) { return a->position < b->position; });
        for (const SampleSellerGroup* group : groups) {
            const auto at = std::min<size_t>(size_t(std::max(group->position, 0)), all.size());
            all.insert(all.begin() + qsizetype(at), Json{{"itemType", "seller_group"},
                                                         {"_id", toStd(group->id)},
                                                         {"data", _world.sellerGroupJson(*group)}});
        }
    }
    return HttpResponse::json(200, paginated("items", all, call.page));
}

// Market listings on their three paths, as a plain list of up to ten; with
// "vezazAzev" true only the VezazAzev listings.
HttpResponse SampleBackend::marketListings(Call& call) {
    const SamplePilot& viewer = call.actingFor("uid", _world);
    const bool vezazAzevOnly = optionalBool(call, "vezazAzev").value_or(false);
    const Filter filter{optionalBool(call, "type"), trimmedText(call, "category"),
                        trimmedText(call, "search")};
    Json all = Json::array();
    for (const SampleListing* l : newestFirst(_world.listings()))
        if ((!vezazAzevOnly || l->vezazAzev) &&
            filter.admits(l->type, l->category, l->name, l->desc))
            all.push_back(_world.listingJson(*l, viewer.id));
    return HttpResponse::json(200, pageOf(all, call.page));
}

// The running auctions, the soonest to end first, by side and category.
HttpResponse SampleBackend::auctionListings(Call& call) {
    const QString uid = call.queryValue("uid").value_or(QString());
    if (uid != call.caller->id && !call.caller->admin)
        refuse(403, QStringLiteral("Not allowed for another user"));
    const std::optional<QString> side = call.queryValue("type");
    if (side && side != QLatin1String("sell") && side != QLatin1String("buy"))
        refuse(400, QStringLiteral("\"type\" must be sell or buy"));
    const Filter filter{side ? std::optional<bool>(side == QLatin1String("sell")) : std::nullopt,
                        call.queryValue("category").value_or(QString()).trimmed(),
                        {}};
    const QDateTime now = _clock.now();
    std::vector<const SampleAuction*> running;
    for (const SampleAuction& a : _world.auctions())
        if (a.endDate > now && filter.admits(a.type, a.category, a.name, a.desc))
            running.push_back(&a);
    std::stable_sort(running.begin(), running.end(),
                     [](const auto* a, const auto* b) { return a->endDate < b->endDate; });
    Json all = Json::array();
    for (const SampleAuction* a : running) all.push_back(_world.auctionJson(*a, uid, now));
    return HttpResponse::json(200, paginated("listings", all, call.page));
}

// A page of a seller's reviews, newest first, with the seller's statistics.
// Review pages count from 0.
HttpResponse SampleBackend::reviewPage(Call& call) {
    static const QRegularExpression number(QStringLiteral("^(0|[1-9][0-9]{0,5})$"));
    if (!number.match(call.segment).hasMatch())
        refuse(400, QStringLiteral("The page must be a whole number from 0"));
    const qsizetype start = call.segment.toLongLong() * reviewPageSize;
    const QString ratedID = call.nonEmptyText("ratedID");
    const std::vector<const SampleReview*> all = _world.reviewsOf(ratedID);
    Json docs = Json::array();
    for (qsizetype i = start; i < std::min(start + reviewPageSize, qsizetype(all.size())); ++i)
        docs.push_back(_world.reviewJson(*all[size_t(i)]));
    Json reply = _world.reviewStatsJson(ratedID);
    reply["docs"] = std::move(docs);
    return HttpResponse::json(200, reply);
}

namespace {

// The escrow service's own courier: its tracking value is the deal's number.
bool isDealReview(const QString& courierName) {
    return courierName.compare(QLatin1String("Pactora"), Qt::CaseInsensitive) == 0;
}

// The deal a review through the escrow courier names: its number, however
// it is written ("01207", "+1207"); nothing when the text is no number.
std::optional<qint64> reviewedDeal(const QString& trackingNum) {
    bool isNumber = false;
    const qint64 paID = trackingNum.toLongLong(&isNumber);
    return isNumber ? std::optional(paID) : std::nullopt;
}

// The deal a review through the escrow courier speaks of: the rater bought
// from the seller in it (in an exchange, each party sold to the other), and it
// reached its review step or was completed.
void checkReviewedDeal(const SampleWorld& world, const SampleReview& review,
                       const SamplePilot& seller) {
    const std::optional<qint64> paID = reviewedDeal(review.trackingNum);
    const SampleDeal* deal = paID ? world.deal(*paID) : nullptr;
    const bool between =
        deal && (deal->isExchange ? deal->isMember(review.raterId) && deal->isMember(seller.id)
                                  : deal->buyerId == review.raterId && deal->sellerId == seller.id);
    if (!between) refuse(400, QStringLiteral("Invalid Pactora ID"));
    const qint64 reviewStep =
        (deal->isExchange ? pactoraExchangeSteps() : pactoraSteps()).size() - 1;
    if (deal->isCancelled() || (!deal->complete && deal->step < reviewStep))
        refuse(400, QStringLiteral("This Pactora has not reached its review yet"));
}

}  // namespace

// A new review of a seller by the caller (or, for an administrator, anyone):
// through the escrow courier once per deal between them; through any other,
// a few in all, each shipment once.
HttpResponse SampleBackend::createReview(Call& call) {
    const SamplePilot& rater = call.actingFor("rater", _world);
    const QString ratedID = call.nonEmptyText("ratedID");
    const SamplePilot* seller = _world.pilotByReviewKey(ratedID);
    if (!seller) refuse(404, QStringLiteral("No such seller"));
    if (seller->id == rater.id) refuse(403, QStringLiteral("You cannot review yourself"));
    const qint64 rating = call.integer("rating");
    if (rating < 1 || rating > 5) refuse(400, QStringLiteral("\"rating\" must be 1 to 5"));
    SampleReview review;
    review.id = QStringLiteral("rev-%1").arg(_world.reviews().size() + 1, 4, 10, QLatin1Char('0'));
    review.ratedID = ratedID;
    review.raterId = rater.id;
    review.rating = rating;
    review.courierName = call.nonEmptyText("courierName");
    review.trackingNum = call.nonEmptyText("trackingNum");
    // A deal is one deal however its number is spelt: kept and compared as the number.
    const bool ofDeal = isDealReview(review.courierName);
    const std::optional<qint64> paID = ofDeal ? reviewedDeal(review.trackingNum) : std::nullopt;
    if (ofDeal && !paID) refuse(400, QStringLiteral("Invalid Pactora ID"));
    if (paID) review.trackingNum = QString::number(*paID);
    if (const auto comment = call.optionalText("comment"); comment && !comment->trimmed().isEmpty())
        review.comment = comment->trimmed();
    std::vector<const SampleReview*> earlier;
    for (const SampleReview* r : _world.reviewsOf(ratedID))
        if (r->raterId == rater.id && isDealReview(r->courierName) == ofDeal) earlier.push_back(r);
    const bool sameShipment = std::any_of(earlier.begin(), earlier.end(), [&](const auto* r) {
        return ofDeal
                   ? reviewedDeal(r->trackingNum) == paID
                   : r->trackingNum == review.trackingNum && r->courierName == review.courierName;
    });
    if (sameShipment) refuse(400, QStringLiteral("You have already reviewed this"));
    if (ofDeal)
        checkReviewedDeal(_world, review, *seller);
    else if (qsizetype(earlier.size()) >= maxReviewsPerSeller)
        refuse(400, QStringLiteral("You have already reviewed this seller %1 times")
                        .arg(maxReviewsPerSeller));
    review.createdAt = _clock.now();
    _world.reviews().push_back(review);
    return HttpResponse::json(201, Json{{"success", true}, {"review", _world.reviewJson(review)}});
}

// The running auctions that end within "hoursRemaining" hours (24 unless
// given), the soonest first, at most "limit" of them (10 unless given).
HttpResponse SampleBackend::endingSoonAuctions(Call& call) {
    const QString uid = call.queryValue("uid").value_or(QString());
    if (uid != call.caller->id && !call.caller->admin)
        refuse(403, QStringLiteral("Not allowed for another user"));
    const auto positive = [&call](const char* name, int fallback) {
        const std::optional<QString> text = call.queryValue(name);
        if (!text) return fallback;
        bool ok = false;
        const int value = text->toInt(&ok);
        if (!ok || value <= 0)
            refuse(
                400,
                QStringLiteral("\"%1\" must be a positive whole number").arg(QLatin1String(name)));
        return value;
    };
    const int limit = positive("limit", 10);
    const int hours = positive("hoursRemaining", 24);
    const QDateTime now = _clock.now();
    const QDateTime until = now.addSecs(qint64(hours) * 3600);
    std::vector<const SampleAuction*> closing;
    for (const SampleAuction& a : _world.auctions())
        if (a.startDate <= now && a.endDate > now && a.endDate <= until) closing.push_back(&a);
    std::stable_sort(closing.begin(), closing.end(),
                     [](const auto* a, const auto* b) { return a->endDate < b->endDate; });
    Json auctions = Json::array();
    for (const SampleAuction* a : closing) {
        if (qsizetype(auctions.size()) >= limit) break;
        Json auction = _world.auctionJson(*a, uid, now);
        // The strip's cards read the image list alone, so this list carries
        // every picture, the cover first, as the auction form sends them.
        Json images = Json::array();
        for (const QString& picture : a->pictures) images.push_back({{"uri", toStd(picture)}});
        auction["images"] = std::move(images);
        auctions.push_back(std::move(auction));
    }
    return HttpResponse::json(200, {{"auctions", auctions}});
}

// A few terms per scope, at most "limit" of them; no sign-in needed.
HttpResponse SampleBackend::trendingSearches(Call& call) {
    static const std::map<QString, QStringList> terms{
        {QStringLiteral("unified"),
         {QStringLiteral("avata"), QStringLiteral("o3"), QStringLiteral("tx16s"),
          QStringLiteral("walksnail"), QStringLiteral("lipo"), QStringLiteral("goggles")}},
        {QStringLiteral("market"),
         {QStringLiteral("goggles"), QStringLiteral("elrs"), QStringLiteral("stack"),
          QStringLiteral("charger"), QStringLiteral("frame")}},
        {QStringLiteral("auction"),
         {QStringLiteral("avata"), QStringLiteral("cinewhoop"), QStringLiteral("tx16s"),
          QStringLiteral("dji")}},
        {QStringLiteral("vezazazev"),
         {QStringLiteral("esc"), QStringLiteral("motors"), QStringLiteral("vtx"),
          QStringLiteral("battery")}},
    };
    const QString scope = call.queryValue("scope").value_or(QString());
    const auto found = terms.find(scope);
    if (found == terms.end()) refuse(400, QStringLiteral("Unknown scope"));
    bool ok = false;
    const int limit = call.queryValue("limit").value_or(QStringLiteral("10")).toInt(&ok);
    if (!ok || limit <= 0) refuse(400, QStringLiteral("\"limit\" must be a positive whole number"));
    Json queries = Json::array();
    for (const QString& term : found->second.mid(0, limit)) queries.push_back(toStd(term));
    return HttpResponse::json(200, {{"success", true}, {"data", {{"queries", queries}}}});
}

// A page of the user's bookmarked listings, the latest bookmark first.
HttpResponse SampleBackend::bookmarkPage(Call& call) {
    const SamplePilot& user = call.actingFor("uid", _world);
    Json all = Json::array();
    for (const QString& id : _world.bookmarksOf(user.id)) {
        const auto found = std::find_if(_world.listings().begin(), _world.listings().end(),
                                        [&](const SampleListing& l) { return l.id == id; });
        if (found != _world.listings().end()) all.push_back(_world.listingJson(*found, user.id));
    }
    return HttpResponse::json(200, pageOf(all, call.page));
}

// A seller's public store by slug: the seller's unsold listings, newest first,
// as the asking user sees them.
HttpResponse SampleBackend::sellerStorePage(Call& call) {
    const SamplePilot& viewer = call.actingFor("uid", _world);
    const SamplePilot* seller = _world.pilotBySlug(call.nonEmptyText("slug"));
    if (!seller) refuse(404, QStringLiteral("Seller not found"));
    std::vector<const SampleListing*> own;
    for (const SampleListing& l : _world.listings())
        if (l.sellerId == seller->id && !l.sold) own.push_back(&l);
    std::stable_sort(own.begin(), own.end(),
                     [](const auto* a, const auto* b) { return a->createdAt > b->createdAt; });
    Json all = Json::array();
    for (const SampleListing* l : own) all.push_back(_world.listingJson(*l, viewer.id));
    return HttpResponse::json(200, pageOf(all, call.page));
}

// Bookmarks a listing for the user the path names ("bookmark" true) or
// forgets it (false).
HttpResponse SampleBackend::toggleBookmark(Call& call) {
    const SamplePilot* user = _world.pilotById(call.segment);
    if (!user) refuse(404, QStringLiteral("No such user"));
    if (user->id != call.caller->id && !call.caller->admin)
        refuse(403, QStringLiteral("Not allowed for another user"));
    const bool bookmark = call.boolean("bookmark");
    const QString postID = call.nonEmptyText("postID");
    const bool known = std::any_of(_world.listings().begin(), _world.listings().end(),
                                   [&](const SampleListing& l) { return l.id == postID; });
    if (!known) refuse(404, QStringLiteral("No such listing"));
    QStringList& bookmarks = _world.bookmarksOf(user->id);
    bookmarks.removeAll(postID);
    if (bookmark) bookmarks.prepend(postID);
    return HttpResponse::json(200, {{"s", "d"}});
}

// A new listing of the caller's, at the top of the feeds and the store.
HttpResponse SampleBackend::createListing(Call& call) {
    const SamplePilot& seller = call.actingFor("uid", _world);
    SampleListing l;
    l.sellerId = seller.id;
    applyListingForm(l, call);
    l.createdAt = _clock.now();
    const qint64 stamp = l.createdAt.toMSecsSinceEpoch();
    l.id = QStringLiteral("listing-%1").arg(stamp);
    const auto taken = [this](const QString& id) {
        return std::any_of(_world.listings().begin(), _world.listings().end(),
                           [&](const SampleListing& other) { return other.id == id; });
    };
    for (int n = 2; taken(l.id); ++n) l.id = QStringLiteral("listing-%1-%2").arg(stamp).arg(n);
    l.key = l.id;
    _world.listings().push_back(l);
    return HttpResponse::json(201, {{"success", true}, {"listing", _world.listingJson(l)}});
}

// The owner's (or an administrator's) edit from the listing form, in place:
// the listing keeps its place in the feeds and its sold flag.
HttpResponse SampleBackend::editListing(Call& call) {
    call.actingFor("uid", _world);
    SampleListing& listing = ownListing(call);
    SampleListing edited = listing;
    applyListingForm(edited, call);
    listing = edited;
    return HttpResponse::json(200, {{"success", true}, {"listing", _world.listingJson(listing)}});
}

}  // namespace vornex::sample
