#pragma once

#include "core/widgets/zuva/zuva_sheet.h"
#include "deal_room_fixture.h"
#include "platform/firebase/local_firebase_auth.h"

namespace vornex::test {

inline QCoro::Task<std::optional<QString>> answerRoleOf(std::optional<QString> role) {
    co_return role;
}

// The deal room of deal 1042 (skyhawk buys from fpvking) for a user whose
// role is set by the test, with the closing, deleting and step routes.
class DealClosingTest : public DealRoomTest {
protected:
    static constexpr QByteArrayView deletePath = "api/v7/pactora/delete";
    static constexpr QByteArrayView adminDeletePath = "api/v7/pactora";
    static constexpr QByteArrayView openClosePath = "api/v7/pactora/openclose";
    static constexpr QByteArrayView resumePath = "api/v7/pactora/resume";
    static constexpr QByteArrayView stepPath = "api/v7/pactora/step";

    void TearDown() override {
        host->clearSnackBars();
        while (host->dismissTop()) {
        }
        settle();
        DealRoomTest::TearDown();
    }

    // Signed in with the administrator claim, which makes the user's role in
    // deals they take no part in "admin".
    void signInAsAdministrator() {
        Json reply = acceptedSignIn();
        reply["firebaseToken"] = toStd(firebase::LocalFirebaseAuth::createCustomToken(
            uid, {{"mongoUserId", "m1"}, {"callSign", "HAWK"}, {"role", "admin"}}));
        answerSignIn({FakeReply::json(200, reply)});
        ASSERT_TRUE(await(notifier().signInWithEmail("asha@example.in", "secret")));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return log.lines.count("✅ updateUserPresence completed") == 2 &&
                   log.lines.contains("✅ registerCurrentToken completed");
        }));
        events.clear();
        isAdmin = true;
    }

    // Deal 1042 live with these fields (the user "m1" is its buyer unless
    // told otherwise), its room open once the role is known.
    PactoraDetailScreen* openDeal(firestore::Map fields, bool embedded = true,
                                  bool withRole = true) {
        firestore::Map deal{{"buyerCallSign", "skyhawk"},
                            {"sellerCallSign", "fpvking"},
                            {"productTitle", "Frame kit"},
                            {"step", 3}};
        for (auto& [key, value] : fields) deal[key] = value;
        liveDeal(1042, deal);
        PactoraDetailScreen* room = open(QStringLiteral("1042"), embedded);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return room->shown() == PactoraDetailScreen::Shown::deal &&
                   !room->chatView()->context().deal().fromCache;
        }));
        if (withRole) EXPECT_TRUE(QTest::qWaitFor([&] { return room->role().has_value(); }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return roles.idle(); }));
        settle();
        return room;
    }

    QWidget* overlay() const { return host->topOverlay(); }
    template <typename W = QWidget>
    W* inOverlay(const char* name) const {
        QWidget* top = overlay();
        return top ? top->findChild<W*>(QString::fromLatin1(name)) : nullptr;
    }
    void press(const char* name) {
        QWidget* widget = inOverlay(name);
        ASSERT_NE(widget, nullptr) << name;
        click(widget);
        settle();
    }
    QWidget* snackAction() const {
        ZuvaSnackBar* bar = host->currentSnackBar();
        return bar ? bar->actionButton() : nullptr;
    }
    bool waitForSnackBar(const QString& text) const {
        return QTest::qWaitFor([&] { return snackBar() == text; });
    }
};

}  // namespace vornex::test
