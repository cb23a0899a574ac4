/*
 * Checks the deal operations of the API client against a fake backend, in both directions. A table
 * of calls fixes the exact method, path, body and bearer that each one sends; the remaining tests
 * queue prepared replies for a route, make the call and compare the result it gives back. Most
 * tests sign in first, because an operation that uses the session's token sends nothing without
 * one, while those given an id token need no session. Console output is watched too, since some
 * failures must be logged and others must stay silent.
 */
#include <gtest/gtest.h>

#include <functional>

#include "data/models/pactora_group.h"
#include "rest/rest_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

using Call = std::function<void(VornApiService&)>;

// One call paired with the request it must produce. The body is compared byte for byte, so key
// order and number format count: 1500.0 and 1500 are different. A set idToken marks an operation
// that carries its own bearer in place of the session's.
struct SentRequest {
    const char* name;
    Call call;
    QByteArray method;
    QByteArray path;
    QByteArray body;
    std::optional<QByteArray> idToken;  // sent whatever the session holds
};

// Every deal operation once, with the request it must send.
std::vector<SentRequest> dealRequests() {
    // Waits for the task to finish and drops its result, so the request has been recorded by the
    // time the call returns. The lambdas capture this helper by value because they are run after
    // dealRequests() has returned.
    const auto run = [](auto task) { (void)await(std::move(task)); };
    return {
        {"createPactora with every option",
         [=](VornApiService& a) {
             // The ids are positional strings, in the order buyer, initiator, price, product,
             // seller. Each has a value of its own, so two swapped arguments would show in the
             // body.
             run(a.createPactora("b1", "i1", 1500.0, "p1", "s1",
                                 {.fromAuction = true, .auctionID = QStringLiteral("a9")}));
         },
         "POST", "api/v7/pactora/new",
         R"({"productID":"p1","buyerID":"b1","sellerID":"s1","initiatorID":"i1","appv":"34.0.0",)"
         R"("price":1500.0,"isExchange":false,"fromAuction":true,"auctionID":"a9"})"},
        {"createPactora bare",
         [=](VornApiService& a) {
             // An absent price and an unset auction leave their keys out, whereas isExchange is
             // sent even when false, as the row above shows.
             run(a.createPactora("b1", "i1", std::nullopt, "p1", "s1", {.isExchange = true}));
         },
         "POST", "api/v7/pactora/new",
         R"({"productID":"p1","buyerID":"b1","sellerID":"s1","initiatorID":"i1","appv":"34.0.0",)"
         R"("isExchange":true})"},
        {"setPactoraStep with an agreed price only",
         [=](VornApiService& a) { run(a.setPactoraStep("007", 4, "u1", {.agreedPrice = 1500})); },
         "PATCH", "api/v7/pactora/step",
         R"({"paID":7,"uid":"u1","step":4,"appv":"34.0.0","agreed":{"price":1500.0,"shipping":0.0}})"},
        {"setPactoraStep with every option",
         [=](VornApiService& a) {
             // The deal number arrives as text and is sent as a number: " 12 " becomes 12, as
             // "007" becomes 7 in the row before. Setting ccPaid to false differs from not setting
             // it, so the key is sent. The agreed amounts travel as reals, 2 as 2.0.
             run(a.setPactoraStep(" 12 ", 6, "u1",
                                  {.isAdminOverride = true,
                                   .ccPaid = false,
                                   .trackingNumber = QStringLiteral("T1"),
                                   .carrier = QStringLiteral("DHL"),
                                   .trackingUrl = QStringLiteral("https://t.example/1"),
                                   .agreedPrice = 10.5,
                                   .agreedShipping = 2}));
         },
         "PATCH", "api/v7/pactora/step",
         R"({"paID":12,"uid":"u1","step":6,"appv":"34.0.0","isAdminOverride":true,"ccPaid":false,)"
         R"("trackingNumber":"T1","carrier":"DHL","trackingUrl":"https://t.example/1",)"
         R"("agreed":{"price":10.5,"shipping":2.0}})"},
        {"setPactoraStep drops a shipping without a price",
         [=](VornApiService& a) { run(a.setPactoraStep("7", 2, "u1", {.agreedShipping = 40})); },
         "PATCH", "api/v7/pactora/step", R"({"paID":7,"uid":"u1","step":2,"appv":"34.0.0"})"},
        {"settlePayment plain",
         [=](VornApiService& a) {
             // The false flags and the empty note are left out of the body, and the amount is sent
             // as a whole number, unlike the price of a new deal.
             run(a.settlePayment(500, false, false, 7, QString(), "partial_refund", "buyer"));
         },
         "POST", "api/v7/pactora/settle",
         R"({"paID":7,"userType":"buyer","amount":500,"settlementType":"partial_refund"})"},
        {"settlePayment forced by an administrator",
         [=](VornApiService& a) {
             // The same call with both flags and a note set: three more keys follow the settlement
             // type, in this fixed order.
             run(a.settlePayment(500, true, true, 7, "refund agreed", "admin_override", "seller"));
         },
         "POST", "api/v7/pactora/settle",
         R"({"paID":7,"userType":"seller","amount":500,"settlementType":"admin_override",)"
         R"("isAdminOverride":true,"settlementNote":"refund agreed","force":true})"},
        {"getPaTotals", [=](VornApiService& a) { run(a.getPaTotals("u1")); }, "POST",
         "api/v7/pactora/allwithtotals/1", R"({"uid":"u1","closed":false})"},
        {"searchPactoras", [=](VornApiService& a) { run(a.searchPactoras("fb-id", "quad", "u1")); },
         "POST", "api/v7/pactora/search", R"({"uid":"u1","q":"quad"})", "fb-id"},
        {"recordPactoraJoin", [=](VornApiService& a) { run(a.recordPactoraJoin("fb-id", 7)); },
         "POST", "api/v7/vornex/pactora/join", R"({"paID":7})", "fb-id"},
        {"markPactoraRead", [=](VornApiService& a) { run(a.markPactoraRead("42", "u1")); }, "PATCH",
         "api/v7/pactora/read", R"({"paID":42,"uid":"u1"})"},
        {"mutePactora", [=](VornApiService& a) { run(a.mutePactora(true, "42")); }, "PATCH",
         "api/v7/pactora/mute", R"({"paID":42,"muted":true})"},
        {"closePactora", [=](VornApiService& a) { run(a.closePactora(false, 7)); }, "PATCH",
         "api/v7/pactora/openclose", R"({"paID":7,"closed":true,"complete":false})"},
        {"deletePactora", [=](VornApiService& a) { run(a.deletePactora(7, "u1")); }, "PATCH",
         "api/v7/pactora/delete", R"({"paID":7,"uid":"u1"})"},
        {"resumePactora", [=](VornApiService& a) { run(a.resumePactora(7, "u1")); }, "PATCH",
         "api/v7/pactora/resume", R"({"paID":7,"uid":"u1"})"},
        {"adminDeletePactora", [=](VornApiService& a) { run(a.adminDeletePactora(7)); }, "DELETE",
         "api/v7/pactora", R"({"paID":7})"},
        {"checkPactoraId", [=](VornApiService& a) { run(a.checkPactoraId(7, "u1")); }, "POST",
         "api/v7/pactora/checkPAID", R"({"paID":7,"uid":"u1"})"},
        {"initiateReturn",
         [=](VornApiService& a) { run(a.initiateReturn(7, "cracked arm", "u1")); }, "POST",
         "api/v7/pactora/return", R"({"paID":7,"uid":"u1","reason":"cracked arm"})"},
        {"advanceReturnStep with tracking",
         [=](VornApiService& a) { run(a.advanceReturnStep(7, 2, "TRK9", "u1")); }, "PATCH",
         "api/v7/pactora/return", R"({"paID":7,"uid":"u1","returnStep":2,"tracking":"TRK9"})"},
        {"advanceReturnStep with empty tracking",
         [=](VornApiService& a) { run(a.advanceReturnStep(7, 3, QString(), "u1")); }, "PATCH",
         "api/v7/pactora/return", R"({"paID":7,"uid":"u1","returnStep":3})"},
        {"rejectReturn", [=](VornApiService& a) { run(a.rejectReturn(7, "used", "u1")); }, "PATCH",
         "api/v7/pactora/return",
         R"({"paID":7,"uid":"u1","action":"reject","rejectReason":"used"})"},
        {"approveReturn", [=](VornApiService& a) { run(a.approveReturn(7, "u1")); }, "PATCH",
         "api/v7/pactora/return", R"({"paID":7,"uid":"u1","action":"approve"})"},
    };
}

// Adds to the REST fixture a known session token and a way to tie one call to the one request it
// sent.
class DealOperations : public RestTest {
protected:
    // The token's text matters: the bearer check expects "session" for operations without an id
    // token.
    void signIn() { await(api->setAuthToken(QStringLiteral("session"))); }

    // The one request that the call sent.
    std::optional<RecordedRequest> sentBy(const Call& call) {
        // The backend keeps its requests from call to call, so the count taken beforehand tells a
        // new request from older ones. No request gives nullopt, and so do two or more, which
        // means a repeated send fails the test as well.
        const qsizetype before = backend.requests().size();
        call(*api);
        if (backend.requests().size() != before + 1) return std::nullopt;
        return backend.requests().back();
    }
};

TEST_F(DealOperations, SendTheirRowsWithTheRightBearer) {
    signIn();
    for (const SentRequest& c : dealRequests()) {
        const std::optional<RecordedRequest> r = sentBy(c.call);
        // Stops the test here when nothing was sent, as the checks below read through the
        // optional.
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(r->method, c.method) << c.name;
        EXPECT_EQ(r->path, c.path) << c.name;
        EXPECT_EQ(r->query, "") << c.name;
        EXPECT_EQ(r->body, c.body) << c.name;
        // The id token wins even though a session exists: searchPactoras must send "Bearer fb-id",
        // getPaTotals "Bearer session".
        EXPECT_EQ(r->header("Authorization"), "Bearer " + c.idToken.value_or("session")) << c.name;
    }
}

// Without signing in, the two rows that have an id token, the search and the join, must still
// send; for the rest sentBy() has to find no new request.
TEST_F(DealOperations, WithoutASessionOnlyTheIdTokenOperationsSend) {
    for (const SentRequest& c : dealRequests())
        EXPECT_EQ(sentBy(c.call).has_value(), c.idToken.has_value()) << c.name;

    // A missing session is reported in the form each result type allows: an error text, a
    // settlement message, no totals at all, or a plain false.
    const QString notAuthenticated = QStringLiteral("Not authenticated");
    EXPECT_EQ(await(api->createPactora("b", "i", 1.0, "p", "s")).error, notAuthenticated);
    EXPECT_EQ(await(api->settlePayment(1, false, false, 7, {}, "deal_change", "buyer")).message,
              notAuthenticated);
    EXPECT_EQ(await(api->approveReturn(7, "u")).error, notAuthenticated);
    EXPECT_EQ(await(api->getPaTotals("u")), std::nullopt);
    EXPECT_FALSE(await(api->closePactora(true, 7)));
}

TEST_F(DealOperations, DealNumberTextThatIsNotANumberSendsNothing) {
    signIn();
    // These routes would answer 200, so a request that slipped out would make the call return
    // true; a false can then come only from the check of the number.
    backend.on("PATCH", "api/v7/pactora/step", {FakeReply::empty(200)});
    backend.on("PATCH", "api/v7/pactora/read", {FakeReply::empty(200)});
    backend.on("PATCH", "api/v7/pactora/mute", {FakeReply::empty(200)});
    // Hexadecimal, fractions, trailing letters and empty text are refused, and so is a number of
    // 20 digits, which is beyond the 64-bit maximum of 9223372036854775807.
    for (const char* paID : {"x", "", "0x1f", "1.5", "7a", "99999999999999999999"}) {
        const QString text = QString::fromLatin1(paID);
        EXPECT_FALSE(await(api->setPactoraStep(text, 1, "u"))) << paID;
        EXPECT_FALSE(await(api->markPactoraRead(text, "u"))) << paID;
        EXPECT_FALSE(await(api->mutePactora(false, text))) << paID;
    }
    EXPECT_TRUE(backend.requests().isEmpty());
    // The check is about form and not range: a negative whole number passes and is sent as it is.
    // It also shows that the route was ready to answer.
    EXPECT_TRUE(await(api->setPactoraStep("-3", 1, "u")));
    EXPECT_EQ(backend.requests().back().json()["paID"], -3);
}

// Operations that return a bool do not agree on what success is, so each rule is pinned here: some
// look at the status alone, others at a flag in the body.
TEST_F(DealOperations, FlagsFollowTheirSuccessTests) {
    signIn();
    struct Case {
        const char* name;
        QByteArray method;
        QByteArray path;
        FakeReply reply;
        // The task is handed back and not awaited inside, so that the loop below can read its
        // result.
        std::function<QCoro::Task<bool>(VornApiService&)> call;
        bool expected;
    };
    const auto step = [](VornApiService& a) { return a.setPactoraStep("7", 1, "u"); };
    const auto close = [](VornApiService& a) { return a.closePactora(true, 7); };
    const auto remove = [](VornApiService& a) { return a.deletePactora(7, "u"); };
    const auto resume = [](VornApiService& a) { return a.resumePactora(7, "u"); };
    const auto adminDelete = [](VornApiService& a) { return a.adminDeletePactora(7); };
    const auto join = [](VornApiService& a) { return a.recordPactoraJoin("fb", 7); };
    // The two flags contradict each other on purpose, which reveals the one an operation goes by:
    // the delete needs s and fails, the resume is content with success.
    const Json successOnly{{"s", 0}, {"success", true}};
    // A step update goes by status 200 alone, so an HTML body passes and a 201 does not. Closing
    // needs both status 200 and s as the number 1: the text "1" fails, and so does a correct body
    // under 201.
    const Case cases[] = {
        {"step ignores the body", "PATCH", "api/v7/pactora/step", FakeReply::text(200, "<html>"),
         step, true},
        {"step on 201", "PATCH", "api/v7/pactora/step", FakeReply::empty(201), step, false},
        {"step connection dropped", "PATCH", "api/v7/pactora/step", FakeReply::drop(), step, false},
        {"close s 1", "PATCH", "api/v7/pactora/openclose", FakeReply::json(200, {{"s", 1}}), close,
         true},
        {"close s text", "PATCH", "api/v7/pactora/openclose", FakeReply::json(200, {{"s", "1"}}),
         close, false},
        {"close s 1 on 201", "PATCH", "api/v7/pactora/openclose", FakeReply::json(201, {{"s", 1}}),
         close, false},
        {"delete refuses success alone", "PATCH", "api/v7/pactora/delete",
         FakeReply::json(200, successOnly), remove, false},
        {"resume accepts success alone", "PATCH", "api/v7/pactora/resume",
         FakeReply::json(200, successOnly), resume, true},
        {"resume HTML", "PATCH", "api/v7/pactora/resume", FakeReply::text(200, "<html>"), resume,
         false},
        {"admin delete", "DELETE", "api/v7/pactora", FakeReply::json(200, {{"s", 1}}), adminDelete,
         true},
        {"join", "POST", "api/v7/vornex/pactora/join", FakeReply::empty(200), join, true},
        {"join refused", "POST", "api/v7/vornex/pactora/join", FakeReply::empty(403), join, false},
    };
    for (const Case& c : cases) {
        // Several rows share a route, so each sets its reply right before its own call.
        backend.on(c.method, c.path, {c.reply});
        EXPECT_EQ(await(c.call(*api)), c.expected) << c.name;
    }
    // Covers the whole table: neither the HTML replies nor the dropped connection or the refusal
    // may leave a line.
    EXPECT_TRUE(console.lines.isEmpty()) << "only the deal number check logs";
}

TEST_F(DealOperations, CheckPactoraIdLogsFailuresButNotRefusals) {
    signIn();
    // The four replies are used up in order, one for each call below, so the calls and this list
    // must be kept in step.
    backend.on("POST", "api/v7/pactora/checkPAID",
               {FakeReply::json(200, {{"s", 1}}), FakeReply::json(200, {{"s", 0}}),
                FakeReply::text(500, "<html>"), FakeReply::text(200, "<html>")});
    EXPECT_TRUE(await(api->checkPactoraId(7, "u")));
    EXPECT_FALSE(await(api->checkPactoraId(7, "u")));
    EXPECT_FALSE(await(api->checkPactoraId(7, "u")));
    // Looked at before the fourth call, to show that neither the refusal by s 0 nor the 500 with
    // an HTML body was logged.
    EXPECT_TRUE(console.lines.isEmpty());
    // Here the status is 200, so the body is read as JSON; HTML fails at its first character, and
    // that error is what gets logged.
    EXPECT_FALSE(await(api->checkPactoraId(7, "u")));
    EXPECT_EQ(console.lines,
              QStringList{"[VornApiService] checkPactoraId error: FormatException: Unexpected "
                          "character (at character 1)"});
}

// A settlement result holds a flag, a message and two hints about an earlier payment, and each is
// read from the reply under its own rule.
TEST_F(DealOperations, SettlementReadsStatusAndFlags) {
    signIn();
    struct Case {
        const char* name;
        FakeReply reply;
        SettlementResult expected;
    };
    // Success must be a real true; the text "true" fails. A failure takes the reply's own text if
    // there is one, else "Already paid" for a 409, else the status, as in "Settlement failed
    // (500)". The hints come from the body and not from the status: the 409 with a list says
    // "Already paid" yet leaves alreadyPaid false. A body that cannot be read, or an error that is
    // not text, ends as "Network error".
    const Case cases[] = {
        {"settled",
         FakeReply::json(200, {{"success", true}, {"message", "Refunded"}}),
         {true, "Refunded", false, false}},
        {"settled without message",
         FakeReply::json(200, {{"success", true}}),
         {true, std::nullopt, false, false}},
        {"success as text",
         FakeReply::json(200, {{"success", "true"}}),
         {false, "Settlement failed (200)", false, false}},
        {"already paid",
         FakeReply::json(409, {{"alreadyPaid", true}}),
         {false, "Already paid", true, false}},
        {"already paid, may force",
         FakeReply::json(409,
                         {{"alreadyPaid", true}, {"canForceRetry", true}, {"message", "Paid"}}),
         {false, "Paid", true, true}},
        {"409 list read as empty object",
         FakeReply::json(409, Json::array({1})),
         {false, "Already paid", false, false}},
        {"500 empty",
         FakeReply::json(500, Json::object()),
         {false, "Settlement failed (500)", false, false}},
        {"500 with error",
         FakeReply::json(500, {{"error", "Ledger locked"}}),
         {false, "Ledger locked", false, false}},
        {"error not text",
         FakeReply::json(500, {{"error", 5}}),
         {false, "Network error", false, false}},
        {"HTML", FakeReply::text(502, "<html>"), {false, "Network error", false, false}},
        {"dropped", FakeReply::drop(), {false, "Network error", false, false}},
    };
    for (const Case& c : cases) {
        backend.on("POST", "api/v7/pactora/settle", {c.reply});
        // No session or number problem can interfere here, so any difference between rows is due
        // to the reply.
        const SettlementResult r =
            await(api->settlePayment(900, false, false, 7, {}, "deal_change", "seller"));
        EXPECT_EQ(r.success, c.expected.success) << c.name;
        EXPECT_EQ(r.message, c.expected.message) << c.name;
        EXPECT_EQ(r.alreadyPaid, c.expected.alreadyPaid) << c.name;
        EXPECT_EQ(r.canForceRetry, c.expected.canForceRetry) << c.name;
    }
}

// The new deal's number may come as a number or as text, and callers get text either way.
TEST_F(DealOperations, CreationGivesTheNewDealNumberAsText) {
    signIn();
    struct Case {
        const char* name;
        FakeReply reply;
        NewPactoraResponse expected;
    };
    // 1234 becomes "1234" and "PA-9" stays as it is, while a null number is a failure even with
    // status 200. A refused request ignores the number it carries: the 400 with paID 3 gives just
    // its error. Replies that are not JSON, or not an object, are told apart by the text after
    // "Network error: ".
    const Case cases[] = {
        {"number", FakeReply::json(200, {{"paID", 1234}}), {true, "1234", std::nullopt}},
        {"text", FakeReply::json(200, {{"paID", "PA-9"}}), {true, "PA-9", std::nullopt}},
        {"null",
         FakeReply::json(200, {{"paID", nullptr}}),
         {false, std::nullopt, "Failed to create Pactora"}},
        {"refused with error",
         FakeReply::json(400, {{"error", "Listing sold"}, {"paID", 3}}),
         {false, std::nullopt, "Listing sold"}},
        {"HTML",
         FakeReply::text(400, "<html>"),
         {false, std::nullopt,
          "Network error: FormatException: Unexpected character (at character 1)"}},
        {"not an object",
         FakeReply::json(200, Json::array()),
         {false, std::nullopt,
          "Network error: TypeError: cannot read \"paID\" of a reply that is not a JSON object"}},
    };
    for (const Case& c : cases) {
        backend.on("POST", "api/v7/pactora/new", {c.reply});
        const NewPactoraResponse r = await(api->createPactora("b", "i", 10.0, "p", "s"));
        // The three fields are compared one by one so that a failure names the field as well as
        // the row.
        EXPECT_EQ(r.success, c.expected.success) << c.name;
        EXPECT_EQ(r.paID, c.expected.paID) << c.name;
        EXPECT_EQ(r.error, c.expected.error) << c.name;
    }
}

// Totals are all or nothing: one value of the wrong type discards the entire reply.
TEST_F(DealOperations, TotalsTakeNumbersOnly) {
    signIn();
    struct Case {
        const char* name;
        FakeReply reply;
        std::optional<PaTotalsResponse> expected;
    };
    // Absent or null totals become 0.0, but absent counts stay unset, so "no count given" differs
    // from a count of 0. A real count is cut and not rounded: 2.9 gives 2. Numbers written as text
    // are refused, and a 500 gives nothing although its body is good.
    const Case cases[] = {
        {"deal total alone", FakeReply::json(200, {{"dealTotal", 100}}),
         PaTotalsResponse{100.0, 0.0, 0.0, std::nullopt, std::nullopt}},
        {"everything, a real count cut",
         FakeReply::json(200, {{"dealTotal", 1.5},
                               {"dealPaidTotal", 2},
                               {"profitTotal", nullptr},
                               {"activeCount", 3},
                               {"closedCount", 2.9}}),
         PaTotalsResponse{1.5, 2.0, 0.0, 3, 2}},
        {"a total as text", FakeReply::json(200, {{"dealTotal", "100"}}), std::nullopt},
        {"a count as text", FakeReply::json(200, {{"activeCount", "3"}}), std::nullopt},
        {"not an object", FakeReply::json(200, Json::array()), std::nullopt},
        {"refused", FakeReply::json(500, {{"dealTotal", 1}}), std::nullopt},
    };
    for (const Case& c : cases) {
        backend.on("POST", "api/v7/pactora/allwithtotals/1", {c.reply});
        EXPECT_EQ(await(api->getPaTotals("u")), c.expected) << c.name;
    }
}

// No sign-in is needed, because the search carries the id token passed to it.
TEST_F(DealOperations, SearchReadsTheObjectsOfItsDataList) {
    struct Case {
        const char* name;
        FakeReply reply;
        QList<qint64> paIDs;
    };
    const Json deal{{"paID", 7}, {"listingName", "Quad"}};
    // The text in mutedBy makes this deal unreadable, although its number is fine.
    const Json badDeal{{"paID", 8}, {"mutedBy", "u1"}};
    // Two kinds of bad entry are treated differently. Entries that are not objects, such as 5 and
    // "x", are skipped and their neighbours kept, giving 7 and 9. An object that cannot be read as
    // a deal empties the whole result, so deal 7 is lost along with 8. An object with nothing but
    // a number is still readable.
    const Case cases[] = {
        {"objects kept in order, others skipped",
         FakeReply::json(200, {{"data", {deal, 5, "x", Json{{"paID", 9}}}}}),
         {7, 9}},
        {"data not a list", FakeReply::json(200, {{"data", "none"}}), {}},
        {"an unreadable deal empties the result",
         FakeReply::json(200, {{"data", {deal, badDeal}}}),
         {}},
        {"refused", FakeReply::json(401, {{"data", {deal}}}), {}},
        {"HTML", FakeReply::text(200, "<html>"), {}},
    };
    for (const Case& c : cases) {
        backend.on("POST", "api/v7/pactora/search", {c.reply});
        // Collects the numbers in the order they were returned, so the comparison checks order as
        // well as content.
        QList<qint64> found;
        for (const PactoraGroup& g : await(api->searchPactoras("fb", "q", "u"))) found << g.paID;
        EXPECT_EQ(found, c.paIDs) << c.name;
    }
}

// Return actions fall back to the status code where other operations speak of a network error: a
// body that is not JSON gives "Request failed (400)".
TEST_F(DealOperations, ReturnActionsNameTheStatusWhenTheReplySaysNothing) {
    signIn();
    struct Case {
        const char* name;
        FakeReply reply;
        ReturnActionResponse expected;
    };
    // As with settlements, success must be a real true. An error is passed on only when it is
    // text; the number 1 is dropped in favour of "Request failed (403)".
    const Case cases[] = {
        {"accepted", FakeReply::json(200, {{"success", true}}), {true, std::nullopt}},
        {"success as text",
         FakeReply::json(200, {{"success", "true"}}),
         {false, "Request failed (200)"}},
        {"not JSON", FakeReply::text(400, "Bad Request"), {false, "Request failed (400)"}},
        {"with error",
         FakeReply::json(403, {{"error", "Not your deal"}}),
         {false, "Not your deal"}},
        {"error not text", FakeReply::json(403, {{"error", 1}}), {false, "Request failed (403)"}},
    };
    for (const Case& c : cases) {
        // Starting a return is a POST and answering one a PATCH on the same path, so both routes
        // get the reply and must read it alike.
        backend.on("POST", "api/v7/pactora/return", {c.reply});
        backend.on("PATCH", "api/v7/pactora/return", {c.reply});
        // Both calls have finished before the loop body first runs, and the braces guarantee that
        // they are made from left to right.
        for (const ReturnActionResponse& r :
             {await(api->initiateReturn(7, "r", "u")), await(api->rejectReturn(7, "r", "u"))}) {
            EXPECT_EQ(r.success, c.expected.success) << c.name;
            EXPECT_EQ(r.error, c.expected.error) << c.name;
        }
    }
    // With the connection dropped there is no status to name, so the text changes to a network
    // error. Only its beginning is compared, which leaves the transport's own wording free.
    backend.on("PATCH", "api/v7/pactora/return", {FakeReply::drop()});
    EXPECT_TRUE(
        await(api->approveReturn(7, "u")).error.value_or(QString()).startsWith("Network error: "));
}

}  // namespace
