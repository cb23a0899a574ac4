/*
 * Tests how the repository sends messages: a row is first cached as optimistic, then the message
 * is posted, and the row's status follows the outcome. A text message that fails once its row is
 * shown goes to the retry queue under the row's id, unless the service turns out to have stored
 * it; a failed media message is not queued. Replies are scripted before a send and can be held to
 * inspect the state in between. Moving the clock makes queued retries fall due.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <functional>

#include "deal_data_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

class Sending : public DealDataTest {
protected:
    void SetUp() override {
        DealDataTest::SetUp();
        dealDocument();
    }
};

TEST_F(Sending, ATextMessageShowsAtOnceAndIsSentUnderTheIdItWasGiven) {
    const struct {
        std::optional<QString> callSign;
        QString expectedCallSign;
    } cases[] = {{"HAWK", "HAWK"}, {std::nullopt, "Unknown"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedCallSign.toStdString());
        sql("DELETE FROM pactora_messages");
        signInAs(buyer, c.callSign);
        // The held reply stops the send between its post and the answer, so the row can be seen as
        // sending.
        answerSync({FakeReply::json(200, {{"ok", true}}).held()});
        // Posts pile up over the cases while the rows are cleared, so posts are counted from here
        // and rows from zero.
        const qsizetype before = syncRequests().size();

        QCoro::Task<> sending = repository->sendMessage("Hello", "1042");
        ASSERT_TRUE(backend.waitForRequests(int(before) + 1));
        auto shown = rows();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].status, "sending");
        EXPECT_TRUE(shown[0].isOptimistic);

        backend.release();
        await(std::move(sending));
        const auto sent = rows();
        ASSERT_EQ(sent.size(), 1u);
        const db::PactoraMessage& row = sent[0];
        EXPECT_EQ(row.status, "sent");
        EXPECT_FALSE(row.isOptimistic);
        EXPECT_EQ(row.senderId, buyer);
        EXPECT_EQ(row.senderType, "buyer");
        EXPECT_EQ(row.senderCallSign, c.expectedCallSign);
        EXPECT_EQ(row.content, "Hello");
        EXPECT_EQ(row.type, "text");
        EXPECT_EQ(row.timestamp, clock.now());

        const RecordedRequest request = syncRequests().last();
        EXPECT_EQ(request.header("Authorization"), "Bearer firebase-id-token");
        // The deal number goes out as a JSON number, the messageId is the cached row's id, and
        // absent fields are sent as null, not left out.
        EXPECT_EQ(request.json(), (Json{{"paID", 1042},
                                        {"messageId", toStd(row.id)},
                                        {"content", "Hello"},
                                        {"type", "text"},
                                        {"mediaUrls", nullptr},
                                        {"replyTo", nullptr},
                                        {"mentions", nullptr}}));
    }
    EXPECT_EQ(syncRequests().size(), 2);
    EXPECT_EQ(firestore.commits, 0) << "a send writes no document";
    EXPECT_TRUE(log.lines.filter("Queued operation").isEmpty());
}

TEST_F(Sending, ARetrySendsWhatTheFirstAttemptSent) {
    signInAs(buyer);
    answerSync({FakeReply::json(500, {}), FakeReply::json(200, {})});
    const ReplyToSnapshot quoted{"m0", "FALCON", "seller", "Is it new?", "text"};
    EXPECT_EQ(failureOf(repository->sendMessage("Yes", "1042",
                                                {.mediaUrls = QStringList{"https://cdn.test/a.pdf"},
                                                 .mentions = QStringList{"FALCON"},
                                                 .replyToMessageId = "m0",
                                                 .replyToSnapshot = quoted})),
              "Message persist failed");
    const QString id = rows().at(0).id;

    // The first resend is due within 1001 ms and takes the 200. The 0 in the log counts failed
    // resends; the original send is not among them.
    advanceUntilLogged(1001ms, "Operation " + id + " succeeded after 0 retries");
    const auto requests = syncRequests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].json(), requests[0].json());
    EXPECT_EQ(requests[0].json(), (Json{{"paID", 1042},
                                        {"messageId", toStd(id)},
                                        {"content", "Yes"},
                                        {"type", "file"},
                                        {"mediaUrls", Json::array({"https://cdn.test/a.pdf"})},
                                        {"replyTo", "m0"},
                                        {"mentions", Json::array({"FALCON"})}}));
    const auto sent = rows();
    ASSERT_EQ(sent.size(), 1u) << "one row for the deal in all";
    EXPECT_EQ(sent[0].id, id);
    EXPECT_EQ(sent[0].status, "sent");
    EXPECT_FALSE(sent[0].isOptimistic);
    // The post names the quoted message by id only. The snapshot lives in the row and must survive
    // both the failure and the resend.
    EXPECT_EQ(DomainMessageMapper::toDomain(sent[0]).replyTo, quoted);
}

TEST_F(Sending, TheQueueGivesUpAfterThreeFailingResends) {
    signInAs(buyer);
    answerSync({FakeReply::json(500, {})});
    EXPECT_EQ(failureOf(repository->sendMessage("Hello", "1042")), "Message persist failed");
    const QString id = rows().at(0).id;

    // The waits double, to just over 1, 2 and 4 seconds. Each step lets one resend run and fail,
    // and the third failure ends the operation.
    advanceUntilLogged(1001ms, "Operation " + id + " failed (attempt 1)");
    advanceUntilLogged(2001ms, "Operation " + id + " failed (attempt 2)");
    advanceUntilLogged(4001ms, "Operation " + id + " failed after 3 retries, giving up");
    // Another minute would let a fourth resend show itself. One original post and three resends
    // make the four expected below.
    clock.advance(60s);
    QCoreApplication::processEvents();

    EXPECT_EQ(syncRequests().size(), 4);
    EXPECT_EQ(log.lines.count("Queued operation " + id + " (retry 0/3)"), 1)
        << "a re-send queues nothing more";
    const auto failed = rows();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].status, "failed");
    EXPECT_TRUE(failed[0].isOptimistic);
}

TEST_F(Sending, AManualRetryTakesThePlaceOfTheQueuedOne) {
    signInAs(buyer);
    answerSync({FakeReply::json(500, {}), FakeReply::json(200, {})});
    EXPECT_EQ(failureOf(repository->sendMessage("Hello", "1042")), "Message persist failed");
    const db::PactoraMessage failed = rows().at(0);
    ASSERT_EQ(failed.status, "failed");

    // The thirty seconds set the retry apart from the first attempt, so the timestamp check at the
    // end can tell that the row was stamped anew.
    const QDateTime retriedAt = clock.now().addSecs(30);
    clock.setNow(retriedAt);  // before the queued retry falls due
    await(repository->retryFailedMessage(DomainMessageMapper::toDomain(failed)));
    // Passes the time at which the queued retry would have run. With the total still at two posts,
    // the manual retry must have taken it off the queue.
    clock.advance(60s);
    QCoreApplication::processEvents();

    EXPECT_EQ(syncRequests().size(), 2) << "exactly one more send";
    EXPECT_TRUE(log.lines.filter("Retrying operation").isEmpty());
    EXPECT_EQ(syncRequests()[1].json()["messageId"], toStd(failed.id));
    const auto sent = rows();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].status, "sent");
    EXPECT_EQ(sent[0].timestamp, retriedAt) << "stamped at the retry";
}

// The retry queue lives in memory: a message whose process ended before the
// answer reads "failed" in the next one, and is sent again only when the user
// asks.
TEST_F(Sending, AMessageLeftOnItsWayByAnEndedProcessReadsFailedAndWaitsForTheUser) {
    signInAs(buyer);
    const struct {
        const char* id;
        const char* status;
        bool optimistic;
        const char* next;  // its status in the next process
    } cases[] = {
        {"m-sending", "sending", true, "failed"},
        {"m-uploading", "uploading", true, "failed"},
        {"m-failed", "failed", true, "failed"},
        {"m-sent", "sent", false, "sent"},
    };
    // The rows go straight into the cache, so the retry queue knows nothing of them, just as after
    // a restart.
    for (const auto& c : cases) {
        auto row = dealMessage(c.id, "1042", "Hello", clock.now());
        row.status = QString::fromLatin1(c.status);
        row.isOptimistic = c.optimistic;
        await(store->cachePactoraMessage(row));
    }

    // The repository refers to the store, so it has to go first. The store is closed before
    // another opens on the same path, and the database is initialized before the next repository
    // is built, which then works on the rows left behind.
    repository.reset();
    await(store->close());
    store = std::make_unique<AppDatabase>(AppDatabase::Location{path(), dir()}, clock);
    DatabaseService database([this]() -> AppDatabase& { return *store; }, clock);
    await(database.initialize());
    repository = std::make_unique<PactoraRepository>(
        PactoraRepository::Collaborators{firestore, auth, *store, *api, retryQueue, clock});

    // Reads the rows afresh on each call and throws when one is gone, so a lost row cannot pass
    // for an unchanged one.
    const auto row = [&](const QString& id) {
        for (const db::PactoraMessage& m : rows())
            if (m.id == id) return m;
        throw std::runtime_error("no row " + id.toStdString());
    };
    for (const auto& c : cases) EXPECT_EQ(row(c.id).status, QString::fromLatin1(c.next)) << c.id;
    // A minute exceeds the queue's three waits together, about seven seconds, so an automatic
    // resend would have been posted by now.
    clock.advance(60s);
    EXPECT_TRUE(syncRequests().isEmpty()) << "nothing is sent without the user";

    answerSync({FakeReply::json(200, {})});
    await(repository->retryFailedMessage(DomainMessageMapper::toDomain(row("m-sending"))));
    ASSERT_EQ(syncRequests().size(), 1);
    EXPECT_EQ(syncRequests()[0].json()["messageId"], "m-sending");
    EXPECT_EQ(syncRequests()[0].json()["content"], "Hello");
    EXPECT_EQ(row("m-sending").status, "sent");
}

TEST_F(Sending, AFailedSendLeavesItsRowFailedAndQueuesOneRetry) {
    // One way for a send to fail. rowsLeft and posts tell how far it got: 0 and 0 is before the
    // message is shown, 1 and 0 is after that but before the post, and 1 and 1 is after the
    // backend has answered.
    struct Case {
        const char* name;
        std::function<void()> setUp;
        QString paID;
        QString failure;
        int rowsLeft;
        int posts;
    };
    const Case cases[] = {
        {"no backend user", [&] { signInAs(""); }, "1042", "No user", 0, 0},
        {"no ID token",
         [&] {
             // Clearing the token after signing in leaves a user without one. The next case signs
             // in again, and its post needs the token back.
             signInAs(buyer);
             auth.idToken.token.clear();
         },
         "1042", "No Firebase token for message send", 1, 0},
        {"refused by the backend",
         [&] {
             signInAs(buyer);
             answerSync({FakeReply::json(500, {{"error", "boom"}})});
         },
         "1042", "Message persist failed", 1, 1},
        {"deal number not a number", [&] { signInAs(buyer); }, "PA-1", "Invalid deal number: PA-1",
         1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        const QString paID = c.paID;
        const qsizetype posts = syncRequests().size();
        // The log runs on over the cases, so only the lines this send adds are searched.
        const qsizetype lines = log.lines.size();

        EXPECT_EQ(failureOf(repository->sendMessage("Hello", paID)), c.failure);
        const auto left = rows(paID);
        ASSERT_EQ(left.size(), size_t(c.rowsLeft));
        EXPECT_EQ(syncRequests().size() - posts, c.posts);
        const QStringList logged = log.lines.mid(lines);
        // A row that is left must be failed, still optimistic and queued exactly once, even for
        // PA-1, which is refused only after its row is cached.
        if (c.rowsLeft) {
            EXPECT_EQ(left[0].status, "failed");
            EXPECT_TRUE(left[0].isOptimistic);
            EXPECT_EQ(logged.count("Queued operation " + left[0].id + " (retry 0/3)"), 1);
            // Takes the retry off the shared queue, so that it cannot add a post to a later case.
            retryQueue.cancelOperation(left[0].id);
        } else {
            EXPECT_TRUE(logged.filter("Queued operation").isEmpty());
        }
        sql("DELETE FROM pactora_messages");
    }
}

TEST_F(Sending, ASendTheBackendStoredIsASuccessWhateverTheCacheDoes) {
    signInAs(buyer);
    answerSync({FakeReply::json(200, {})});
    // Without the table, neither the optimistic row nor its change to sent can be stored. The
    // message must still be posted, and as the backend accepts it, the cache error is logged and
    // not thrown.
    sql("DROP TABLE pactora_messages");

    await(repository->sendMessage("Hello", "1042"));

    EXPECT_EQ(syncRequests().size(), 1);
    EXPECT_TRUE(log.lines.filter("Queued operation").isEmpty());
    EXPECT_FALSE(log.lines
                     .filter(QRegularExpression("^Could not mark message \\w+ sent in the cache: "
                                                "pactora_messages table does not exist"))
                     .isEmpty());
}

// The live listener can bring the service's own copy of a message before the
// reply to its send, which then fails (too late, or lost): the service took
// the message, so it is neither shown failed nor sent again.
TEST_F(Sending, AMessageTheServiceStoredIsNeverShownFailed) {
    signInAs(buyer);
    const FakeReply failures[] = {FakeReply::json(500, {{"error", "boom"}}), FakeReply::drop()};
    for (const FakeReply& failure : failures) {
        sql("DELETE FROM pactora_messages");
        answerSync({FakeReply(failure).held()});
        const qsizetype before = syncRequests().size();
        QCoro::Task<> sending = repository->sendMessage("Hello", "1042");
        ASSERT_TRUE(backend.waitForRequests(int(before) + 1));
        ASSERT_EQ(rows().size(), 1u);
        const QString id = rows()[0].id;
        // Plays the live listener storing the service's copy while the reply is held. When the
        // failure arrives, the send finds a row that is already sent and no longer optimistic.
        sql("UPDATE pactora_messages SET is_optimistic = 0, status = 'sent' WHERE id = '" + id +
            "'");

        backend.release();
        // The empty text stands for no failure: the error is not passed on, because the cached row
        // shows that the service has the message.
        EXPECT_EQ(failureOf(std::move(sending)), "");
        const auto shown = rows();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].status, "sent");
        EXPECT_FALSE(shown[0].isOptimistic);
        EXPECT_FALSE(queued(id));
    }
}

// Media goes in two steps: the first call shows a row with the local paths and returns its id, and
// the second takes that id with the uploaded addresses and posts the message.
TEST_F(Sending, AMediaMessageShowsItsLocalFilesUntilFinished) {
    signInAs(buyer);
    const QString local = dir() + "/a.jpg";
    const QString id = await(repository->createOptimisticMediaMessage({local}, "1042"));

    auto shown = rows();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].id, id);
    EXPECT_EQ(shown[0].status, "uploading");
    EXPECT_EQ(shown[0].type, "image");
    EXPECT_TRUE(shown[0].isOptimistic);
    EXPECT_EQ(DomainMessageMapper::toDomain(shown[0]).mediaUrls, QStringList{local});
    EXPECT_EQ(syncRequests().size(), 0) << "nothing is sent before the upload";

    // The type is worked out again from the uploaded address: a.jpg made the row an image, and
    // clip.MOV makes it a video, as letter case and the query do not count.
    const QString uploaded = "file://" + dir() + "/pactora/1042/clip.MOV?x=1";
    answerSync({FakeReply::json(200, {})});
    await(repository->finalizeOptimisticMediaMessage(id, "1042", {uploaded}, "Look"));

    const db::PactoraMessage sent = rows().at(0);
    EXPECT_EQ(sent.status, "sent");
    EXPECT_EQ(sent.type, "video");
    EXPECT_FALSE(sent.isOptimistic);
    EXPECT_EQ(DomainMessageMapper::toDomain(sent).mediaUrls, QStringList{uploaded});
    EXPECT_EQ(syncRequests().at(0).json(), (Json{{"paID", 1042},
                                                 {"messageId", toStd(id)},
                                                 {"content", "Look"},
                                                 {"type", "video"},
                                                 {"mediaUrls", Json::array({toStd(uploaded)})},
                                                 {"replyTo", nullptr},
                                                 {"mentions", nullptr}}));
}

TEST_F(Sending, AFailedMediaMessageIsMarkedAndNeverQueued) {
    signInAs(buyer);
    const QString uploaded = "file://" + dir() + "/pactora/1042/a.jpg";

    const QString refused = await(repository->createOptimisticMediaMessage({"/tmp/a.jpg"}, "1042"));
    answerSync({FakeReply::json(500, {})});
    EXPECT_EQ(failureOf(repository->finalizeOptimisticMediaMessage(refused, "1042", {uploaded})),
              "Media message persist failed");

    const QString noToken = await(repository->createOptimisticMediaMessage({"/tmp/b.jpg"}, "1042"));
    // The token stays cleared from here on, yet the row for c.jpg is still created: showing a
    // media message needs a user but no token.
    auth.idToken.token.clear();
    EXPECT_EQ(failureOf(repository->finalizeOptimisticMediaMessage(noToken, "1042", {uploaded})),
              "No Firebase token for media send");

    const QString noUser = await(repository->createOptimisticMediaMessage({"/tmp/c.jpg"}, "1042"));
    signInAs("");
    EXPECT_EQ(failureOf(repository->finalizeOptimisticMediaMessage(noUser, "1042", {uploaded})),
              "No user");
    EXPECT_EQ(failureOf(repository->createOptimisticMediaMessage({"/tmp/d.jpg"}, "1042")),
              "No user");

    std::map<QString, std::pair<QString, bool>> states;
    for (const auto& row : rows()) states[row.id] = {row.status, row.isOptimistic};
    // The states show how far each finalize got. The refused message is failed and no longer
    // optimistic; the one without a token is failed but still optimistic; the one without a user
    // was not touched and still reads uploading. d.jpg has no row, since creating one needs a user
    // too.
    EXPECT_EQ(states, (std::map<QString, std::pair<QString, bool>>{
                          {refused, {"failed", false}},
                          {noToken, {"failed", true}},
                          {noUser, {"uploading", true}},
                      }));
    EXPECT_EQ(syncRequests().size(), 1);
    EXPECT_TRUE(log.lines.filter("Queued operation").isEmpty());
}

TEST_F(Sending, TheMessageTypeComesFromTheFirstUrlsEnding) {
    // A type that is given and not empty wins, and no media means text. Otherwise the first URL's
    // path decides, so the .jpg in the query of clip.MP4 is ignored, and an unknown ending gives
    // image. The URLs with an open bracket are invalid and are judged by their raw text: a.Mov
    // still ends like a video, but a.mp4?x=1 ends in x=1 and falls back to image.
    const struct {
        std::optional<QStringList> mediaUrls;
        std::optional<QString> type;
        QString expected;
    } cases[] = {
        {std::nullopt, std::nullopt, "text"},
        {QStringList{}, std::nullopt, "text"},
        {QStringList{}, "", "text"},
        {QStringList{"https://cdn.test/clip.MP4?token=a.jpg"}, std::nullopt, "video"},
        {QStringList{"https://cdn.test/photo"}, std::nullopt, "image"},
        {QStringList{"https://cdn.test/a.jpg"}, "file", "file"},
        {QStringList{"/tmp/a.png", "/tmp/b.mp4"}, std::nullopt, "image"},
        {QStringList{"https://cdn.test/a.pdf?x=.mp4"}, std::nullopt, "file"},
        {QStringList{"http://[bad/a.Mov"}, std::nullopt, "video"},
        {QStringList{"http://[bad/a.mp4?x=1"}, std::nullopt, "image"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(inferPactoraMessageType(c.mediaUrls, c.type), c.expected)
            << (c.mediaUrls ? c.mediaUrls->join(' ').toStdString() : "none");

    // Each ending is tried in lower case as a file URL and in upper case as a plain path, so
    // neither the case nor the form may change the result.
    const std::pair<QStringList, QString> endings[] = {
        {{".mp4", ".mov", ".avi", ".webm", ".mkv"}, "video"},
        {{".mp3", ".m4a", ".aac", ".ogg", ".wav"}, "audio"},
        {{".pdf", ".doc", ".docx", ".zip", ".txt", ".xls", ".xlsx", ".ppt", ".pptx", ".csv"},
         "file"},
        {{".jpg", ".jpeg", ".png", ".heic", ".gif"}, "image"},
    };
    for (const auto& [suffixes, expected] : endings) {
        for (const QString& suffix : suffixes) {
            EXPECT_EQ(inferPactoraMessageType(QStringList{"file:///tmp/x" + suffix}), expected)
                << suffix.toStdString();
            EXPECT_EQ(inferPactoraMessageType(QStringList{"/tmp/X" + suffix.toUpper()}), expected)
                << suffix.toUpper().toStdString();
        }
    }
}

}  // namespace

TEST_F(Sending, AFailureAfterTheMessageIsShownNamesIt) {
    // Returns the exception that carries a message id. Success and any other AppException both
    // give nullopt, so an empty result says only that no message was named.
    const auto failure = [&](QCoro::Task<> task) -> std::optional<MessageSendException> {
        try {
            await(std::move(task));
        } catch (const MessageSendException& e) {
            return e;
        } catch (const AppException&) {
        }
        return std::nullopt;
    };
    signInAs(buyer);
    answerSync({FakeReply::json(500, {})});
    const auto refused = failure(repository->sendMessage("Hello", "1042"));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->messageId(), rows().at(0).id);
    EXPECT_EQ(refused->toString(), "Exception: Message persist failed");
    retryQueue.cancelOperation(refused->messageId());

    signInAs("");  // nothing is shown without a user
    EXPECT_FALSE(failure(repository->sendMessage("Hello", "1042")));
}

TEST_F(Sending, ADeletedFailedMessageLosesItsRetryAndGoesWhenTheServiceDoesNotKnowIt) {
    // sendsAfter is 0 where the deletion also took the queued retry away, and 1 where the failed
    // call left it in place to send the message after all.
    const struct {
        const char* name;
        bool answered;  // the service reports it not deleted; otherwise the call fails
        QString failure;
        bool rowLeft;
        int sendsAfter;  // at the queued retry's time
    } cases[] = {
        {"unknown to the service", true, "", false, 0},
        {"the call fails", false, "Failed to delete messages", true, 1},
    };
    signInAs(buyer);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql("DELETE FROM pactora_messages");
        // The 500 makes the message fail and queues its retry; the 200 is for that retry, which
        // runs only in the second case.
        answerSync({FakeReply::json(500, {}), FakeReply::json(200, {})});
        EXPECT_EQ(failureOf(repository->sendMessage("Hello", "1042")), "Message persist failed");
        const PactoraMessage failed = DomainMessageMapper::toDomain(rows().at(0));
        ASSERT_EQ(failed.status, "failed");
        // The service lists the id as skipped, not as deleted. The repository still removes the
        // failed row and reports the id as deleted, since the service has no copy to keep.
        backend.on("POST", "api/v7/pactora/chat/delete-batch",
                   {c.answered ? FakeReply::json(200, {{"deletedIds", Json::array()},
                                                       {"skippedIds", {toStd(failed.id)}}})
                               : FakeReply::json(500, {})});
        const qsizetype sends = syncRequests().size();

        QStringList deleted;
        QString failure;
        // When the call fails, the exception must leave deleted empty; its text is kept for
        // comparison with the case's failure.
        try {
            deleted = await(repository->batchDeleteMessages({failed}, "1042"));
        } catch (const AppException& e) {
            failure = e.message();
        }
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(deleted, c.answered ? QStringList{failed.id} : QStringList());
        const auto left = rows();
        ASSERT_EQ(left.size(), c.rowLeft ? 1u : 0u);
        if (c.rowLeft) EXPECT_EQ(left[0].status, "failed");

        if (c.sendsAfter) {
            // The retry runs at its usual time after the failed deletion. In the other case a
            // whole minute passes and no post may follow.
            advanceUntilLogged(1001ms, "Operation " + failed.id + " succeeded after 0 retries");
        } else {
            clock.advance(60s);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(syncRequests().size() - sends, c.sendsAfter);
    }
}
