/*
 * Serves the store's listings and auctions from the world's own lists: viewing, editing, paging
 * and removal, plus the administrator's jobs. Lookups return references into those lists, so a
 * handler's assignment is the change itself and no separate save follows. Refusals are thrown, so
 * code after a lookup or check runs only once it has passed. An auction's state rests on its dates
 * and its closed flag: the form sets both, endAuctions closes what has run out, and
 * autoRelistAuctions reopens closed auctions that drew no bids.
 */
#include <algorithm>

#include "core/utils/iso_date.h"
#include "sample/sample_backend.h"
#include "sample/sample_backend_call.h"
#include "sample/sample_limits.h"

namespace vornex::sample {

namespace {

// Shared by the handlers as their plain success reply; those that add a "listing" copy it first.
const Json done{{"success", true}};

// The listing the path names, for the fetch that reads "e".
[[noreturn]] void listingNotFound() {
    // Thrown directly because this reply needs a body of its own. As the function never returns,
    // marketListing can use its iterator right after the check.
    throw Refusal{404, {}, std::nullopt, Json{{"e", "Listing not found"}}};
}

void requireAdmin(const SampleBackend::Call& call) {
    if (!call.caller->admin) refuse(403, QStringLiteral("Administrators only"));
}

// The seller groups stop naming an item that is gone.
void forget(std::vector<SampleSellerGroup>& groups, const QString& id) {
    // Listing and auction ids both pass through here. Repeats of an id within a group go too, and
    // a group left with no items stays.
    for (SampleSellerGroup& group : groups) group.items.removeAll(id);
}

// The store's pages: the user's listings, newest first, unsold (active) or sold.
Json storePage(const SampleWorld& world, const QString& userId, bool sold, int page) {
    std::vector<const SampleListing*> own;
    for (const SampleListing& l : world.listings())
        if (l.sellerId == userId && l.sold == sold) own.push_back(&l);
    // The stable sort keeps listings with equal times in the world's order, so they do not swap
    // places between one page request and the next.
    std::stable_sort(own.begin(), own.end(),
                     [](const auto* a, const auto* b) { return a->createdAt > b->createdAt; });
    Json all = Json::array();
    for (const SampleListing* l : own) all.push_back(world.listingJson(*l));
    return pageOf(all, page);
}

// Whether the auction is in the state the my-auctions tab names; every one without a status.
bool inStatus(const SampleAuction& a, const std::optional<QString>& status, const QDateTime& now) {
    if (!status) return true;
    // The bounds leave no gap or overlap. For an auction from 10:00 to 12:00, 09:59 is scheduled,
    // 10:00 exactly is active and 12:00 exactly is ended.
    if (status == QLatin1String("scheduled")) return a.startDate > now;
    if (status == QLatin1String("active")) return a.startDate <= now && a.endDate > now;
    if (status == QLatin1String("ended")) return a.endDate <= now;
    refuse(400, QStringLiteral("\"status\" must be active, scheduled or ended"));
}

// A money value of the body: a number, or nothing when absent or null.
std::optional<double> amountAt(const Json& body, const char* key) {
    const Json* value = jsonMember(body, key);
    if (!value || value->is_null()) return std::nullopt;
    if (!value->is_number())
        refuse(400, QStringLiteral("\"%1\" must be a number").arg(QLatin1String(key)));
    return value->get<double>();
}

// The auction form's fields, as a new auction and the owner's edit send them.
// An auction with bids keeps its starting price.
void applyAuctionForm(SampleAuction& a, const SampleBackend::Call& call, const QDateTime& now) {
    // Fields are written as they are read, so a refusal further down leaves the auction half
    // changed. Callers therefore pass a fresh auction or a copy, not the one held in the world.
    a.type = call.boolean("type");
    a.name = call.nonEmptyText("name");
    a.desc = call.text("desc");
    a.category = call.nonEmptyText("category");
    a.condition = call.text("condition");
    a.location = call.text("location");
    a.shipping = call.text("shipping");
    a.wa = call.optionalText("wa");
    const std::optional<double> starting = amountAt(call.body, "startingPrice");
    if (!starting || *starting <= 0) refuse(400, QStringLiteral("Starting price must be > 0"));
    if (!isAmount(*starting)) refuseAmount(QStringLiteral("startingPrice"));
    // The form must send a valid starting price even when bids exist, though it is then ignored.
    if (a.bids.empty()) a.startingPrice = *starting;
    a.buyNowPrice = amountAt(call.body, "buyNowPrice");
    if (a.buyNowPrice && !isAmount(*a.buyNowPrice)) refuseAmount(QStringLiteral("buyNowPrice"));
    // Compared with the price in force, not the one sent. If bids hold the starting price at 500,
    // a form with a start of 100 and a Buy Now of 400 is refused.
    if (a.buyNowPrice && *a.buyNowPrice <= a.startingPrice)
        refuse(400, QStringLiteral("Buy Now must be greater than starting price"));
    a.minIncrement = amountAt(call.body, "minIncrement").value_or(50);
    // An increment of nothing, or less, lets a lower bid lead.
    if (!isAmount(a.minIncrement)) refuseAmount(QStringLiteral("minIncrement"));
    // The upper bound of 720 hours is 30 days.
    const qint64 hours = call.integer("duration");
    if (hours < 1 || hours > 720)
        refuse(400, QStringLiteral("\"duration\" must be 1 to 720 hours"));
    const Json* images = jsonMember(call.body, "images");
    if (!images || !images->is_array() || images->empty())
        refuse(400, QStringLiteral("Add at least one photo"));
    checkCount(*images, "images", call.route);
    // The pictures are replaced as a whole, so an edit has to send the ones it wants to keep as
    // well.
    a.pictures.clear();
    for (const Json& image : *images) {
        const std::optional<QString> uri =
            image.is_object() ? call.nestedText(image, "uri") : std::nullopt;
        if (!uri || uri->isEmpty()) refuse(400, QStringLiteral("\"images\" must hold uris"));
        a.pictures << *uri;
    }
    a.autoRelist = call.boolean("autoRelist");
    // A limit sent without autoRelist is dropped. With autoRelist but no limit, autoRelistAuctions
    // allows one relist.
    a.maxRelists = *a.autoRelist ? call.optionalInteger("maxRelists") : std::nullopt;
    if (const std::optional<QString> start = call.optionalText("startDate")) {
        const std::optional<QDateTime> parsed = isodate::parse(*start);
        if (!parsed) refuse(400, QStringLiteral("\"startDate\" must be a date"));
        a.startDate = *parsed;
    } else if (a.startDate.isNull() || a.startDate > now) {
        // Without a start date, a new or still scheduled auction starts at once, while one already
        // running keeps its original start.
        a.startDate = now;
    }
    // The duration counts from the later of start and now. With 24 hours, an auction begun at
    // 10:00 and edited at 15:00 ends at 15:00 the next day; one scheduled for 20:00 ends at 20:00
    // the day after its start.
    a.endDate = std::max(a.startDate, now).addSecs(hours * 3600);
    // Kept apart from endDate, which administrators can move: changeAuction resets to this value
    // and autoRelistAuctions measures the run by it.
    a.scheduledEndDate = a.endDate;
    a.closed = false;
}

}  // namespace

// Finds the listing named by the path and lets only its seller or an administrator have it.
// Existence is checked first, so a stranger gets 404 for a missing listing and 403 for someone
// else's. The reference points into the world's list and must not be used after entries are
// removed.
SampleListing& SampleBackend::ownListing(const Call& call) {
    auto& listings = _world.listings();
    const auto found = std::find_if(listings.begin(), listings.end(),
                                    [&](const SampleListing& l) { return l.id == call.segment; });
    if (found == listings.end()) refuse(404, QStringLiteral("Listing not found"));
    if (found->sellerId != call.caller->id && !call.caller->admin)
        refuse(403, QStringLiteral("Not your listing"));
    return *found;
}

// Checks existence only. Who may see or change the auction is left to the caller, so a new handler
// needs its own ownership or administrator check.
SampleAuction& SampleBackend::auctionFor(const QString& id) {
    auto& auctions = _world.auctions();
    const auto found = std::find_if(auctions.begin(), auctions.end(),
                                    [&](const SampleAuction& a) { return a.id == id; });
    if (found == auctions.end()) refuse(404, QStringLiteral("Auction not found"));
    return *found;
}

// One listing for its viewer; with changes besides "uid", the owner's (or an
// administrator's) edit: the listing form's fields, or the sold flag.
HttpResponse SampleBackend::marketListing(Call& call) {
    const SamplePilot& viewer = call.actingFor("uid", _world);
    // The body's shape picks the action: nothing besides "uid" is a view, a "name" means the full
    // form, and anything else is taken as a change of the sold flag.
    const bool edits = std::any_of(call.body.items().begin(), call.body.items().end(),
                                   [](const auto& item) { return item.key() != "uid"; });
    if (!edits) {
        const auto& listings = _world.listings();
        const auto found = std::find_if(listings.begin(), listings.end(),
                                        [&](const auto& l) { return l.id == call.segment; });
        if (found == listings.end()) listingNotFound();
        return HttpResponse::json(200, _world.listingJson(*found, viewer.id));
    }
    if (jsonMember(call.body, "name")) return editListing(call);
    SampleListing& listing = ownListing(call);
    // All keys are checked before the flag is written, so a request with one unsupported field
    // changes nothing.
    for (const auto& item : call.body.items())
        if (item.key() != "uid" && item.key() != "sold")
            refuse(501, QStringLiteral("Only the sold flag changes in the sample service"));
    listing.sold = call.boolean("sold");
    Json reply = done;
    reply["listing"] = _world.listingJson(listing);
    return HttpResponse::json(200, reply);
}

// A reposted listing is new again: it moves to the top of the feeds.
HttpResponse SampleBackend::repostListing(Call& call) {
    ownListing(call).createdAt = _clock.now();
    return HttpResponse::json(200, done);
}

HttpResponse SampleBackend::deleteListing(Call& call) {
    // Copied rather than referenced: the listing is destroyed by the erase, and its id is still
    // needed for the seller groups afterwards.
    const QString id = ownListing(call).id;
    std::erase_if(_world.listings(), [&](const SampleListing& l) { return l.id == id; });
    forget(_world.sellerGroups(), id);
    return HttpResponse::json(200, done);
}

HttpResponse SampleBackend::myStoreActive(Call& call) {
    const SamplePilot& user = call.actingFor("uid", _world);
    // The flag asks for unsold listings. Setting "sold" through marketListing moves a listing from
    // this page to myStoreInactive's.
    return HttpResponse::json(200, storePage(_world, user.id, false, call.page));
}

HttpResponse SampleBackend::myStoreInactive(Call& call) {
    const SamplePilot& user = call.actingFor("uid", _world);
    return HttpResponse::json(200, storePage(_world, user.id, true, call.page));
}

HttpResponse SampleBackend::auctionDetails(Call& call) {
    const QString uid = call.queryValue("uid").value_or(QString());
    if (uid != call.caller->id && !call.caller->admin)
        refuse(403, QStringLiteral("Not allowed for another user"));
    // An administrator may name another user here, and the auction is then rendered for that user,
    // not for the administrator.
    return HttpResponse::json(200, _world.auctionJson(auctionFor(call.segment), uid, _clock.now()));
}

HttpResponse SampleBackend::createAuction(Call& call) {
    const SamplePilot& lister = call.actingFor("listerID", _world);
    SampleAuction a;
    a.sellerId = lister.id;
    // Applied to a local auction, so a refused form adds nothing to the world.
    applyAuctionForm(a, call, _clock.now());
    a.id = QStringLiteral("auction-%1").arg(_clock.now().toMSecsSinceEpoch());
    // The key keeps this first value even when the id gets a suffix below.
    a.key = a.id;
    const auto taken = [this](const QString& id) {
        return std::any_of(_world.auctions().begin(), _world.auctions().end(),
                           [&](const SampleAuction& other) { return other.id == id; });
    };
    // Two auctions created within the same millisecond would share an id. If the clock reads 1000
    // throughout, the first is auction-1000, the second auction-1000-2 and the third
    // auction-1000-3.
    for (int n = 2; taken(a.id); ++n)
        a.id = QStringLiteral("auction-%1-%2").arg(_clock.now().toMSecsSinceEpoch()).arg(n);
    _world.auctions().push_back(a);
    Json reply = done;
    reply["listing"] = _world.auctionJson(a, lister.id, _clock.now());
    return HttpResponse::json(201, reply);
}

// The owner's edit from the auction form, or the administrator's end-date
// controls.
HttpResponse SampleBackend::changeAuction(Call& call) {
    call.actingFor("listerID", _world);
    if (jsonMember(call.body, "name")) {
        SampleAuction& auction = auctionFor(call.segment);
        if (auction.sellerId != call.caller->id && !call.caller->admin)
            refuse(403, QStringLiteral("Not your auction"));
        // The form works on a copy that replaces the auction only once every field has passed. The
        // copy also carries over what the form does not set, such as the bids.
        SampleAuction edited = auction;
        applyAuctionForm(edited, call, _clock.now());
        auction = edited;
        Json reply = done;
        reply["listing"] = _world.auctionJson(auction, call.caller->id, _clock.now());
        return HttpResponse::json(200, reply);
    }
    // The member test comes first, so an absent flag simply counts as false. If both flags are
    // true, the one-minute end wins.
    const bool oneMinute = jsonMember(call.body, "setEndTo1Min") && call.boolean("setEndTo1Min");
    const bool reset = jsonMember(call.body, "resetEndDate") && call.boolean("resetEndDate");
    if (!oneMinute && !reset)
        refuse(501, QStringLiteral("Only the end date changes in the sample service"));
    requireAdmin(call);
    SampleAuction& auction = auctionFor(call.segment);
    const QDateTime now = _clock.now();
    if (oneMinute) {
        // An auction past its end cannot be given another minute; resetEndDate is the way to bring
        // it back.
        if (auction.endDate <= now) refuse(400, QStringLiteral("The auction has ended"));
        auction.endDate = now.addSecs(60);
    } else {
        // Back to the end it was listed with, or a day from now once that has passed.
        auction.endDate =
            auction.scheduledEndDate > now ? auction.scheduledEndDate : now.addDays(1);
        // Clearing the closed flag along with the extension marks lets endAuctions settle the
        // auction again when the new end passes.
        auction.extended = false;
        auction.extensionCount = 0;
        auction.closed = false;
    }
    Json reply = done;
    reply["listing"] = _world.auctionJson(auction, call.caller->id, now);
    return HttpResponse::json(200, reply);
}

// The lister takes an auction down while nobody has bid; an administrator at any time.
HttpResponse SampleBackend::cancelAuction(Call& call) {
    const QString listerId = call.queryValue("listerID").value_or(QString());
    if (listerId != call.caller->id && !call.caller->admin)
        refuse(403, QStringLiteral("Not allowed for another user"));
    const SampleAuction& auction = auctionFor(call.segment);
    if (auction.sellerId != call.caller->id && !call.caller->admin)
        refuse(403, QStringLiteral("Not your auction"));
    if (!auction.bids.empty() && !call.caller->admin)
        refuse(400, QStringLiteral("An auction with bids cannot be cancelled"));
    // The reference above is dead once the erase has run, so the id is copied out for the
    // comparison and for the seller groups.
    const QString id = auction.id;
    std::erase_if(_world.auctions(), [&](const SampleAuction& a) { return a.id == id; });
    forget(_world.sellerGroups(), id);
    return HttpResponse::json(200, done);
}

HttpResponse SampleBackend::myAuctions(Call& call) {
    const QString uid = call.queryValue("uid").value_or(QString());
    if (uid != call.caller->id && !call.caller->admin)
        refuse(403, QStringLiteral("Not allowed for another user"));
    bool isNumber = false;
    // A missing page means the first. Text that is no number clears isNumber, so "abc" is refused
    // just as "0" is.
    const int page = call.queryValue("page").value_or(QStringLiteral("1")).toInt(&isNumber);
    if (!isNumber || page < 1)
        refuse(400, QStringLiteral("\"page\" must be a whole number from 1"));
    const std::optional<QString> status = call.queryValue("status");
    // One reading of the clock serves both the filter and the rendering, so an auction cannot pass
    // the "active" filter and then be rendered at a later time.
    const QDateTime now = _clock.now();
    std::vector<const SampleAuction*> own;
    for (const SampleAuction& a : _world.auctions())
        if (a.sellerId == uid && inStatus(a, status, now)) own.push_back(&a);
    // Latest start first, which puts scheduled auctions ahead of those already running.
    std::stable_sort(own.begin(), own.end(),
                     [](const auto* a, const auto* b) { return a->startDate > b->startDate; });
    Json all = Json::array();
    for (const SampleAuction* a : own) all.push_back(_world.auctionJson(*a, uid, now));
    return HttpResponse::json(200, paginated("listings", all, page));
}

HttpResponse SampleBackend::endAuctionAdmin(Call& call) {
    requireAdmin(call);
    call.actingFor("adminID", _world);
    call.nonEmptyText("reason");
    SampleAuction& auction = auctionFor(call.text("auctionID"));
    const QDateTime now = _clock.now();
    if (auction.endDate <= now) refuse(400, QStringLiteral("The auction has ended"));
    // Only the end is moved. With endDate equal to now the auction already counts as ended, but
    // the closed flag and the sale result are left to endAuctions.
    auction.endDate = now;
    return HttpResponse::json(200, done);
}

// The job that settles the auctions whose time has run out.
HttpResponse SampleBackend::endAuctions(Call& call) {
    requireAdmin(call);
    const QDateTime now = _clock.now();
    qint64 processed = 0;
    for (SampleAuction& a : _world.auctions()) {
        // Skipping closed auctions makes the job repeatable: a second run settles nothing twice,
        // and the count covers this run alone.
        if (a.closed || a.endDate > now) continue;
        a.closed = true;
        // Any leading bid makes it a sale. Both flags are set before writeSaleStatus receives the
        // auction.
        a.sold = a.leadingBid() != nullptr;
        writeSaleStatus(a);
        ++processed;
    }
    return HttpResponse::json(200, Json{{"success", true}, {"processed", processed}});
}

// The job that lists again, for as long as they ran before, the ended
// auctions without bids that asked for it, up to their number of relists.
HttpResponse SampleBackend::autoRelistAuctions(Call& call) {
    requireAdmin(call);
    const QDateTime now = _clock.now();
    qint64 relisted = 0;
    for (SampleAuction& a : _world.auctions()) {
        // Only closed auctions qualify, so endAuctions has to run first; one that has merely
        // passed its end is left for a later run. With no limit set, a relistCount of 0 passes and
        // 1 does not.
        if (!a.closed || !a.bids.empty() || !a.autoRelist.value_or(false) ||
            a.relistCount >= a.maxRelists.value_or(1))
            continue;
        // Measured to the scheduled end, so an end date moved by an administrator does not change
        // the next run. An auction listed from 10:00 to 12:00 gives 7200 seconds and now ends two
        // hours from now; shorter spans are raised to one hour.
        const qint64 ran = std::max<qint64>(a.startDate.secsTo(a.scheduledEndDate), 3600);
        a.startDate = now;
        // Both ends are set together, so a later reset or relist works from the new run instead of
        // the old one.
        a.endDate = a.scheduledEndDate = now.addSecs(ran);
        a.closed = false;
        ++a.relistCount;
        ++relisted;
    }
    return HttpResponse::json(200, Json{{"success", true}, {"relisted", relisted}});
}

}  // namespace vornex::sample
