/*
 * Loads the sample world and reads it back through the app's own models, to prove that the data is
 * consistent and varied enough to show the states the screens have to draw. The two world tests
 * walk over deals, accounts, listings, auctions and seller groups, check each item, and collect a
 * label for each state they meet; the labels are then compared with a list of required ones.
 * Pictures and clips are really fetched from the service, not just checked by address. The last
 * two tests feed small faulty documents to the loader and expect an error that names the item and
 * the field.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <QUrl>
#include <set>

#include "data/models/auction_listing.h"
#include "data/models/combined_feed_item.h"
#include "data/models/pactora_group.h"
#include "data/models/pactora_message.h"
#include "data/models/user_model.h"
#include "features/market/models/market_listing_item.h"
#include "sample/sample_backend.h"
#include "sample/sample_fixture.h"
#include "sample/sample_world.h"

using namespace vornex;
using namespace vornex::test;
using namespace std::chrono_literals;

namespace {

// The market's fixed categories.
const QStringList marketCategories{
    "Flight Controller", "Stacks",      "Motors",      "ESC",    "Goggles",
    "Battery & Charger", "Camera",      "Radio",       "Props",  "VTx / VRx",
    "Drone & Kits",      "Frame",       "Antenna",     "Combos", "LEDs",
    "Cables & Wires",    "Tools",       "Accessories", "PDB",    "Nuts & Bolts",
    "Connectors",        "3D Printing", "Fixed Wing"};

// A picture the app can load: one the service answers, on its own address.
class WorldTest : public SampleTest {
protected:
    // An address counts as served only if its bytes decode as an image; a reply of 200 with other
    // content is not enough.
    bool isServedPicture(const QString& url) { return !servedPicture(url).isNull(); }
    // Returns a null image for an address outside the service's pictures path, for a status other
    // than 200 and for bytes Qt cannot decode, so callers have one thing to test.
    QImage servedPicture(const QString& url) {
        // The prefix is checked before anything is sent, so a stray address in the data fails the
        // test without a request to another host.
        if (!url.startsWith(service.baseUrl() + sample::SampleBackend::picturesPath)) return {};
        const platform::HttpResponse reply = await(http.send({"GET", QUrl(url)}));
        return reply.status == 200 ? QImage::fromData(reply.body) : QImage();
    }
    // A message's media on the service's address: the picture, the clip or
    // the document whose size the message gives.
    bool isServedMedia(const QString& url, const PactoraMessage& m) {
        // Pictures go through the full decode; clips and documents are told by their leading bytes
        // alone.
        if (m.type == QLatin1String("image")) return isServedPicture(url);
        if (!url.startsWith(service.baseUrl() + sample::SampleBackend::picturesPath)) return false;
        const platform::HttpResponse reply = await(http.send({"GET", QUrl(url)}));
        if (reply.status != 200) return false;
        // An MP4 file opens with a four-byte box size followed by the box type, so "ftyp" stands
        // at offset 4 and not at the start.
        if (m.type == QLatin1String("video")) return reply.body.mid(4, 4) == "ftyp";
        // Anything that is neither picture nor video must be a PDF, and its length must equal the
        // size the message states, which the chat could otherwise show wrongly.
        return reply.body.startsWith("%PDF") && m.fileSize == reply.body.size();
    }
};

}  // namespace

// Every document reads through the app's own readers, every reference inside
// the world holds, and the world shows each state the deals tab and the deal
// chat have to draw.
TEST_F(WorldTest, SeedsAWorldTheAppsReadersTakeWhole) {
    // Labels of states met in any deal. A label is only ever added, so one deal showing a state is
    // enough for the whole world.
    std::set<std::string> seen;
    // Sales and exchanges are counted apart, as each has its own course of steps and a number from
    // one says nothing about the other.
    std::set<qint64> saleSteps, exchangeSteps;
    const auto deals = collection(QStringLiteral("pactora_groups"));
    EXPECT_GE(deals.size(), 12u);
    for (const firestore::DocumentSnapshot& snapshot : deals) {
        const PactoraGroup deal = PactoraGroup::fromFirestore(snapshot, clock);
        SCOPED_TRACE(deal.id.toStdString());
        // The document's id must be the deal number written in decimal: deal 7 lives under "7".
        EXPECT_EQ(deal.id, QString::number(deal.paID));
        // The order counts as well: the buyer comes first, then the seller.
        EXPECT_EQ(deal.members, (QStringList{deal.buyerMongoId, deal.sellerMongoId}));
        EXPECT_FALSE(deal.buyerCallSign.isEmpty() || deal.sellerCallSign.isEmpty());
        EXPECT_TRUE(isServedPicture(deal.productImageUrl));
        (deal.isExchange ? exchangeSteps : saleSteps).insert(deal.step);

        // Ids of the messages read so far, in the order the collection returns them. The reply
        // check relies on that order, as it looks for the quoted message among those already read.
        QStringList ids;
        QDateTime newest;
        // Starts empty for each deal, unlike the labels shared by all deals. Eleven different
        // labels can go in below: ai lawyer, forwarded, deleted, from WhatsApp, synced to
        // WhatsApp, join, edited, reply, reaction, mention and link. The size check after the loop
        // expects exactly these, so a new label here needs that number raised too.
        std::set<std::string> kinds;  // of this deal's chat
        for (const auto& document : collection(snapshot.path + QStringLiteral("/messages"))) {
            const PactoraMessage m = PactoraMessage::fromFirestore(document, clock);
            EXPECT_EQ(m.paID, deal.id);
            if (m.replyTo) {
                // The current id is added only at the end of the round, so a message that quotes
                // itself or a later one fails here.
                EXPECT_TRUE(ids.contains(m.replyTo->messageId)) << m.id.toStdString();
                EXPECT_FALSE(m.replyTo->contentPreview.isEmpty());
                seen.insert("reply");
            }
            // An image message without an address passes this loop untouched; it is a state of its
            // own and gets its own label below.
            for (const QString& url : m.mediaUrls) EXPECT_TRUE(isServedMedia(url, m));
            if (m.type == QLatin1String("image"))
                seen.insert(m.mediaUrls.isEmpty() ? "image without address" : "image");
            if (m.type == QLatin1String("video")) seen.insert("video");
            if (m.type == QLatin1String("file") && m.fileName) seen.insert("document");
            if (!m.reactions.empty()) seen.insert("reaction");
            if (!m.mentions.isEmpty()) seen.insert("mention");
            if (m.isEdited) seen.insert("edited");
            if (m.isAILawyer() && m.confidence) kinds.insert("ai lawyer");
            if (m.isForwarded) kinds.insert("forwarded");
            // Both conditions are needed: a message marked as deleted that still holds its text
            // does not count as the deleted item of the chat.
            if (m.isDeleted && m.content.isEmpty()) kinds.insert("deleted");
            if (m.syncedFromWhatsApp) kinds.insert("from WhatsApp");
            // The mark alone is not enough; the message must also carry its WhatsApp id.
            if (m.syncedToWhatsApp && m.whatsappMessageId) kinds.insert("synced to WhatsApp");
            if (m.type == QLatin1String("join")) {
                EXPECT_EQ(m.id, QStringLiteral("join-") + m.senderId) << "the backend's own id";
                kinds.insert("join");
            }
            // These four were noted for the world as a whole above; here they count towards the
            // one deal that must hold every kind.
            if (m.isEdited) kinds.insert("edited");
            if (m.replyTo) kinds.insert("reply");
            if (!m.reactions.empty()) kinds.insert("reaction");
            if (!m.mentions.isEmpty()) kinds.insert("mention");
            if (m.content.contains(QLatin1String("www.")) ||
                m.content.contains(QLatin1String("https://")))
                kinds.insert("link");
            ids << m.id;
            // Starts out invalid, which Qt orders before any valid time, so the first message's
            // timestamp always replaces it. Taking the maximum keeps the result right whatever
            // order the messages come in.
            newest = std::max(newest, m.timestamp);
        }
        // A deal without messages has no newest time to compare with, so it only notes the state;
        // otherwise the deal's preview time must equal that of its newest message.
        if (ids.isEmpty())
            seen.insert("no messages");
        else
            EXPECT_EQ(deal.lastMessageAt, newest);
        if (ids.size() >= 300) seen.insert("a long chat");
        // One deal's chat holds every kind of item the chat draws.
        if (kinds.size() == 11) seen.insert("every chat item");
        // Runs after the message loop because a pin may point at any message of the chat, and the
        // list of ids is complete only now.
        for (const QString& pinned : deal.pinnedMessageIds) {
            EXPECT_TRUE(ids.contains(pinned));
            seen.insert("pinned");
        }
        for (const auto& receipt : collection(snapshot.path + QStringLiteral("/readReceipts"))) {
            // The field may be absent or hold another type, so pointer, text and membership are
            // tested in this order; the short-circuit keeps the later tests from reading a missing
            // value.
            const firestore::Value* read = receipt.field(QStringLiteral("lastReadMessageId"));
            EXPECT_TRUE(deal.members.contains(receipt.id));
            EXPECT_TRUE(read && read->get<QString>() && ids.contains(*read->get<QString>()));
            seen.insert("read receipt");
        }

        // A closed deal is either completed or cancelled depending on its second flag; an open one
        // gets neither label.
        if (deal.closed) seen.insert(deal.complete ? "completed" : "cancelled");
        if (!deal.closed) seen.insert("open");
        if (deal.agreedPrice) seen.insert("agreed price");
        // The status text becomes part of the label, so "in_progress" gives "return in_progress",
        // and the list below can ask for two return states separately.
        if (deal.hasAnyReturn()) seen.insert("return " + deal.returnStatus->toStdString());
        // A pending deletion needs both the user who asked for it and the time; one without the
        // other is not counted.
        if (!deal.deletionBy.isEmpty() && deal.deletionAt) seen.insert("pending deletion");
        if (!deal.mutedBy.isEmpty()) seen.insert("muted");
        for (const auto& [user, count] : deal.unreadCounts)
            if (count > 0) seen.insert("unread");
    }
    // Each missing state is reported by name and the loop goes on, so a single run shows
    // everything the data lacks.
    for (const char* state : {"reply",
                              "image",
                              "image without address",
                              "video",
                              "document",
                              "reaction",
                              "mention",
                              "edited",
                              "pinned",
                              "read receipt",
                              "completed",
                              "cancelled",
                              "open",
                              "agreed price",
                              "return pending_approval",
                              "return in_progress",
                              "pending deletion",
                              "muted",
                              "unread",
                              "every chat item",
                              "no messages",
                              "a long chat"})
        EXPECT_TRUE(seen.count(state)) << state;
    // Counts different step numbers, not deals: ten sales at the same step would add one.
    EXPECT_GE(saleSteps.size(), 7u);
    EXPECT_GE(exchangeSteps.size(), 3u);

    // A set of bool holds at most two values, so a size of two at the end means that both an
    // online and an offline account were met.
    std::set<bool> presence;
    for (const sample::SampleAccount& account : service.accounts()) {
        // Reads the stored profile document and compares it with the account used for signing in;
        // the two must agree on call sign and user id.
        const auto profile = document(QStringLiteral("users/") + account.userId);
        const UserModel user = UserModel::fromFirestore(profile.data, profile.id, clock);
        EXPECT_EQ(user.callSign, account.callSign);
        EXPECT_EQ(user.mongoUserId, account.userId);
        // The profile screen's two forms: the seller without a photo (their
        // initials show) or a level, the buyer with both and a handle.
        if (account.role == QLatin1String("seller")) {
            EXPECT_FALSE(user.photoUrl.has_value());
            EXPECT_EQ(user.level, "");
        } else {
            // A photo to its corners, which the app crops round: not a disc
            // of initials, which would pass for the initials that stand in
            // for a missing photo.
            const QImage photo = servedPicture(user.photoUrl.value_or(QString()));
            // Fatal, because the corner checks below would otherwise read pixels from an image
            // that has no size.
            ASSERT_FALSE(photo.isNull());
            // The last column and row are width - 1 and height - 1; at width 200, for instance, x
            // = 200 would already lie outside the image.
            for (const QPoint corner :
                 {QPoint(0, 0), QPoint(photo.width() - 1, 0), QPoint(0, photo.height() - 1),
                  QPoint(photo.width() - 1, photo.height() - 1)})
                EXPECT_EQ(qAlpha(photo.pixel(corner)), 255);
        }
        // Any account other than the seller's must have a photo, but the level and the handle are
        // asked of the buyer alone.
        if (account.role == QLatin1String("buyer")) {
            EXPECT_FALSE(user.level.isEmpty());
            EXPECT_FALSE(user.slug.value_or(QString()).isEmpty());
        }
        // Holds in both directions: an offline user must have a last-seen time, and an online one
        // must not have any.
        EXPECT_EQ(user.lastSeen.has_value(), !user.isOnline);
        presence.insert(user.isOnline);
    }
    EXPECT_EQ(presence.size(), 2u) << "online and offline pilots";
}

// The market of the sample world reads whole through the app's readers and
// shows every state the market's cards draw.
TEST_F(WorldTest, TheMarketShowsEachStateItsCardsDraw) {
    const sample::SampleWorld& world = service.world();
    const QString buyer = service.account(QStringLiteral("buyer")).userId;
    // Shared by the listing loop and the auction loop of this test, so labels from both end up in
    // one set.
    std::set<std::string> seen;
    QSet<QString> categories, sellers;
    QDateTime newest, oldest;
    for (const sample::SampleListing& l : world.listings()) {
        SCOPED_TRACE(l.key.toStdString());
        // Takes the same way as the app: the world's JSON becomes the API model, which then
        // becomes the item the card shows.
        const MarketListingItem item =
            MarketListingItem::fromApi(MarketListing::fromJson(world.listingJson(l), clock));
        // Compared exactly, case included, so a category spelled differently from the fixed list
        // fails for that listing.
        EXPECT_TRUE(marketCategories.contains(item.category)) << item.category.toStdString();
        categories.insert(item.category);
        sellers.insert(item.author);
        for (const QString& url : MarketListing::fromJson(world.listingJson(l)).allImageUrls())
            EXPECT_TRUE(isServedPicture(url));
        seen.insert(item.type ? "sale" : "buy request");
        if (item.isExchange) seen.insert("exchange");
        if (item.vezazAzev) seen.insert("vezazAzev");
        if (item.sold) seen.insert("sold");
        seen.insert(item.imgURL ? "photo" : "no photo");
        if (item.images && !item.images->isEmpty()) seen.insert("gallery");
        // A listing without a quantity counts as a single piece and does not show the state.
        if (item.qty.value_or(1) > 1) seen.insert("quantity");
        if (!item.location.isEmpty()) seen.insert("location");
        if (!item.shipping.isEmpty()) seen.insert("shipping");
        if (!item.allowDirectContact) seen.insert("no direct contact");
        // The listing's key is part of the label, so two listings stay two labels in the set and
        // can be counted after the loop.
        if (item.moreFromSeller) seen.insert("more from seller " + l.key.toStdString());
        if (item.author == buyer) seen.insert("buyer's own");
        if (item.author == service.account(QStringLiteral("seller")).userId)
            seen.insert("seller's own");
        if (!item.sellerLevel) seen.insert("no seller level");
        // The first listing sets both ends. For the oldest time this is necessary: an invalid time
        // orders before every valid one, so a plain minimum would stay invalid for good.
        newest = newest.isValid() ? std::max(newest, item.createdAt) : item.createdAt;
        oldest = oldest.isValid() ? std::min(oldest, item.createdAt) : item.createdAt;
    }
    EXPECT_GE(world.listings().size(), 55u);
    EXPECT_GE(categories.size(), 20);
    EXPECT_GE(sellers.size(), 10);
    // The listings must be spread over at least 300 days, so that both recent and old dates appear
    // on the cards.
    EXPECT_GE(oldest.daysTo(newest), 300);
    for (const char* state :
         {"sale", "buy request", "exchange", "vezazAzev", "sold", "photo", "no photo", "gallery",
          "quantity", "location", "shipping", "no direct contact", "buyer's own", "seller's own",
          "no seller level"})
        EXPECT_TRUE(seen.count(state)) << state;
    // Exactly two, not at least two: another listing with more from its seller makes this fail.
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                            [](const std::string& s) { return s.starts_with("more from seller"); }),
              2);

    // Lower-cased on the way in, so the data may write "Gold" or "GOLD"; the names looked up below
    // have to be in lower case.
    QSet<QString> levels;
    for (const sample::SamplePilot& pilot : world.pilots())
        if (pilot.sellerLevel) levels.insert(pilot.sellerLevel->toLower());
    for (const char* level :
         {"bronze", "silver", "gold", "platinum", "diamond", "super hero", "legendary", "god"})
        EXPECT_TRUE(levels.contains(level)) << level;

    for (const sample::SampleAuction& a : world.auctions()) {
        SCOPED_TRACE(a.key.toStdString());
        // The JSON is made for a given viewer and moment. With the buyer as viewer, the flag for
        // the leading bidder can be checked further down.
        const AuctionPublicView auction =
            AuctionPublicView::fromJson(world.auctionJson(a, buyer, clock.now()), clock);
        // Tested before the start date and left with continue, so a closed auction never reaches
        // the checks meant for running ones.
        if (a.closed) {  // ended before the start, waiting to be settled
            EXPECT_FALSE(auction.isBiddable(clock));
            seen.insert(a.sold ? "sold" : "ended");
            continue;
        }
        // Compared with the test's clock, the same one the models are given, so the outcome does
        // not depend on the real time.
        if (a.startDate > clock.now()) {  // opens for bids later
            EXPECT_EQ(auction.status, AuctionStatus::scheduled);
            EXPECT_FALSE(auction.isBiddable(clock));
            seen.insert("scheduled");
            continue;
        }
        // What gets here is neither closed nor still to come, so it must take bids.
        EXPECT_TRUE(auction.isBiddable(clock));
        EXPECT_TRUE(marketCategories.contains(auction.category));
        for (const QString& url : auction.allImageUrls()) EXPECT_TRUE(isServedPicture(url));
        const auto left = auction.timeRemaining(clock);
        // The first matching limit wins and each limit is exclusive: 4 minutes left is within five
        // minutes, exactly 5 minutes is already within the hour, and 90 minutes is within a day.
        seen.insert(left < 5min  ? "ends within five minutes"
                    : left < 1h  ? "ends within the hour"
                    : left < 24h ? "ends within a day"
                                 : "ends in days");
        seen.insert(auction.bidCount > 0 ? "bids" : "no bids");
        if (auction.extended) seen.insert("extended");
        if (auction.buyNowPrice) seen.insert("buy now");
        if (!auction.type) seen.insert("wanted");
        if (auction.isCurrentLeadingBidder) seen.insert("buyer leads");
        // An auction that does not state the flag counts as not having it.
        if (auction.vezazAzev.value_or(false)) seen.insert("vezazAzev auction");
    }
    EXPECT_GE(world.auctions().size(), 15u);
    for (const char* state :
         {"ends within five minutes", "ends within the hour", "ends within a day", "ends in days",
          "bids", "no bids", "extended", "buy now", "wanted", "buyer leads", "vezazAzev auction",
          "ended", "sold", "scheduled"})
        EXPECT_TRUE(seen.count(state)) << state;

    std::set<std::string> layouts;
    for (const sample::SampleSellerGroup& g : world.sellerGroups()) {
        const SellerGroupData group = SellerGroupData::fromJson(world.sellerGroupJson(g));
        // The count is stated in the data beside the items themselves, so the two could drift
        // apart.
        EXPECT_EQ(group.overflowCount, group.overflowItems.size());
        // A carousel needs both the type 1 and at least one overflow item; a group of type 1
        // without overflow is still drawn compact.
        layouts.insert(group.stype == 1 && !group.overflowItems.isEmpty() ? "carousel" : "compact");
        for (const SellerGroupOverflowItem& item : group.overflowItems)
            EXPECT_TRUE(item.imgURL.isEmpty() || isServedPicture(item.imgURL));
    }
    // Compared as whole sets, so both layouts must occur in the sample groups.
    EXPECT_EQ(layouts, (std::set<std::string>{"carousel", "compact"}));
}

// Starts from a deal that is complete, changes one thing per case and expects the loader to refuse
// it with a message naming the deal and what is wrong.
TEST_F(SampleTest, ReportsAFaultInTheDataFilesByDealAndField) {
    // One pilot is enough, as the deal below names the same one as buyer and as seller.
    const Json pilots{{"pilots",
                       {{{"key", "buyer"},
                         {"id", "b"},
                         {"email", "b@vornex.test"},
                         {"displayName", "B B"},
                         {"callSign", "B"},
                         {"slug", "b"},
                         {"phone", "+91"},
                         {"level", "Pro"},
                         {"type", 1},
                         {"colour", "#123456"}}}}};
    // The change is laid over the complete deal by its top-level keys: a key already there is
    // replaced, such as the seller, and a new one is added, such as the messages.
    const auto deals = [](const Json& change) {
        Json deal{{"paID", 7},
                  {"buyer", "buyer"},
                  {"seller", "buyer"},
                  {"step", 1},
                  {"createdMinutesAgo", 5},
                  {"product",
                   {{"id", "p"},
                    {"title", "T"},
                    {"price", 1},
                    {"glyph", "quad"},
                    {"colour", "#123456"}}}};
        deal.update(change);
        return Json{{"deals", Json::array({deal})}};
    };
    // In the third case the step is the text "1" instead of the number 1, which shows that the
    // loader does not convert text to a number.
    const struct {
        const char* name;
        Json change;
        const char* message;
    } cases[] = {
        {"unknown pilot", {{"seller", "ghost"}}, "deal 7: no pilot is called \"ghost\""},
        {"reply to a later message",
         {{"messages", {{{"key", "m1"}, {"from", "bot"}, {"minutesAgo", 1}, {"replyTo", "m2"}}}}},
         "deal 7: no message \"m2\""},
        {"step as text", {{"step", "1"}}, "deal 7: \"step\" must be an integer"},
    };
    // Gives the loader a folder for pictures that is removed when the test ends.
    const QTemporaryDir images;
    for (const auto& c : cases) {
        try {
            sample::SampleWorld::fromJson(pilots, deals(c.change), clock.now(), images.path());
            // Reached only if the loader took the faulty data without throwing. Another type of
            // exception is not caught here and fails the test as well.
            ADD_FAILURE() << c.name;
        } catch (const sample::SampleDataError& error) {
            // Only the end of the message is compared, so text the loader puts in front may change
            // without breaking the test.
            EXPECT_TRUE(QString::fromUtf8(error.what()).endsWith(QLatin1String(c.message)))
                << c.name << ": " << error.what();
        }
    }
}

// The same approach for listings, auctions and seller groups: complete records, one change per
// case, and an error that names the kind of item, its key and the reason.
TEST_F(SampleTest, ReportsAFaultInTheMarketFilesByItemAndField) {
    // The key also serves as id, call sign, slug and start of the email address, so two pilots
    // with different keys share none of these.
    const auto pilot = [](const char* key) {
        return Json{
            {"key", key},           {"id", key},       {"email", std::string(key) + "@vornex.test"},
            {"displayName", "P P"}, {"callSign", key}, {"slug", key},
            {"phone", "+91"},       {"level", "Pro"},  {"type", 1},
            {"colour", "#123456"}};
    };
    // Two pilots are needed: ana owns the listing and the auction, ben bids and owns the group
    // that wrongly takes in her listing.
    const Json pilots{{"pilots", {pilot("ana"), pilot("ben")}}};
    const Json listing{{"key", "l1"},     {"seller", "ana"},     {"name", "Frame"},
                       {"price", 900},    {"category", "Frame"}, {"condition", "Used"},
                       {"minutesAgo", 60}};
    const Json auction{{"key", "a1"},
                       {"seller", "ana"},
                       {"name", "Radio"},
                       {"category", "Radio"},
                       {"condition", "Used"},
                       {"startingPrice", 500},
                       {"startedMinutesAgo", 60},
                       {"endsInMinutes", 30}};
    // The record is taken by value, so a change for one case leaves the shared base as it was for
    // the next.
    const auto with = [](Json item, const Json& change) {
        item.update(change);
        return item;
    };
    // The side not under test is an empty object. For the bids, 600 is above the starting price of
    // 500, but the following 550 is below 600 and is refused. An end in 0 minutes is the moment of
    // loading itself, so it does not lie in the future.
    const struct {
        const char* name;
        Json listings;
        Json auctions;
        const char* message;
    } cases[] = {
        {"unknown seller",
         {{"listings", {with(listing, {{"seller", "ghost"}})}}},
         Json::object(),
         "listing l1: no pilot is called \"ghost\""},
        {"price neither number nor text",
         {{"listings", {with(listing, {{"price", true}})}}},
         Json::object(),
         "listing l1: \"price\" must be a number or text"},
        {"a bid below the last",
         Json::object(),
         {{"auctions",
           {with(auction, {{"bids",
                            {{{"by", "ben"}, {"amount", 600}, {"minutesAgo", 9}},
                             {{"by", "ben"}, {"amount", 550}, {"minutesAgo", 8}}}}})}}},
         "auction a1: a bid does not raise the price"},
        {"ended before the start",
         Json::object(),
         {{"auctions", {with(auction, {{"endsInMinutes", 0}})}}},
         "auction a1: \"endsInMinutes\" must be in the future"},
        {"another seller's item in a group",
         {{"listings", {listing}},
          {"sellerGroups",
           {{{"key", "g1"}, {"seller", "ben"}, {"stype", 1}, {"items", {"l1"}}, {"position", 2}}}}},
         Json::object(),
         "seller group g1: \"l1\" is another seller's"},
    };
    const QTemporaryDir images;
    for (const auto& c : cases) {
        try {
            // Deals are left empty here, so an error can only come from the pilots, the listings
            // or the auctions.
            sample::SampleWorld::fromJson(pilots, Json::object(), clock.now(), images.path(),
                                          c.listings, c.auctions);
            ADD_FAILURE() << c.name;
        } catch (const sample::SampleDataError& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).endsWith(QLatin1String(c.message)))
                << c.name << ": " << error.what();
        }
    }
}
