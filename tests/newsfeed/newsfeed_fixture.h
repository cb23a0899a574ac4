/*
 * Sets up the world the news-feed tests run in: a backend scripted page by page, a user put
 * straight into the auth state, and a feed notifier that the container creates on demand. A test
 * scripts its pages with answerPage and signs in if it needs an id, then calls openFeed, which
 * creates the feed and waits for page 1. From there it acts through feed() and checks the outcome
 * through feedState() and ids().
 */
#pragma once

#include <QTest>
#include <optional>

#include "auth/session_fixture.h"
#include "core/providers/app_services_provider.h"
#include "features/newsfeed/providers/newsfeed_provider.h"

namespace vornex::test {

// The session's world with a REST session held (the news-feed writes need
// one) and a signed-in user set directly on the session.
class NewsfeedTest : public SessionTest {
protected:
    static constexpr QByteArrayView pagePath = "api/v7/newsfeed/posts/page/";

    void SetUp() override {
        SessionTest::SetUp();
        await(api->setAuthToken(QStringLiteral("session")));
    }

    // Asha, with the backend id `mongoUserId` (none: without one).
    void signIn(std::optional<QString> mongoUserId = QStringLiteral("m1")) {
        UserModel user;
        user.id = QStringLiteral("uid-1");
        user.mongoUserId = std::move(mongoUserId);
        user.email = QStringLiteral("asha@example.in");
        user.displayName = QStringLiteral("Asha Menon");
        user.callSign = QStringLiteral("HAWK");
        user.photoUrl = QStringLiteral("https://img.example/asha.png");
        user.slug = QStringLiteral("asha");
        notifier().setState(AuthState{.user = user});
    }

    static QByteArray page(int number) {
        return pagePath.toByteArray() + QByteArray::number(number);
    }
    static Json post(const QString& id, Json fields = Json::object()) {
        // The id comes from the argument even if `fields` holds an `_id`, while a call sign in
        // `fields` wins over the default.
        fields["_id"] = toStd(id);
        if (!fields.contains("callSign")) fields["callSign"] = "Kite";
        return fields;
    }
    static Json posts(std::initializer_list<const char*> ids) {
        Json list = Json::array();
        for (const char* id : ids) list.push_back(post(QString::fromLatin1(id)));
        return list;
    }
    void answerPage(int number, QList<FakeReply> replies) {
        backend.on("PATCH", page(number), std::move(replies));
    }

    NewsfeedNotifier& feed() { return container->notifier(newsfeedProvider); }
    NewsfeedState feedState() { return container->read(newsfeedProvider); }
    QStringList ids() {
        QStringList list;
        for (const NewsfeedPost& p : feedState().posts) list << p.id;
        return list;
    }
    // Creates the feed and waits for its first page.
    void openFeed() {
        // Held in a member so that the subscription outlives this method; the callback is empty
        // because the tests read the state themselves.
        _kept = container->listen(newsfeedProvider, [](const auto*, const auto&) {});
        // A timeout leaves only this helper: the test is marked as failed, but its body runs on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !feedState().isLoading; }));
    }
    qsizetype requestsTo(const QByteArray& method, const QByteArray& path) const {
        return backend.requestsTo(method, path).size();
    }

private:
    Subscription _kept;
};

}  // namespace vornex::test
