#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <QUrl>
#include <set>

#include "data/models/pactora_group.h"
#include "data/models/pactora_message.h"
#include "data/models/user_model.h"
#include "sample/sample_backend.h"
#include "sample/sample_fixture.h"
#include "sample/sample_world.h"

using namespace vornex;
using namespace vornex::test;

namespace {

// A picture the app can load: one the service answers, on its own address.
class WorldTest : public SampleTest {
protected:
    bool isServedPicture(const QString& url) {
        if (!url.startsWith(service.baseUrl() + sample::SampleBackend::picturesPath)) return false;
        const platform::HttpResponse reply = await(http.send({"GET", QUrl(url)}));
        return reply.status == 200 && !QImage::fromData(reply.body).isNull();
    }
};

}  // namespace

// Every document reads through the app's own readers, every reference inside
// the world holds, and the world shows each state the deals tab and the deal
// chat have to draw.
TEST_F(WorldTest, SeedsAWorldTheAppsReadersTakeWhole) {
    std::set<std::string> seen;
    std::set<qint64> saleSteps, exchangeSteps;
    const auto deals = collection(QStringLiteral("pactora_groups"));
    EXPECT_GE(deals.size(), 12u);
    for (const firestore::DocumentSnapshot& snapshot : deals) {
        const PactoraGroup deal = PactoraGroup::fromFirestore(snapshot, clock);
        SCOPED_TRACE(deal.id.toStdString());
        EXPECT_EQ(deal.id, QString::number(deal.paID));
        EXPECT_EQ(deal.members, (QStringList{deal.buyerMongoId, deal.sellerMongoId}));
        EXPECT_FALSE(deal.buyerCallSign.isEmpty() || deal.sellerCallSign.isEmpty());
        EXPECT_TRUE(isServedPicture(deal.productImageUrl));
        (deal.isExchange ? exchangeSteps : saleSteps).insert(deal.step);

        QStringList ids;
        QDateTime newest;
        for (const auto& document : collection(snapshot.path + QStringLiteral("/messages"))) {
            const PactoraMessage m = PactoraMessage::fromFirestore(document, clock);
            EXPECT_EQ(m.paID, deal.id);
            if (m.replyTo) {
                EXPECT_TRUE(ids.contains(m.replyTo->messageId)) << m.id.toStdString();
                EXPECT_FALSE(m.replyTo->contentPreview.isEmpty());
                seen.insert("reply");
            }
            for (const QString& url : m.mediaUrls) EXPECT_TRUE(isServedPicture(url));
            if (m.type == QLatin1String("image")) seen.insert("image");
            if (!m.reactions.empty()) seen.insert("reaction");
            if (!m.mentions.isEmpty()) seen.insert("mention");
            if (m.isEdited) seen.insert("edited");
            ids << m.id;
            newest = std::max(newest, m.timestamp);
        }
        EXPECT_EQ(deal.lastMessageAt, newest);
        for (const QString& pinned : deal.pinnedMessageIds) {
            EXPECT_TRUE(ids.contains(pinned));
            seen.insert("pinned");
        }
        for (const auto& receipt : collection(snapshot.path + QStringLiteral("/readReceipts"))) {
            const firestore::Value* read = receipt.field(QStringLiteral("lastReadMessageId"));
            EXPECT_TRUE(deal.members.contains(receipt.id));
            EXPECT_TRUE(read && read->get<QString>() && ids.contains(*read->get<QString>()));
            seen.insert("read receipt");
        }

        if (deal.closed) seen.insert(deal.complete ? "completed" : "cancelled");
        if (!deal.closed) seen.insert("open");
        if (deal.agreedPrice) seen.insert("agreed price");
        if (deal.hasAnyReturn()) seen.insert("return " + deal.returnStatus->toStdString());
        if (!deal.deletionBy.isEmpty() && deal.deletionAt) seen.insert("pending deletion");
        if (!deal.mutedBy.isEmpty()) seen.insert("muted");
        for (const auto& [user, count] : deal.unreadCounts)
            if (count > 0) seen.insert("unread");
    }
    for (const char* state :
         {"reply", "image", "reaction", "mention", "edited", "pinned", "read receipt", "completed",
          "cancelled", "open", "agreed price", "return pending_approval", "return in_progress",
          "pending deletion", "muted", "unread"})
        EXPECT_TRUE(seen.count(state)) << state;
    EXPECT_GE(saleSteps.size(), 7u);
    EXPECT_GE(exchangeSteps.size(), 3u);

    std::set<bool> presence;
    for (const sample::SampleAccount& account : service.accounts()) {
        const auto profile = document(QStringLiteral("users/") + account.userId);
        const UserModel user = UserModel::fromFirestore(profile.data, profile.id, clock);
        EXPECT_EQ(user.callSign, account.callSign);
        EXPECT_EQ(user.mongoUserId, account.userId);
        EXPECT_TRUE(isServedPicture(user.photoUrl.value_or(QString())));
        EXPECT_EQ(user.lastSeen.has_value(), !user.isOnline);
        presence.insert(user.isOnline);
    }
    EXPECT_EQ(presence.size(), 2u) << "online and offline pilots";
}

TEST_F(SampleTest, ReportsAFaultInTheDataFilesByDealAndField) {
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
    const QTemporaryDir images;
    for (const auto& c : cases) {
        try {
            sample::SampleWorld::fromJson(pilots, deals(c.change), clock.now(), images.path());
            ADD_FAILURE() << c.name;
        } catch (const sample::SampleDataError& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).endsWith(QLatin1String(c.message)))
                << c.name << ": " << error.what();
        }
    }
}
