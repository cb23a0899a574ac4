/*
 * Checks the mapping of deals and messages to cache rows and back. Most tests build a full domain
 * object, write it through a companion mapper into the store, read the row again and map it to a
 * domain object for comparison. Others alter a stored row, or a copy of one, to see what the
 * reading side makes of missing or malformed columns. The two kinds of object differ on rewriting:
 * empty values clear a deal's columns but leave a message's stored ones in place.
 */
#include <gtest/gtest.h>

#include <functional>

#include "data/repositories/pactora_mappers.h"
#include "store/store_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

class Mappers : public StoreTest {
protected:
    // Whole seconds: the cache keeps times to the second.
    QDateTime time(int seconds) const { return clock.now().addSecs(seconds); }

    // Sets fields that survive a round trip, so the same value serves as input and as expected
    // result. Fields that do not come back are set by the test that needs them.
    PactoraGroup fullDeal() const {
        PactoraGroup g;
        g.id = "1042";
        g.paID = 1042;
        g.buyerMongoId = "b1";
        g.sellerMongoId = "s1";
        g.buyerCallSign = "HAWK";
        g.sellerCallSign = "FALCON";
        g.productMongoId = "p1";
        g.productTitle = "Quad";
        g.productPrice = 15000.5;
        g.productImageUrl = "https://cdn.test/q.jpg";
        g.step = 6;
        g.status = "active";
        g.createdAt = time(-3600);
        g.lastMessageAt = time(-60);
        g.updatedAt = time(-30);
        g.lastMessageContent = "Shipped";
        g.lastMessageSenderType = "seller";
        g.agreedPrice = 14000;
        g.agreedShipping = 250;
        g.members = {"u1", "u2"};
        g.unreadCounts = {{"u1", 0}, {"u2", 3}};
        g.closed = true;
        g.complete = true;
        g.deletionAt = time(600);
        g.returnStatus = "requested";
        g.returnStep = 1;
        g.returnReason = "Broken prop";
        g.returnTracking = "TRK1";
        g.pinnedMessageIds = {"m1"};
        return g;
    }

    // Leaves out the file name, file size, WhatsApp id and confidence. Tests add these, because
    // the last two are stored but not restored.
    PactoraMessage fullMessage() const {
        PactoraMessage m;
        m.id = "m1";
        m.paID = "1042";
        m.senderId = "b1";
        m.senderCallSign = "HAWK";
        m.senderType = "buyer";
        m.content = "Look";
        m.type = "image";
        m.mediaUrls = {"https://cdn.test/a.jpg", "https://cdn.test/b.jpg"};
        m.timestamp = time(-5);
        m.syncedToWhatsApp = true;
        m.syncedFromWhatsApp = true;
        m.status = "sent";
        m.isOptimistic = true;
        m.isEdited = true;
        m.isForwarded = true;
        m.isDeleted = true;
        m.replyTo = ReplyToSnapshot{"m0", "FALCON", "seller", "Price?", "text"};
        m.reactions = {{"👍", {"u1", "u2"}}, {"🔥", {"u2"}}};
        m.mentions = {"FALCON"};
        return m;
    }

    // The row must already be cached, since the optional is dereferenced unchecked.
    PactoraGroup cachedDeal(const QString& id = "1042") {
        return DomainGroupMapper::toDomain(*await(store->getCachedPactoraGroup(id)));
    }
    PactoraMessage cachedMessage() { return DomainMessageMapper::toDomain(rawMessage()); }
    // Takes the first row of deal 1042, so a test using it keeps a single message there. With no
    // row, at(0) throws.
    db::PactoraMessage rawMessage() { return await(store->getCachedPactoraMessages("1042")).at(0); }
    void cache(const PactoraGroup& g) {
        await(store->cachePactoraGroup(PactoraGroupMapper::toCompanion(g)));
    }
    void cache(const PactoraMessage& m) {
        await(store->cachePactoraMessage(PactoraMessageMapper::toCompanion(m, clock)));
    }
};

TEST_F(Mappers, ADealKeepsWhatTheCacheHasColumnsFor) {
    PactoraGroup deal = fullDeal();
    // These six values are lost on the way through the cache. The expected deal comes from a fresh
    // fullDeal(), which has their defaults instead.
    deal.deletionBy = {"u1"};
    deal.mutedBy = {"u2"};
    deal.returnInitiatedBy = "u1";
    deal.returnRejectReason = "No";
    deal.isExchange = true;
    deal.lastActivityAt = time(-1);
    cache(deal);

    PactoraGroup expected = fullDeal();  // read back as an ordinary, unmuted sale
    expected.fromCache = true;           // known to be one
    EXPECT_EQ(cachedDeal(), expected);
    EXPECT_EQ(count("SELECT COUNT(*) FROM pactora_groups WHERE whatsapp_group_id IS NULL"), 1);
}

TEST_F(Mappers, AMessageKeepsWhatTheCacheHasColumnsFor) {
    PactoraMessage message = fullMessage();
    message.whatsappMessageId = "wa-1";
    message.confidence = 0.9;
    message.fileName = "manual.pdf";
    message.fileSize = 48213;
    cache(message);

    const db::PactoraMessage row = rawMessage();
    EXPECT_EQ(row.whatsappMessageId, "wa-1") << "stored";
    EXPECT_EQ(row.confidence, 0.9);
    EXPECT_EQ(row.fileName, "manual.pdf");
    EXPECT_EQ(row.fileSize, 48213);
    // The stamp comes from the clock handed to toCompanion, not from the message, whose own
    // timestamp is five seconds earlier.
    EXPECT_EQ(row.cachedAt, clock.now());
    PactoraMessage expected = fullMessage();  // the WhatsApp fields are not restored
    expected.fileName = "manual.pdf";
    expected.fileSize = 48213;
    EXPECT_EQ(cachedMessage(), expected);
}

TEST_F(Mappers, ADocumentKeepsItsNameWhenItsStoredCopyArrivesWithoutOne) {
    PactoraMessage document = fullMessage();
    document.fileName = "sheet.xlsx";
    document.fileSize = 0;  // an empty file still has its size
    cache(document);
    // Same id, so this second write lands on the existing row. A missing name or size must leave
    // the column alone, or the document would lose its file details when the stored copy arrives.
    PactoraMessage stored = document;
    stored.fileName.reset();
    stored.fileSize.reset();
    stored.isOptimistic = false;
    cache(stored);
    EXPECT_EQ(cachedMessage().fileName, "sheet.xlsx");
    // Zero has to survive as a value. Code that took 0 for "no size" would return none here.
    EXPECT_EQ(cachedMessage().fileSize, 0);

    cache(fullMessage());
    // Caching a message without a file keeps sheet.xlsx in the row, as shown above, so the columns
    // have to be emptied directly to test reading NULL.
    sql("UPDATE pactora_messages SET file_name = NULL, file_size = NULL");
    EXPECT_FALSE(cachedMessage().fileName);
    EXPECT_FALSE(cachedMessage().fileSize) << "a message without a file has none";
}

TEST_F(Mappers, ReactionsComeBackInTheOrderTheyWereGiven) {
    PactoraMessage message = fullMessage();
    // The order given is not the sorted one: by code point it would be 👍, 🔥, 🙏, so a sorted
    // container anywhere on the way would change the result. 🔥 has no users and must still keep
    // its entry.
    message.reactions = {{"🙏", {"u3"}}, {"👍", {"u1", "u2"}}, {"🔥", {}}};
    cache(message);
    EXPECT_EQ(rawMessage().reactionsJson, R"({"🙏":["u3"],"👍":["u1","u2"],"🔥":[]})");
    const PactoraMessage::Reactions read = cachedMessage().reactions;
    // The emoji are listed separately so that the check of their order does not depend on how
    // Reactions compares.
    QStringList emoji;
    for (const auto& [e, users] : read) emoji << e;
    EXPECT_EQ(emoji, (QStringList{"🙏", "👍", "🔥"}));
    EXPECT_EQ(read, message.reactions);
}

TEST_F(Mappers, EmptiesAndNonesAreStoredAsTheCacheExpects) {
    PactoraGroup bare = fullDeal();
    bare.productImageUrl.clear();
    bare.lastMessageContent.reset();
    bare.agreedPrice.reset();
    bare.members.clear();
    bare.unreadCounts.clear();
    bare.pinnedMessageIds.clear();
    cache(fullDeal());
    // An unmistakable old stamp: if writing the deal again renewed cached_at, the query below
    // would not find 1000.
    sql("UPDATE pactora_groups SET cached_at = 1000");
    cache(bare);

    // Two forms of empty are in use. Members and unread counts become '[]' and '{}', while the
    // image, last message, price and pins become NULL. All of them replace values written by the
    // full deal just before.
    EXPECT_EQ(count("SELECT COUNT(*) FROM pactora_groups WHERE product_image_url IS NULL AND "
                    "last_message_content IS NULL AND agreed_price IS NULL AND members_json = '[]' "
                    "AND unread_counts_json = '{}' AND pinned_message_ids_json IS NULL AND "
                    "cached_at = 1000"),
              1);
    bare.fromCache = true;
    // The NULL image comes back as an empty string and the NULL pins as an empty list, so the bare
    // deal is equal to what was written.
    EXPECT_EQ(cachedDeal(), bare);

    PactoraMessage plain = fullMessage();
    cache(plain);
    // A message is merged rather than replaced: empty lists, an empty map or a missing reply leave
    // the stored columns as they are, while the content is overwritten.
    plain.reactions.clear();
    plain.mediaUrls.clear();
    plain.mentions.clear();
    plain.replyTo.reset();
    plain.content = "Edited";
    cache(plain);
    const PactoraMessage kept = cachedMessage();
    EXPECT_EQ(kept.content, "Edited");
    EXPECT_EQ(kept.reactions, fullMessage().reactions) << "an empty map leaves the stored one";
    EXPECT_EQ(kept.mediaUrls, fullMessage().mediaUrls);
    EXPECT_EQ(kept.mentions, fullMessage().mentions);
    EXPECT_EQ(kept.replyTo, fullMessage().replyTo);
}

TEST_F(Mappers, UnreadableDealColumnsReadAsEmpty) {
    // The lambda runs at once, so the deal is cached and read back in a single step and the row
    // can be const.
    const db::PactoraGroup stored = *[&] {
        cache(fullDeal());
        return await(store->getCachedPactoraGroup("1042"));
    }();
    // A column is kept or dropped as a whole. The members ["u1",2] give an empty list, not just
    // u1, and {"u1":2,"u2":"3"} loses the valid count of u1 as well. A missing last message time
    // is the exception to reading as empty: it falls back to the creation time.
    const struct {
        const char* name;
        std::function<void(db::PactoraGroup&)> change;
        std::function<bool(const PactoraGroup&)> holds;
    } cases[] = {
        {"members not JSON", [](auto& r) { r.membersJson = "not json"; },
         [](const auto& g) { return g.members.isEmpty(); }},
        {"members an object", [](auto& r) { r.membersJson = R"({"u1":1})"; },
         [](const auto& g) { return g.members.isEmpty(); }},
        {"a member not text", [](auto& r) { r.membersJson = R"(["u1",2])"; },
         [](const auto& g) { return g.members.isEmpty(); }},
        {"members empty text", [](auto& r) { r.membersJson = ""; },
         [](const auto& g) { return g.members.isEmpty(); }},
        {"an unread count as text", [](auto& r) { r.unreadCountsJson = R"({"u1":2,"u2":"3"})"; },
         [](const auto& g) { return g.unreadCounts.empty(); }},
        {"an unread count as real", [](auto& r) { r.unreadCountsJson = R"({"u1":2.5})"; },
         [](const auto& g) { return g.unreadCounts.empty(); }},
        {"unread counts a list", [](auto& r) { r.unreadCountsJson = "[1]"; },
         [](const auto& g) { return g.unreadCounts.empty(); }},
        {"pins NULL", [](auto& r) { r.pinnedMessageIdsJson.reset(); },
         [](const auto& g) { return g.pinnedMessageIds.isEmpty(); }},
        {"pins empty text", [](auto& r) { r.pinnedMessageIdsJson = ""; },
         [](const auto& g) { return g.pinnedMessageIds.isEmpty(); }},
        {"pins not JSON", [](auto& r) { r.pinnedMessageIdsJson = "[m1"; },
         [](const auto& g) { return g.pinnedMessageIds.isEmpty(); }},
        {"no image", [](auto& r) { r.productImageUrl.reset(); },
         [](const auto& g) { return g.productImageUrl == ""; }},
        {"no last message time", [](auto& r) { r.lastMessageAt.reset(); },
         [](const auto& g) { return g.lastMessageAt == g.createdAt; }},
    };
    for (const auto& c : cases) {
        // Each case changes a fresh copy, so damage to one column cannot carry over to the next
        // case.
        db::PactoraGroup row = stored;
        c.change(row);
        EXPECT_TRUE(c.holds(DomainGroupMapper::toDomain(row))) << c.name;
    }

    db::PactoraGroup row = stored;
    // The deal number has no fallback. "PA-1042" is not a number, so mapping the row throws
    // instead of returning a deal with a made-up number.
    row.paID = "PA-1042";
    EXPECT_THROW(DomainGroupMapper::toDomain(row), CacheRowError);
}

TEST_F(Mappers, UnreadableMessageColumnsReadAsEmpty) {
    cache(fullMessage());
    const db::PactoraMessage stored = rawMessage();
    // The same rule holds for messages. In {"👍":["u1"],"🔥":[2]} the bad 🔥 list also drops the
    // valid 👍 entry, and a reply whose messageId is a number is no reply at all. No message column
    // here makes the mapping throw.
    const struct {
        const char* name;
        std::function<void(db::PactoraMessage&)> change;
        std::function<bool(const PactoraMessage&)> holds;
    } cases[] = {
        {"media not JSON", [](auto& r) { r.mediaUrlsJson = "a.jpg"; },
         [](const auto& m) { return m.mediaUrls.isEmpty(); }},
        {"media not texts", [](auto& r) { r.mediaUrlsJson = "[1]"; },
         [](const auto& m) { return m.mediaUrls.isEmpty(); }},
        {"reply a list", [](auto& r) { r.replyToJson = "[1]"; },
         [](const auto& m) { return !m.replyTo; }},
        {"reply with a number", [](auto& r) { r.replyToJson = R"({"messageId":5})"; },
         [](const auto& m) { return !m.replyTo; }},
        {"reactions not lists", [](auto& r) { r.reactionsJson = R"({"👍":"u1"})"; },
         [](const auto& m) { return m.reactions.empty(); }},
        {"a reaction not text", [](auto& r) { r.reactionsJson = R"({"👍":["u1"],"🔥":[2]})"; },
         [](const auto& m) { return m.reactions.empty(); }},
        {"mentions an object", [](auto& r) { r.mentionsJson = R"({"a":1})"; },
         [](const auto& m) { return m.mentions.isEmpty(); }},
        {"mentions NULL", [](auto& r) { r.mentionsJson.reset(); },
         [](const auto& m) { return m.mentions.isEmpty(); }},
    };
    for (const auto& c : cases) {
        db::PactoraMessage row = stored;
        c.change(row);
        EXPECT_TRUE(c.holds(DomainMessageMapper::toDomain(row))) << c.name;
    }
}

}  // namespace
