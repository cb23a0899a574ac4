/*
 * Runs a MessageNotifier against an in-memory message source and checks paging, live updates,
 * overlapping loads and error text. The container builds the notifier around the fake, and tests
 * steer it by filling chats, adding to a chat's stream or holding reads back. Held reads stay
 * suspended until released, which lets two loads overlap in a known way. Results are then read
 * from the notifier's published state.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <deque>
#include <map>

#include "core/utils/app_exception.h"
#include "features/chat/providers/message_provider.h"
#include "platform/async/completer.h"
#include "platform/async/manual_clock.h"
#include "platform/state/provider_container.h"
#include "support/async.h"

namespace vornex::test {
namespace {

using Messages = std::vector<MessageModel>;

MessageModel messageOf(const QString& chatId, int n) {
    MessageModel m;
    m.id = chatId + QStringLiteral("-%1").arg(n);
    m.chatId = chatId;
    m.senderId = QStringLiteral("a");
    m.content = QStringLiteral("message %1").arg(n);
    return m;
}

// Chats of n messages, newest first; reads answer at once unless held, and
// every read is recorded with its offset.
class FakeMessages : public ChatMessages {
public:
    std::map<QString, Messages> chats;
    std::map<QString, StreamController<Messages>> streams;
    std::vector<std::pair<QString, int>> reads;
    // Affects only reads that start while it is set; a read already waiting still needs release().
    bool holdReads = false;
    std::deque<Completer<>> held;
    std::optional<QString> sendFailure;
    std::vector<QString> sent;

    // Counts down to keep the newest first: fill("A", 3) adds A-3, A-2, A-1. It appends, so a
    // second fill of the same chat would go behind the first.
    void fill(const QString& chatId, int count) {
        Messages& list = chats[chatId];
        for (int i = count; i >= 1; --i) list.push_back(messageOf(chatId, i));
    }
    // Opens the gate of the read that has waited longest. At least one read must be held, since
    // front() on an empty deque is undefined. The gate leaves the queue before it completes, so a
    // reader that resumes finds the queue already up to date.
    void release() {
        Completer<> gate = held.front();
        held.pop_front();
        gate.complete();
    }
    // Creates the controller on first use and returns the same one afterwards, so it does not
    // matter whether the notifier or the test asks first.
    StreamController<Messages>& stream(const QString& chatId) {
        return streams.try_emplace(chatId, StreamController<Messages>::broadcast()).first->second;
    }

    QCoro::Task<Messages> getMessages(QString chatId, int offset) override {
        // Recorded before any waiting, so a held read already counts.
        reads.emplace_back(chatId, offset);
        if (holdReads) {
            held.emplace_back();
            // A copy, because release() removes the queued element while this coroutine still
            // waits on its future.
            const Completer<> gate = held.back();
            co_await gate.future();
        }
        // Looked up after the gate, so a held read answers with the chat as it stands on release.
        const Messages& all = chats[chatId];
        Messages page;
        // An offset at or past the end gives an empty page: with 50 messages, offset 50 returns
        // none.
        for (int i = offset; i < static_cast<int>(all.size()) && page.size() < pageSize; ++i)
            page.push_back(all[i]);
        co_return page;
    }
    Stream<Messages> messagesStream(const QString& chatId) override {
        return stream(chatId).stream();
    }
    QCoro::Task<MessageModel> sendMessage(QString chatId, std::optional<QString> content,
                                          std::optional<QString>, std::optional<QString>, QString,
                                          MessageType) override {
        // Thrown before the content is recorded, so a failed send leaves the sent list untouched.
        if (sendFailure) throw AppException(*sendFailure);
        sent.push_back(content.value_or(QString()));
        co_return messageOf(chatId, 999);
    }
    QCoro::Task<> editMessage(QString, QString) override {
        throw std::runtime_error("no such message");
        // Never reached, but it makes the function a coroutine, so the exception travels in the
        // task instead of escaping at the call.
        co_return;
    }
    QCoro::Task<> deleteMessage(QString) override { co_return; }
    QCoro::Task<std::optional<MessageModel>> getMessageById(QString) override {
        co_return std::nullopt;
    }
};

class MessageNotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The override has to be in place before the first notifier() call, which builds the
        // notifier. The notifier owns the source; fake only borrows it and must not outlive it.
        container.overrideWith(messageProvider, [this](Ref&) {
            auto source = std::make_unique<FakeMessages>();
            fake = source.get();
            return std::make_unique<MessageNotifier>(std::move(source));
        });
        // Builds the notifier now, so fake is set before a test body uses it.
        notifier();
    }
    MessageNotifier& notifier() { return container.notifier(messageProvider); }
    MessageState state() { return container.read(messageProvider); }
    QStringList ids() {
        QStringList list;
        for (const auto& m : state().messages) list << m.id;
        return list;
    }
    // Compares the size only, so it proves an update just when the expected count differs from the
    // current one.
    bool settled(size_t count) {
        return QTest::qWaitFor([&] { return state().messages.size() == count; });
    }

    // Declared before the container, which is constructed with it.
    ManualClock clock{QDateTime(QDate(2025, 6, 1), QTime(12, 0))};
    ProviderContainer container{clock};
    FakeMessages* fake = nullptr;
};

// 50 messages fill one page, so the notifier cannot yet know that the chat ends there. The next
// read, at offset 50, comes back empty and settles it without changing the list.
TEST_F(MessageNotifierTest, AFullPageMeansMoreUntilAnEmptyPageSaysOtherwise) {
    fake->fill("A", 50);
    await(notifier().loadMessages("A"));
    EXPECT_EQ(state().messages.size(), 50u);
    EXPECT_TRUE(state().hasMore);
    EXPECT_FALSE(state().isLoading);

    await(notifier().loadMoreMessages());
    EXPECT_EQ(fake->reads.back(), std::make_pair(QStringLiteral("A"), 50));
    EXPECT_FALSE(state().hasMore);
    EXPECT_EQ(state().messages.size(), 50u);
}

// 49 messages fall one short of a page, which already marks the end, so asking for more causes no
// read at all.
TEST_F(MessageNotifierTest, AShortPageEndsTheChatAndLoadMoreDoesNothing) {
    fake->fill("A", 49);
    await(notifier().loadMessages("A"));
    EXPECT_FALSE(state().hasMore);
    const size_t reads = fake->reads.size();
    await(notifier().loadMoreMessages());
    EXPECT_EQ(fake->reads.size(), reads);
}

// Two pages of 50 out of 120 give 100. The stream's 50 then replace them, and the next read starts
// at offset 50 again, not at 100.
TEST_F(MessageNotifierTest, TheStreamReplacesTheListAndTheOffset) {
    fake->fill("A", 120);
    await(notifier().loadMessages("A"));
    await(notifier().loadMoreMessages());
    ASSERT_EQ(state().messages.size(), 100u);
    EXPECT_EQ(notifier().loadedCount(), 100);

    // A send publishes the newest page.
    const Messages newest(fake->chats["A"].begin(), fake->chats["A"].begin() + 50);
    fake->stream("A").add(newest);
    ASSERT_TRUE(settled(50));
    EXPECT_TRUE(state().hasMore);
    await(notifier().loadMoreMessages());
    EXPECT_EQ(fake->reads.back(), std::make_pair(QStringLiteral("A"), 50));
    EXPECT_EQ(state().messages.size(), 100u);
}

TEST_F(MessageNotifierTest, APageOfHeldMessagesAppendsNothing) {
    fake->fill("A", 60);
    await(notifier().loadMessages("A"));
    // The store shifted: the older page now holds only messages already shown.
    Messages& all = fake->chats["A"];
    // Copied first, because inserting a vector's own range into itself is not allowed and the
    // resize drops the tail. The store ends as 50 messages followed by copies of its first 10, so
    // offset 50 yields only known ids.
    const Messages shown(all.begin(), all.begin() + 10);
    all.resize(50);
    all.insert(all.end(), shown.begin(), shown.end());
    await(notifier().loadMoreMessages());
    EXPECT_EQ(state().messages.size(), 50u);
    // The repeated messages do not move the offset forward either.
    EXPECT_EQ(notifier().loadedCount(), 50);
}

TEST_F(MessageNotifierTest, ASecondLoadOfTheSameChatIsIgnored) {
    fake->fill("A", 3);
    fake->holdReads = true;
    // The task runs up to its first suspension when called, so its read is recorded before
    // anything is awaited.
    auto first = notifier().loadMessages("A");
    auto second = notifier().loadMessages("A");
    EXPECT_EQ(fake->reads.size(), 1u);
    fake->release();
    await(std::move(first));
    await(std::move(second));
    EXPECT_EQ(ids(), (QStringList{"A-3", "A-2", "A-1"}));
}

// Both loads are under way before either page arrives, and only the chat asked for last may fill
// the list.
TEST_F(MessageNotifierTest, ALoadOfAnotherChatSupersedesTheRunningOne) {
    fake->fill("A", 3);
    fake->fill("B", 2);
    fake->holdReads = true;
    auto loadA = notifier().loadMessages("A");
    auto loadB = notifier().loadMessages("B");
    ASSERT_EQ(fake->reads.size(), 2u);
    fake->release();  // B's page first
    fake->release();  // A's late page
    await(std::move(loadB));
    await(std::move(loadA));
    EXPECT_EQ(ids(), (QStringList{"B-2", "B-1"}));
    EXPECT_FALSE(state().isLoading);
    EXPECT_EQ(notifier().currentChatId(), QStringLiteral("B"));

    // A's stream is not followed either.
    fake->stream("A").add(fake->chats["A"]);
    // One message, so the count drops from 2 to 1 and settled() can see the change.
    fake->stream("B").add(Messages{messageOf("B", 3)});
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(ids(), QStringList{"B-3"});
}

TEST_F(MessageNotifierTest, ALoadMoreOfThePreviousChatIsDropped) {
    fake->fill("A", 60);
    fake->fill("B", 2);
    await(notifier().loadMessages("A"));
    fake->holdReads = true;
    auto more = notifier().loadMoreMessages();
    // Only A's older page stays held; B's load is then answered at once and becomes the current
    // chat before that page arrives.
    fake->holdReads = false;
    await(notifier().loadMessages("B"));
    fake->release();
    await(std::move(more));
    EXPECT_EQ(ids(), (QStringList{"B-2", "B-1"}));
}

TEST_F(MessageNotifierTest, FailuresEndAsTheErrorText) {
    fake->fill("A", 2);
    await(notifier().loadMessages("A"));
    fake->sendFailure = QStringLiteral("store is closed");
    EXPECT_FALSE(await(notifier().sendMessage("A", "hi", {}, "a", MessageType::text)));
    // An AppException's text carries the "Exception: " prefix, while the runtime_error further
    // down comes through bare.
    EXPECT_EQ(state().error, QStringLiteral("Exception: store is closed"));
    EXPECT_TRUE(fake->sent.empty());

    await(notifier().editMessage("A-1", "new"));
    EXPECT_EQ(state().error, QStringLiteral("no such message"));
    // Any copy that names no error clears it.
    fake->stream("A").add(fake->chats["A"]);
    // Waits on the error, since the list holds 2 messages both before and after the stream event.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state().error; }));
    EXPECT_EQ(state().messages.size(), 2u);
}

}  // namespace
}  // namespace vornex::test
