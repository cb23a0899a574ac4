#include <gtest/gtest.h>

#include <QObject>
#include <memory>

#include "platform/async/alive_token.h"
#include "platform/async/awaitables.h"
#include "platform/state/notifier.h"
#include "support/async.h"

using namespace vornex;

namespace {

using Replies = StreamController<int>;

// Each owner awaits a reply and then writes into itself, unless it died meanwhile.
struct PlainOwner {
    AliveGuard alive;
    int applied = 0;
    QCoro::Task<> load(Stream<int> replies) {
        const AliveToken token = alive.token();
        const int reply = co_await nextValue(replies);
        if (!token) co_return;
        applied = reply;
    }
};

struct ObjectOwner : QObject {
    int applied = 0;
    QCoro::Task<> load(Stream<int> replies) {
        const AliveToken token(this);
        const int reply = co_await nextValue(replies);
        if (!token) co_return;
        applied = reply;
    }
};

struct LoadState {
    int applied = 0;
};

class LoadNotifier : public Notifier<LoadState> {
public:
    QCoro::Task<> load(Stream<int> replies) {
        const AliveToken token = aliveToken();
        const int reply = co_await nextValue(replies);
        if (!token) co_return;
        setState({reply});
    }

protected:
    LoadState build() override { return {}; }
};

template <typename Owner>
void expectGuarded() {
    for (const bool ownerDies : {false, true}) {
        Replies replies(Replies::Kind::Broadcast);
        auto owner = std::make_unique<Owner>();
        auto task = owner->load(replies.stream());
        if (ownerDies) owner.reset();
        replies.add(42);
        test::await(std::move(task));  // a write into a dead owner is a use after free under ASan
        if (!ownerDies) {
            EXPECT_EQ(owner->applied, 42);
        }
    }
}

}  // namespace

TEST(AliveToken, TaskResumingAfterItsOwnerDiedDoesNotTouchIt) {
    expectGuarded<PlainOwner>();
    expectGuarded<ObjectOwner>();
    EXPECT_FALSE(AliveToken()) << "a default token is never alive";
}

TEST(AliveToken, NotifierTaskResumingAfterInvalidateLeavesTheNewNotifierAlone) {
    NotifierProvider<LoadNotifier> provider;
    ProviderContainer container;
    Replies replies(Replies::Kind::Broadcast);
    auto task = container.notifier(provider).load(replies.stream());
    container.invalidate(provider);  // destroys the notifier that is waiting
    container.notifier(provider).setState({1});
    replies.add(42);
    test::await(std::move(task));
    EXPECT_EQ(container.read(provider).applied, 1);
}
