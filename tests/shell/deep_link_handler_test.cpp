/*
 * Sends URLs through an app-link source into the deep link handler and records which home screen
 * callback gets which id. A link goes from the source's stream to the handler, which calls the
 * matching callback or queues the link until one is registered. All recorders of a test append to
 * the same list, so it shows the order of calls across kinds of links. Most tests use the
 * fixture's started handler, while those about the launching link build their own source and
 * handler to control what happens before and during start().
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileOpenEvent>

#include "core/services/deep_link_handler.h"
#include "firebase/recorder.h"
#include "platform/app_links/desktop_app_links.h"
#include "platform/async/completer.h"
#include "support/async.h"
#include "support/console_capture.h"

using namespace vornex;
using platform::DesktopAppLinks;
using test::await;
using test::flush;

namespace {

using Call = std::pair<QString, QString>;  // handler, id
using Calls = std::vector<Call>;

QUrl link(const QString& path) {
    return QUrl(QStringLiteral("https://vornex.example") + path);
}

// The app's link source with a started handler, and the home screen's
// handlers recording each call.
class DeepLinks : public ::testing::Test {
protected:
    DeepLinks() : source({QStringLiteral("vornex")}), handler(&source) { await(handler.start()); }

    // The name is converted when the callback runs, not here, so the pointer must stay valid until
    // then. The callers pass string literals.
    LinkHandler recorder(const char* name) {
        return
            [this, name](const QString& id) { calls.emplace_back(QString::fromLatin1(name), id); };
    }
    void registerDeals() { handler.registerPaHandler(recorder("deal")); }
    void registerMarket() {
        handler.registerMarketHandlers({recorder("listing"), recorder("auction"),
                                        recorder("sellerStore"), recorder("review"),
                                        recorder("profile"), recorder("post")});
    }

    // Delivers the link as the platform does, and lets it be handled.
    void deliver(const QString& path) {
        source.deliver(link(path));
        flush();
    }

    // Declared before the handler, which takes its address: members are built in this order and
    // destroyed in reverse.
    DesktopAppLinks source;
    DeepLinkHandler handler;
    Calls calls;
    test::ConsoleCapture console;
};

// An app-link source whose launching link the test answers.
class ScriptedLinks : public platform::AppLinks {
public:
    QCoro::Task<std::optional<QUrl>> getInitialLink() override {
        // Counted before the wait, so a second request shows even while the first is still held
        // back.
        ++initialAsked;
        co_await initial.future();
        if (failure) throw std::runtime_error(failure);
        co_return std::optional<QUrl>(link("/pa/1"));
    }
    Stream<QUrl> uriLinkStream() override {
        ++subscriptions;
        return links.stream();
    }

    Completer<> initial;
    // Null lets the launching link arrive as /pa/1. Otherwise the text is thrown once the wait is
    // over.
    const char* failure = nullptr;
    int initialAsked = 0;
    int subscriptions = 0;
    StreamController<QUrl> links = StreamController<QUrl>::broadcast();
};

}  // namespace

TEST_F(DeepLinks, RoutesByThePathAndChecksTheIds) {
    registerDeals();
    registerMarket();
    const QString longId(128, u'x');
    // The kind is matched without regard to case, and ids are decoded and trimmed: %2077%20
    // becomes 77. Empty segments are skipped and extra ones ignored, so //listing//42/extra gives
    // 42. A single segment is taken as a profile name unless it is one such as market or Academy,
    // and there a leading space is not trimmed but drops the link. Deal ids must be digits, so
    // 12a, -1 and the decoded /1 call nothing.
    const struct {
        const char* path;
        Calls expected;
    } cases[] = {
        {"/pactora/1234", {{"deal", "1234"}}},
        {"/PA/%2077%20", {{"deal", "77"}}},
        {"/pa/5?tab=chat#latest", {{"deal", "5"}}},
        {"//listing//42/extra", {{"listing", "42"}}},
        {"/store/65f0a1", {{"listing", "65f0a1"}}},
        {"/l/a-b_c.d~e@f", {{"listing", "a-b_c.d~e@f"}}},
        {"/Auction/A7", {{"auction", "A7"}}},
        {"/sellerstore/sky-shop", {{"sellerStore", "sky-shop"}}},
        {"/reviews/r1", {{"review", "r1"}}},
        {"/user/u1", {{"profile", "u1"}}},
        {"/posts/p1", {{"post", "p1"}}},
        {"/SkyPilot", {{"profile", "SkyPilot"}}},
        {"/market", {}},
        {"/faq", {}},
        {"/Academy", {}},
        {"/foo/bar", {}},
        {"/", {}},
        {"/listing/%20", {}},
        {"/pa/12a", {}},
        {"/pa/-1", {}},
        {"/pa/%2F1", {}},
        {"/listing/a%2Fb", {}},
        {"/listing/..", {}},
        {"/listing/%2E%2E", {}},
        {"/listing/%2E", {}},
        {"/listing/a%3Fb", {}},
        {"/listing/caf%C3%A9", {}},
        {"/%20SkyPilot", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        calls.clear();
        deliver(QString::fromLatin1(c.path));
        EXPECT_EQ(calls, c.expected);
    }

    calls.clear();
    deliver("/listing/" + longId);
    // One character too many, 129 in all, so no second call follows.
    deliver("/listing/" + longId + "x");
    EXPECT_EQ(calls, (Calls{{"listing", longId}})) << "ids are 1 to 128 characters";
    EXPECT_EQ(handler.pendingLinks(), 0) << "links outside the grammar are dropped";
}

TEST_F(DeepLinks, LinksWaitForTheirHandlerAndReplayInOrder) {
    deliver("/listing/1");
    deliver("/pa/2");
    deliver("/auction/3");
    EXPECT_EQ(handler.pendingLinks(), 3);
    EXPECT_TRUE(calls.empty());

    // Registering replays the waiting links at once, with no flush needed. Deals take 2 out of the
    // queue and leave listing 1 and auction 3, which follow in their own order when the market
    // handlers arrive.
    registerDeals();
    EXPECT_EQ(calls, (Calls{{"deal", "2"}}));
    registerMarket();
    EXPECT_EQ(calls, (Calls{{"deal", "2"}, {"listing", "1"}, {"auction", "3"}}))
        << "the listing link queued first arrives after the deal link";

    // Once the home screen is gone, links wait for the next one.
    handler.unregisterPaHandler();
    handler.unregisterMarketHandlers();
    calls.clear();
    deliver("/pa/4");
    deliver("/post/5");
    EXPECT_TRUE(calls.empty());
    registerDeals();
    registerMarket();
    EXPECT_EQ(calls, (Calls{{"deal", "4"}, {"post", "5"}}));
}

TEST_F(DeepLinks, TheLaunchingLinkComesFirst) {
    // The program name, the option and the file path are passed over, and the first URL, /pa/9,
    // becomes the launching link. The second, /pa/10, leads to no call.
    DesktopAppLinks launched({"/usr/bin/vornex", "--verbose", "/tmp/notes.txt",
                              "https://vornex.example/pa/9", "https://vornex.example/pa/10"});
    launched.deliver(link("/listing/11"));  // before anyone listened: kept
    DeepLinkHandler started(&launched);
    started.registerPaHandler(recorder("deal"));
    started.registerMarketHandlers({recorder("listing")});
    await(started.start());
    flush();
    // Link 11 was delivered before start(), yet it comes after 9 because the launching link is
    // handled ahead of the kept ones.
    EXPECT_EQ(calls, (Calls{{"deal", "9"}, {"listing", "11"}}));

    // A URL handed over by the system arrives as a later link; a document does not.
    QFileOpenEvent open(link("/pa/12"));
    QCoreApplication::sendEvent(QCoreApplication::instance(), &open);
    QFileOpenEvent document(QUrl::fromLocalFile("/tmp/pa/13"));
    QCoreApplication::sendEvent(QCoreApplication::instance(), &document);
    flush();
    EXPECT_EQ(calls.back(), (Call{"deal", "12"}));
    // The three are 9, 11 and 12. The fixture's own handler has no callbacks registered here, so
    // nothing it receives could add to the count.
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(DeepLinks, StartsOnceAndFollowsTheStreamWhateverTheLaunchingLinkDid) {
    // The cast gives both list elements the same type. A bare nullptr beside a string literal
    // would not compile.
    for (const char* failure : {static_cast<const char*>(nullptr), "no link service"}) {
        SCOPED_TRACE(failure ? failure : "launching link");
        ScriptedLinks links;
        links.failure = failure;
        DeepLinkHandler started(&links);
        started.registerPaHandler(recorder("deal"));
        calls.clear();
        console.lines.clear();

        // Three starts are tried: one that waits for the launching link, one made during that wait
        // and one after both have ended. Together they may ask for the link and subscribe just
        // once.
        auto first = started.start();
        auto second = started.start();  // while the first still waits
        links.initial.complete();
        await(std::move(first));
        await(std::move(second));
        await(started.start());
        EXPECT_EQ(links.initialAsked, 1);
        EXPECT_EQ(links.subscriptions, 1);

        // The error goes in ahead of the link, so the link's arrival shows that the subscription
        // outlives a stream error.
        links.links.addError(std::make_exception_ptr(std::runtime_error("broken pipe")));
        links.links.add(link("/pa/2"));
        flush();
        const Calls expected = failure ? Calls{{"deal", "2"}} : Calls{{"deal", "1"}, {"deal", "2"}};
        EXPECT_EQ(calls, expected);
        if (failure) {
            EXPECT_TRUE(console.lines.contains("[DeepLinkHandler] initial link error: " +
                                               QString::fromLatin1(failure)));
        }
        EXPECT_TRUE(console.lines.contains("[DeepLinkHandler] stream error: broken pipe"));
    }
}
