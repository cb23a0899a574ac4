#include <QScrollArea>

#include "core/widgets/zuva/zuva_loaders.h"
#include "market/wallet_fixture.h"

namespace vornex::test {
namespace {

const Json storedWallet{{"firstName", "Asha"},  {"lastName", "Rao"},
                        {"phone", "+91 98450"}, {"address", "2 MG Road"},
                        {"city", "Pune"},       {"pinCode", "411001"},
                        {"upiId", "asha@upi"},  {"acctNum", "123456789012"},
                        {"ifsc", "SBIN0001234"}};

WalletDetails complete() {
    return WalletDetails{.firstName = "Asha", .lastName = "Rao", .phone = "+91 98450"};
}

TEST(WalletChecks, EachCheckedFieldFailsOnlyAsTheTableSays) {
    const QString required = QStringLiteral("Required");
    WalletDetails none;
    EXPECT_EQ(WalletNotifier::validate(none),
              (QMap<QString, QString>{
                  {"firstName", required}, {"lastName", required}, {"phone", required}}));
    const struct {
        WalletDetails::Changes change;
        QMap<QString, QString> messages;
    } cases[] = {
        {{.upiId = "name.upi"}, {{"upiId", "Must contain @"}}},
        {{.upiId = ""}, {}},
        {{.upiId = "name@upi"}, {}},
        {{.ifsc = "SBIN0001234"}, {}},
        {{.ifsc = "sbin0001234"}, {{"ifsc", "Invalid IFSC format"}}},  // the sheet sends capitals
        {{.ifsc = "SBIN1001234"}, {{"ifsc", "Invalid IFSC format"}}},
        {{.ifsc = ""}, {}},
        {{.acctNum = "12345678"}, {{"acctNum", "Must be 9-18 digits"}}},
        {{.acctNum = "123456789"}, {}},
        {{.acctNum = "ABCDEF789012345678"}, {}},
        {{.acctNum = "1234567890123456789"}, {{"acctNum", "Must be 9-18 digits"}}},
        {{.address = "", .city = "", .pinCode = "x", .acctName = ""}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(complete().copyWith(c.change).toJson().dump());
        EXPECT_EQ(WalletNotifier::validate(complete().copyWith(c.change)), c.messages);
    }
}

TEST_F(WalletTest, LoadingReadsTheUsersDetailsAndFallsBackToEmptyOnAnyFailure) {
    await(wallet().loadDetails());
    EXPECT_TRUE(backend.requests().isEmpty()) << "signed out: nothing";
    EXPECT_FALSE(walletState().details);

    signIn();
    backend.on("GET", walletPath.toByteArray(), {FakeReply::json(200, storedWallet)});
    await(wallet().loadDetails());
    ASSERT_EQ(sent("GET", walletPath).size(), 1);
    EXPECT_EQ(walletState().details, WalletDetails::fromJson(storedWallet));
    EXPECT_FALSE(walletState().isLoading);

    backend.on("GET", walletPath.toByteArray(), {FakeReply::json(500, {{"error", "down"}})});
    await(wallet().loadDetails());
    EXPECT_EQ(walletState().details, WalletDetails{});
    EXPECT_FALSE(walletState().error);

    // One field of another kind leaves the others readable.
    Json odd = storedWallet;
    odd["phone"] = 98765;
    odd["ifsc"] = Json::array();
    backend.on("GET", walletPath.toByteArray(), {FakeReply::json(200, odd)});
    log.lines.clear();
    log.contexts.clear();
    await(wallet().loadDetails());
    WalletDetails expected = WalletDetails::fromJson(storedWallet);
    expected.phone.clear();
    expected.ifsc.reset();
    EXPECT_EQ(walletState().details, expected);
    ASSERT_EQ(log.contexts.size(), 2);
    EXPECT_EQ(log.contexts[0].value("key"), "phone");
    EXPECT_EQ(log.contexts[1].value("key"), "ifsc");
    for (const QString& line : log.lines) EXPECT_FALSE(line.contains("98765"));
}

TEST_F(WalletTest, AFailedCheckSendsNothingAndTheNextChangeClearsEveryMessage) {
    signIn();
    wallet().updateField({.upiId = "name.upi", .acctNum = "12345678"});
    EXPECT_FALSE(await(wallet().saveDetails()));
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_EQ(walletState().validationErrors.keys(),
              (QStringList{"acctNum", "firstName", "lastName", "phone", "upiId"}));
    wallet().updateField({.city = "Pune"});
    EXPECT_TRUE(walletState().validationErrors.isEmpty());
    // A field set once stays set: emptied, never unset.
    wallet().updateField({.upiId = ""});
    EXPECT_EQ(walletState().details->upiId, "");
}

TEST_F(WalletTest, ASaveUpdatesTheServiceAndThenMergesTheUsersDocument) {
    signIn();
    firestore.serverSet("users/uid-1",
                        {{"callSign", "HAWK"}, {"walletDetails", firestore::Map{{"city", "Old"}}}});
    backend.on("PATCH", walletPath.toByteArray(), {FakeReply::json(200, {{"success", true}})});
    wallet().updateField({.firstName = "Asha",
                          .lastName = "Rao",
                          .phone = "+91 98450",
                          .upiId = "",
                          .acctNum = "AB12345678901"});
    firestore.heldWrites = QStringLiteral("users/uid-1");
    log.lines.clear();
    auto saving = wallet().saveDetails();
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.contains("write users/uid-1"); }));
    EXPECT_TRUE(walletState().isSaving) << "not done before the merge is";
    firestore.release.complete();
    EXPECT_TRUE(await(std::move(saving)));
    EXPECT_FALSE(walletState().isSaving);

    const auto patches = sent("PATCH", walletPath);
    ASSERT_EQ(patches.size(), 1);
    const Json body = patches[0].json();
    EXPECT_EQ(body, walletState().details->toJson());
    EXPECT_EQ(body["upiId"], "") << "typed and cleared";
    EXPECT_FALSE(body.contains("ifsc")) << "never set";
    const firestore::DocumentSnapshot doc = document("users/uid-1");
    EXPECT_EQ(doc.data.at("callSign"), firestore::Value("HAWK"));
    const auto* stored = doc.data.at("walletDetails").get<firestore::Map>();
    ASSERT_TRUE(stored);
    for (const auto& [key, value] : body.items())
        EXPECT_EQ(stored->at(toQString(key)), firestore::Value(toQString(value.get<std::string>())))
            << key;
    for (const QString& line : log.lines + console.lines)
        EXPECT_FALSE(line.contains("AB12345678901"));
    for (const auto& context : log.contexts)
        for (const QVariant& value : context)
            EXPECT_FALSE(value.toString().contains("AB12345678901"));
}

TEST_F(WalletTest, ASaveReplacesTheStoredDetailsWholeAndKeepsTheRestOfTheUsersDocument) {
    signIn();
    firestore.serverSet("users/uid-1",
                        {{"callSign", "HAWK"},
                         {"walletDetails", firestore::Map{{"upiId", "old@upi"}, {"city", "Old"}}}});
    backend.on("PATCH", walletPath.toByteArray(), {FakeReply::json(200, {{"success", true}})});
    wallet().updateField({.firstName = "Asha", .lastName = "Rao", .phone = "+91 98450"});
    EXPECT_TRUE(await(wallet().saveDetails()));

    const firestore::DocumentSnapshot doc = document("users/uid-1");
    EXPECT_EQ(doc.data.at("callSign"), firestore::Value("HAWK"));
    const auto* details = doc.data.at("walletDetails").get<firestore::Map>();
    ASSERT_TRUE(details);
    EXPECT_EQ(details->at("firstName"), firestore::Value("Asha"));
    EXPECT_EQ(details->at("phone"), firestore::Value("+91 98450"));
    // The form's empty fields are saved empty: no removed UPI id or city stays.
    for (const char* key : {"upiId", "city"})
        EXPECT_NE(details->count(key) ? details->at(key) : firestore::Value(),
                  firestore::Value(QString::fromLatin1(key) == "upiId" ? "old@upi" : "Old"))
            << key;
}

TEST_F(WalletTest, AFailedSaveEndsWithItsTextAndAFailedMergeDoesNotHang) {
    signIn();
    wallet().updateField({.firstName = "Asha", .lastName = "Rao", .phone = "1"});
    backend.on("PATCH", walletPath.toByteArray(), {FakeReply::json(400, {{"error", "Bad"}})});
    EXPECT_FALSE(await(wallet().saveDetails()));
    EXPECT_EQ(walletState().error, "Failed to save") << "a refusal carries no text";
    EXPECT_FALSE(walletState().isSaving);

    await(api->setAuthToken(std::nullopt));
    EXPECT_FALSE(await(wallet().saveDetails()));
    EXPECT_EQ(walletState().error, "Not authenticated");
    EXPECT_EQ(sent("PATCH", walletPath).size(), 1);

    await(api->setAuthToken(QStringLiteral("session")));
    backend.on("PATCH", walletPath.toByteArray(), {FakeReply::json(200, {{"success", true}})});
    firestore.injectFailure({.path = "users/uid-1",
                             .operations = firestore::LocalFirestore::InjectedFailure::Write,
                             .code = "permission-denied",
                             .message = "Missing or insufficient permissions."});
    EXPECT_FALSE(await(wallet().saveDetails()));
    EXPECT_EQ(sent("PATCH", walletPath).size(), 2);
    EXPECT_FALSE(walletState().isSaving);
    ASSERT_TRUE(walletState().error);
    EXPECT_FALSE(walletState().error->isEmpty());

    // Both writes again, once the store takes them.
    firestore.clearInjectedFailures();
    EXPECT_TRUE(await(wallet().saveDetails()));
    EXPECT_EQ(sent("PATCH", walletPath).size(), 3);
    EXPECT_FALSE(walletState().error);
}

TEST_F(WalletTest, TheSheetLoadsEditsAndClosesWithTrueOnlyAfterASave) {
    signIn();
    showRoot();
    backend.on("GET", walletPath.toByteArray(), {FakeReply::json(200, storedWallet).held()});
    auto opened = WalletDetailsModal::show(navigator->currentPage(), *container);
    ASSERT_TRUE(QTest::qWaitFor([&] { return walletState().isLoading; }));
    ASSERT_TRUE(sheet());
    EXPECT_TRUE(sheet()->loader()->isVisible());
    EXPECT_FALSE(sheet()->form()->isVisible()) << "only the loader while loading";
    // 820 px tall: 90 % at first, dragged between 50 % and 95 %.
    EXPECT_EQ(sheet()->height(), 738);
    auto* overlay = host->findChildren<QWidget*>(QStringLiteral("sheetOverlay")).last();
    const auto drag = [&](int by) {
        const QPoint grab(sheet()->geometry().center().x(), sheet()->geometry().top() + 26);
        QTest::mousePress(overlay, Qt::LeftButton, {}, grab);
        QTest::mouseMove(overlay, grab + QPoint(0, by / 2));
        QTest::mouseMove(overlay, grab + QPoint(0, by));
        QTest::mouseRelease(overlay, Qt::LeftButton, {}, grab + QPoint(0, by));
    };
    drag(-300);
    EXPECT_EQ(sheet()->height(), 779);
    drag(369);
    EXPECT_EQ(sheet()->height(), 410);

    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("GET", walletPath).size() == 1; }));
    backend.release();
    awaitSheetLoaded();
    EXPECT_TRUE(sheet()->form()->isVisible());
    EXPECT_EQ(sheet()->input("firstName")->controller()->text(), "Asha");
    EXPECT_EQ(sheet()->input("acctName")->controller()->text(), "") << "unset";

    type("ifsc", "sbin0005678");
    EXPECT_EQ(sheet()->input("ifsc")->controller()->text(), "sbin0005678");
    EXPECT_EQ(walletState().details->ifsc, "SBIN0005678");
    type("firstName", "");
    click(sheet()->saveButton());
    flush();
    EXPECT_EQ(sheet()->field("firstName")->supportText(), "Required");
    EXPECT_EQ(sheet()->field("address")->supportText(), "");
    type("firstName", "Asha");
    EXPECT_EQ(sheet()->field("firstName")->supportText(), "");

    backend.on("PATCH", walletPath.toByteArray(),
               {FakeReply::json(200, {{"success", true}}).held()});
    click(sheet()->saveButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return walletState().isSaving; }));
    EXPECT_TRUE(sheet()->isSaveLoaderShown());
    EXPECT_FALSE(sheet()->saveButton()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("PATCH", walletPath).size() == 1; }));
    backend.release();
    EXPECT_EQ(await(std::move(opened)), true);
    EXPECT_EQ(host->openCount(), 0);
    EXPECT_EQ(sent("PATCH", walletPath)[0].json()["ifsc"], "SBIN0005678");

    // Esc gives nothing; unsaved edits give way to the loaded details.
    backend.on("GET", walletPath.toByteArray(), {FakeReply::json(200, storedWallet)});
    auto again = WalletDetailsModal::show(navigator->currentPage(), *container);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("GET", walletPath).size() == 2; }));
    awaitSheetLoaded();
    EXPECT_EQ(sheet()->input("ifsc")->controller()->text(), "SBIN0001234");
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : sheet(),
                    Qt::Key_Escape);
    EXPECT_EQ(await(std::move(again)), std::nullopt);
}

}  // namespace
}  // namespace vornex::test
