/*
 * Checks which amounts, call signs, texts and coordinates the sample service accepts, with values
 * on both sides of each limit. Most tests run a table of named cases, send one request per row and
 * compare the status and the shape or wording of the error; the call sign and text rules are also
 * called directly, without HTTP. The fixture signs the buyer in first, so requests can carry that
 * account's token. Each test has its own service, but the rows of one test share its world: an
 * accepted bid changes what the next row may offer.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "sample/sample_backend.h"
#include "sample/sample_fixture.h"
#include "sample/sample_limits.h"
#include "sample/sample_world.h"

using namespace vornex;
using namespace vornex::test;
using namespace std::chrono_literals;

namespace {

// Holds valid request bodies and lookups by key. Each form is good as it stands, so a test that
// changes one field knows which field a refusal is about.
class SampleLimitsTest : public SampleTest {
protected:
    // Signing in comes before any test body because the requests below take api.token(), and
    // sendText dereferences it without a check.
    SampleLimitsTest() {
        signIn(QStringLiteral("buyer"));
        buyer = toStd(service.account(QStringLiteral("buyer")).userId);
    }

    // Finds an auction by its fixed key, since requests need its id. An unknown key gives an empty
    // id, which then matches no auction.
    QString auctionId(const char* key) {
        for (const sample::SampleAuction& a : service.world().auctions())
            if (a.key == QLatin1String(key)) return a.id;
        return {};
    }
    // Returns a reference into the world's own listings, so there is no empty value to give back
    // for an unknown key. It throws instead, which GoogleTest reports as a failure of the running
    // test.
    const sample::SampleListing& listing(const char* key) {
        for (const sample::SampleListing& l : service.world().listings())
            if (l.key == QLatin1String(key)) return l;
        throw std::runtime_error("no such listing");
    }

    // The price is a Json value and not a double, so the same form can carry a number, a text or
    // null.
    Json listingForm(Json price) const {
        return {{"uid", buyer},
                {"type", true},
                {"name", "Zorblax VTX"},
                {"desc", "Boxed"},
                {"price", std::move(price)},
                {"category", "Frame"},
                {"condition", "Used"},
                {"location", "Pune"},
                {"shipping", "Pickup only"},
                {"qty", 1}};
    }
    // Has no buyNowPrice, which is optional: the form is accepted without it, and a case that
    // tests that field adds the key.
    Json auctionForm() const {
        return {{"listerID", buyer},
                {"name", "Beta95X"},
                {"desc", "Mint frame"},
                {"type", true},
                {"startingPrice", 1000.0},
                {"minIncrement", 50.0},
                {"duration", 168},
                {"category", "Frames"},
                {"condition", "Used"},
                {"location", ""},
                {"shipping", "Buyer Pays"},
                {"images", Json::array({{{"uri", "https://cdn.example.invalid/a.jpg"}}})},
                {"autoRelist", false}};
    }
    // A JSON body written out by hand, for numbers no JSON library writes.
    RawReply sendText(const QByteArray& method, const QByteArray& path, const QByteArray& body) {
        // Writes the head by hand because the body goes out byte for byte, without passing through
        // a Json value that would turn a long number into a double.
        return sendBytes(
            method + " /" + path + " HTTP/1.1\r\n" + hostHeader() +
            "Content-Type: application/json\r\nAuthorization: Bearer " + api.token()->toUtf8() +
            "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }

    // Kept as std::string because it goes mostly into Json bodies; calls to the app's client need
    // it converted to QString.
    std::string buyer;
};

// Sent once as a text and once as a bare number, as the two reach the service by different ways of
// reading a price.
const std::string manyDigits(200'000, '9');

}  // namespace

TEST_F(SampleLimitsTest, AListingsPriceIsAnAmountAboveNothingAndWithinTheBound) {
    // Prices are in rupees and must come to whole paise: 12.345 would be 1,234.5 paise and is
    // refused, while 2499.99 is 249,999 paise and passes. The upper bound is inclusive, as
    // maxAmount passes and maxAmount + 1 does not. Zero fails with either sign. Digits in a text
    // count as a price, but "NaN" and "inf" do not, although common number parsers accept both.
    const struct {
        const char* name;
        Json price;
        int status;
    } cases[] = {
        {"the least negative number", -1e308, 400},
        {"near the largest double", 1.797e308, 400},
        {"minus nothing", -0.0, 400},
        {"nothing", 0, 400},
        {"not a number as text", "NaN", 400},
        {"infinity as text", "inf", 400},
        {"a negative text", "-5", 400},
        {"200,000 digits as text", manyDigits, 400},
        {"a word", "Negotiable", 400},
        {"one over the bound", sample::maxAmount + 1, 400},
        {"no price at all", nullptr, 400},
        {"1e-300 rupees", 1e-300, 400},
        {"the least double", 5e-324, 400},
        {"a tenth of a paisa", 0.001, 400},
        {"a tenth of a paisa as text", "0.001", 400},
        {"a paisa and a bit", 12.345, 400},
        {"one paisa", 0.01, 201},
        {"rupees and paise", 2499.99, 201},
        {"the form's digits", "2500", 201},
        {"a number", 2500, 201},
        {"the bound itself", sample::maxAmount, 201},
    };
    for (const auto& c : cases) {
        const RawReply reply =
            send("POST", "api/v7/market/listings", listingForm(c.price), api.token());
        EXPECT_EQ(reply.status, c.status) << c.name;
        // A refusal must also say why, so the error has to be a text and not merely present.
        if (c.status == 400) {
            EXPECT_TRUE(reply.body["error"].is_string()) << c.name;
        }
    }
    // The form is dumped with a price of 0, and that 0 is then replaced by the digits. The search
    // text relies on dump() writing no space after the colon; with indented output nothing would
    // be replaced and the case would test a price of 0.
    const QByteArray body = QByteArray::fromStdString(listingForm(0).dump())
                                .replace("\"price\":0", "\"price\":" + manyDigits);
    EXPECT_EQ(sendText("POST", "api/v7/market/listings", body).status, 400)
        << "200,000 digits as a number";
}

TEST_F(SampleLimitsTest, AnAuctionsAmountsAndEveryBidAreAmountsWithinTheBound) {
    // 5e-324 and 1e-300 are above zero, so a check for a positive value alone would let them
    // through; the least amount is one paisa, 0.01. 1e19 is finite but far over the bound.
    const struct {
        const char* name;
        const char* key;
        Json value;
    } refused[] = {
        {"a negative increment", "minIncrement", -1000},
        {"an increment of nothing", "minIncrement", 0},
        {"an increment over the bound", "minIncrement", 1e19},
        {"an increment of the least double", "minIncrement", 5e-324},
        {"an increment of a tenth of a paisa", "minIncrement", 0.001},
        {"a starting price of 1e-300", "startingPrice", 1e-300},
        {"a starting price near the largest double", "startingPrice", 1.797e308},
        {"a buy-now price over the bound", "buyNowPrice", 1e19},
    };
    for (const auto& c : refused) {
        // A fresh copy for each row keeps one bad field from staying in the form of the next.
        Json form = auctionForm();
        form[c.key] = c.value;
        const RawReply reply = send("POST", "api/v7/auctions/listings", form, api.token());
        EXPECT_EQ(reply.status, 400) << c.name;
        EXPECT_TRUE(reply.body["error"].is_string()) << c.name;
    }
    // The unchanged form is accepted, which shows that the refusals above came from the changed
    // field.
    EXPECT_EQ(send("POST", "api/v7/auctions/listings", auctionForm(), api.token()).status, 201);

    // "DJI Goggles 2" of another seller leads at 24000 with an increment of 500.
    const QString goggles = auctionId("a04");
    const std::string goggles8 = toStd(goggles);
    // The order of the rows matters, as each accepted bid raises the least next one. From 24000
    // with an increment of 500 the least bid is 24500. Adding 5e-324 to 24500 is lost in rounding,
    // so that row bids exactly 24500 and leads. The same amount is then a tie, and 24500.001 is
    // short of the new least bid, 25000, which the last row offers.
    const struct {
        const char* name;
        Json amount;
        int status;
    } bids[] = {
        {"a negative bid", -800, 400},
        {"minus nothing", -0.0, 400},
        {"a bid of 1e19", 1e19, 400},
        {"near the largest double", 1.797e308, 400},
        {"one over the bound", sample::maxAmount + 1, 400},
        {"the least bid and the least double", 24500 + 5e-324, 200},
        {"the same again, a tie", 24500, 400},
        {"above it by a tenth of a paisa", 24500.001, 400},
        {"the next least bid", 25000, 200},
    };
    for (const auto& c : bids) {
        const RawReply reply =
            send("POST", "api/v7/auctions/place",
                 {{"auctionID", goggles8}, {"bidderID", buyer}, {"amount", c.amount}}, api.token());
        EXPECT_EQ(reply.status, c.status) << c.name;
    }
    // Stays null when the auction is not found or has no bid, so the assertion below must stand
    // before the amount is read.
    const sample::SampleBid* leading = nullptr;
    for (const sample::SampleAuction& a : service.world().auctions())
        if (a.id == goggles) leading = a.leadingBid();
    ASSERT_TRUE(leading);
    EXPECT_EQ(leading->amount, 25000);
}

TEST_F(SampleLimitsTest, ADealsPriceAndAgreedTermsAreAmountsWithinTheBound) {
    // The client's calls take the id as QString, while the Json bodies take the std::string.
    const QString buyerId = toQString(buyer);
    // Exchange 1209 stands at step 2, where its parties record the terms.
    const struct {
        const char* name;
        double price;
        std::optional<double> shipping;
        bool taken;
    } terms[] = {
        {"a price near the largest double", 1.797e308, 80, false},
        {"a negative price", -5, 80, false},
        {"a price of nothing", 0, 80, false},
        {"a price over the bound", sample::maxAmount * 2, 80, false},
        {"a negative shipping charge", 1500, -80, false},
        {"shipping over the bound", 1500, 1e19, false},
        {"free shipping", 1500, 0, true},
    };
    // The client reports a refused step as false, without a status, so these rows check just
    // whether the terms were taken.
    for (const auto& c : terms) {
        PactoraStepOptions options;
        options.agreedPrice = c.price;
        options.agreedShipping = c.shipping;
        EXPECT_EQ(await(api.setPactoraStep(QStringLiteral("1209"), 2, buyerId, options)), c.taken)
            << c.name;
    }
    // 1500 is the price of the last row, the one that was taken. Its shipping of 0 passes because
    // a shipping charge may be nothing, while a price must be above it.
    EXPECT_EQ(service.world().deal(1209)->agreedPrice, 1500.0);

    // The refused and the accepted deals use the same listing, buyer and seller, so the price
    // alone decides the outcome. The good price comes last, so that no deal on this listing exists
    // when the bad ones are tried.
    const sample::SampleListing& offered = listing("l02");
    for (const double price : {-5.0, 0.0, 1.797e308}) {
        const NewPactoraResponse created =
            await(api.createPactora(buyerId, buyerId, price, offered.id, offered.sellerId));
        EXPECT_FALSE(created.success) << price;
    }
    EXPECT_TRUE(
        await(api.createPactora(buyerId, buyerId, 6000.0, offered.id, offered.sellerId)).success);
}

// A refused amount reads as a sentence for a person: the field's label as the
// app's forms name it and the range grouped as the app groups amounts.
TEST_F(SampleLimitsTest, ARefusedAmountIsNamedByItsLabelWithTheRangeGroupedTheIndianWay) {
    // Builds the whole expected sentence, so a change in wording or grouping fails the test. The
    // upper end is 1,000,000,000 in Indian grouping: the last three digits together, then pairs,
    // giving 1,00,00,00,000. The lower end is a parameter because shipping starts at ₹0 and the
    // other amounts at ₹0.01.
    const auto range = [](const char* label, const char* least = "₹0.01") {
        return std::string(label) + " must be an amount from " + least + " to ₹1,00,00,00,000";
    };
    // Takes the body by value, so the shared bid and newDeal stay as they are between rows. A key
    // that is absent, such as newDeal's price, is added.
    const auto withAmount = [](Json body, const char* key, Json value) {
        body[key] = std::move(value);
        return body;
    };
    const sample::SampleListing& offered = listing("l02");
    const Json newDeal{
        {"productID", toStd(offered.id)}, {"buyerID", buyer}, {"sellerID", toStd(offered.sellerId)},
        {"initiatorID", buyer},           {"appv", "34.0.0"}, {"isExchange", false}};
    // Exchange 1209 stands at step 2, where its parties record the terms.
    const auto terms = [&](double price, double shipping) {
        // The agreed amounts sit one level down, under "agreed", where withAmount does not reach,
        // so this body is built from both values. Each row keeps one of them good, so that the
        // error names the other.
        return Json{{"paID", 1209},
                    {"uid", buyer},
                    {"step", 2},
                    {"appv", "34.0.0"},
                    {"agreed", {{"price", price}, {"shipping", shipping}}}};
    };
    const Json bid{{"auctionID", toStd(auctionId("a04"))}, {"bidderID", buyer}};
    // A text is judged differently by route. A listing's price of "0.001" is read as an amount and
    // gets the range sentence, while a bid of "100" is refused for being a text, although the
    // number would be within the range.
    const struct {
        const char* key;
        QByteArray method;
        QByteArray path;
        Json body;
        std::string error;
    } cases[] = {
        {"price", "POST", "api/v7/market/listings", listingForm(-5), range("Price")},
        {"price as text", "POST", "api/v7/market/listings", listingForm("0.001"), range("Price")},
        {"startingPrice", "POST", "api/v7/auctions/listings",
         withAmount(auctionForm(), "startingPrice", 1e19), range("Starting price")},
        {"buyNowPrice", "POST", "api/v7/auctions/listings",
         withAmount(auctionForm(), "buyNowPrice", 1e19), range("Buy Now price")},
        {"minIncrement", "POST", "api/v7/auctions/listings",
         withAmount(auctionForm(), "minIncrement", 0), range("Min bid increment")},
        {"amount", "POST", "api/v7/auctions/place", withAmount(bid, "amount", 1e19), range("Bid")},
        {"amount as text", "POST", "api/v7/auctions/place", withAmount(bid, "amount", "100"),
         "Bid must be a number"},
        {"a new deal's price", "POST", "api/v7/pactora/new", withAmount(newDeal, "price", 0),
         range("Price")},
        {"agreed.price", "PATCH", "api/v7/pactora/step", terms(-5, 80), range("Agreed price")},
        {"agreed.shipping", "PATCH", "api/v7/pactora/step", terms(1500, -80),
         range("Shipping", "₹0")},
    };
    for (const auto& c : cases) {
        // Puts the row's key into the message of either check below, as neither names the case
        // itself.
        SCOPED_TRACE(c.key);
        const RawReply reply = send(c.method, c.path, c.body, api.token());
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.body["error"], c.error);
    }
}

// Every sign-up counts against the client's limit: the clock moves past its
// window before each one.
TEST_F(SampleLimitsTest, ACallSignIsVisibleBoundedAndReadsLikeNoOtherPilots) {
    // All fields but the email and the call sign are fixed and valid, so the answer turns on the
    // call sign. The inner helper wraps a choice as a list of one object with a "value", the shape
    // used for gender, region and country.
    const auto form = [](const std::string& email, const std::string& callSign) {
        const auto one = [](const char* value) { return Json::array({{{"value", value}}}); };
        return Json{{"fName", "Ravi"},
                    {"lName", "Kumar"},
                    {"callSign", callSign},
                    {"email", email},
                    {"password", "hover-4-ever"},
                    {"passwordConfirmation", "hover-4-ever"},
                    {"dob", "1994-05-17"},
                    {"gender", one("Male")},
                    {"phone", "+919800000001"},
                    {"address", "12 MG Road"},
                    {"city", "Bengaluru"},
                    {"region", one("Karnataka")},
                    {"country", one("India")},
                    {"zip", "560001"},
                    {"level", "Beginner"},
                    {"exp", "Two years of FPV"}};
    };
    // The look-alike rows depend on pilots already in the world, such as SkyWren, HoverHero and
    // NightFlyer; renaming one there would make its rows pass or fail for another reason. Twelve
    // characters are accepted, while thirteen and two are refused. The NUL row gives its length,
    // 7, because a string built from the bare literal would end at "Sky".
    const struct {
        const char* name;
        std::string callSign;
        bool taken;
    } cases[] = {
        {"a zero-width space", "Sky\u200BFox", false},
        {"Cyrillic letters that read as SkyWren", "\u0405k\u0443Wr\u0435n", false},
        // Cyrillic k and g have skeletons of their own, but read as SkyWren mixed with Latin.
        {"Cyrillic letters with a Latin W and n", "\u0405\u043A\u0443W\u0433\u0435n", false},
        {"a Latin S and W among Cyrillic letters", "S\u043A\u0443W\u0433\u0435n", false},
        {"a right-to-left override", "\u202EnerWykS", false},
        {"a NUL", std::string("Sky\0Fox", 7), false},
        {"a line break", "Sky\nFox", false},
        {"an isolate never closed", "Sky\u2066Fox", false},
        {"a blank that is not a space", "Sky\u00A0Fox", false},
        {"400,000 characters", std::string(400'000, 'A'), false},
        {"two characters", "Ab", false},
        {"thirteen characters", "ThirteenChars", false},
        {"SkyWren in capitals", "SKYWREN", false},
        {"SkyWren in full-width letters", "\uFF33\uFF4B\uFF59\uFF37\uFF52\uFF45\uFF4E", false},
        {"SkyWren with an accent", "SkyWr\u00E9n", false},
        {"a capital I for an l", "NightFIyer", false},
        {"twelve plain characters", "TwelveChars1", true},
        {"a space inside", "Sky Fox", true},
        {"a Cyrillic name of its own", "\u041F\u0438\u043B\u043E\u0442", true},
        {"a Greek Eta for HoverHero's H", "\u0397overHero", false},
        {"a Greek Nu for NightFlyer's N", "\u039DightFlyer", false},
        {"an Armenian o in PropWash", "Pr\u0585pWash", false},
        {"a Cherokee S in SkyWren", "\u13DAkyWren", false},
        {"a Cyrillic Izhitsa in RotorVik", "Rotor\u0474ik", false},
        {"a Devanagari zero in AeroGod", "Aer\u0966God", false},
        {"a click letter for NightFlyer's l", "NightF\u01C0yer", false},
        {"a Hangul filler", "Sky\u3164Fox", false},
        {"a Braille blank", "Sky\u2800Fox", false},
        {"a combining grapheme joiner", "Sky\u034FFox", false},
        {"a small capital K in SkyWren", "S\u1D0ByWren", false},
        {"a small capital H in HoverHero", "\u029CoverHero", false},
        {"a small capital N in NightFlyer", "\u0274ightFlyer", false},
        {"a small capital E in SkyWren", "SkyWr\u1D07n", false},
        {"a small capital A in AeroNisha", "\u1D00eroNisha", false},
        {"a tone letter for FPVKabir's b", "FPVKa\u0185ir", false},
        {"a reversed e in SkyWren", "SkyWr\u0258n", false},
        {"an emoji", "Sky\U0001F681Fox", false},
        {"a Devanagari name", "\u0906\u0915\u093E\u0936\u0935\u0940\u0930", true},
        {"a Tamil name", "\u0BB5\u0BBF\u0BAE\u0BBE\u0BA9\u0BBF", true},
        {"an accent written apart", "Pilote\u0301", true},
        {"ASCII marks", "Sky_Fox-1.2", true},
    };
    int n = 0;
    for (const auto& c : cases) {
        clock.advance(2min);
        // A new address for each row keeps an email already in use from being the cause of a
        // refusal.
        const std::string email = "pilot" + std::to_string(++n) + "@vornex.test";
        const RawReply reply = send("POST", "api/v7/auth/signupapp", form(email, c.callSign));
        // Sign-up answers a bad field with 422 and puts the message under the field's own name,
        // unlike the 400 and "error" of the market routes.
        EXPECT_EQ(reply.status, c.taken ? 200 : 422) << c.name;
        if (!c.taken) {
            EXPECT_TRUE(reply.body["callSign"].is_string()) << c.name;
        }
    }
}

// A letter outside the identifier set is refused whatever name it spells, and
// so are scripts mixed as no one writes a name: Latin with Cyrillic or Greek,
// digits of two numbering systems. The world's own call signs, printable
// ASCII, the everyday letters of other scripts, and Latin beside another
// script that does not read as Latin are not.
TEST_F(SampleLimitsTest, ACallSignHoldsOnlyIdentifierCharactersOrPrintableAscii) {
    const struct {
        QString callSign;
        bool fine;
    } cases[] = {
        {QStringLiteral("S\u1D0BySwift"), false},
        {QStringLiteral("\u029CoverHawk"), false},
        {QStringLiteral("\u0274ightOwl"), false},
        {QStringLiteral("SkyWr\u1D07nn"), false},
        {QStringLiteral("\u1D00eroNova"), false},
        {QStringLiteral("FPVKa\u0185ira"), false},
        {QStringLiteral("SkyWr\u0258nn"), false},
        {QStringLiteral("Rotor\u2167"), false},
        {QStringLiteral("Sky_Fox-1.2"), true},
        {QStringLiteral("Lipo Larry"), true},
        {QStringLiteral("\u0BB5\u0BBF\u0BAE\u0BBE\u0BA9\u0BBF"), true},
        {QStringLiteral("\u041F\u0438\u043B\u043E\u0442"), true},
        {QStringLiteral("\u0405\u043A\u0443W\u0433\u0435n"), false},  // Cyrillic and Latin
        {QStringLiteral("S\u043A\u0443W\u0433\u0435n"), false},
        {QStringLiteral("Sky\u03A9mega"), false},  // Greek and Latin
        {QStringLiteral("Rotor\u09EA1"), false},   // a Bengali digit beside an ASCII one
        {QStringLiteral("\u0906\u0915\u093E\u0936\u0935\u0940\u0930"), true},
        {QStringLiteral("\u0906\u0915\u093E\u0936 7"), true},    // one script, ASCII digits
        {QStringLiteral("Sky\u9F8D"), true},                     // Latin and Han
        {QStringLiteral("Sky\u308A\u3085\u3046"), true},         // Latin and Hiragana
        {QStringLiteral("Aero\u0906\u0915\u093E\u0936"), true},  // Latin and Devanagari
    };
    // The check returns the problem as a text, and an empty text means the name is fine.
    for (const auto& c : cases)
        EXPECT_EQ(sample::callSignProblem(c.callSign).isEmpty(), c.fine)
            << c.callSign.toStdString();
    // A rule made stricter must still accept the pilots the world starts with; this loop fails and
    // prints the name if one no longer fits.
    for (const sample::SamplePilot& pilot : service.world().pilots())
        EXPECT_TRUE(sample::callSignProblem(pilot.callSign).isEmpty())
            << pilot.callSign.toStdString();
}

// Compared by their confusable skeletons (UTS #39) as written, in capitals
// and in small letters.
TEST(SampleCallSigns, ReadAlikeByTheirConfusableSkeletons) {
    const struct {
        QString a;
        QString b;
        bool alike;
    } cases[] = {
        {QStringLiteral("SkyWren"), QStringLiteral("skywren"), true},
        {QStringLiteral("SkyWren"), QStringLiteral("\u0405k\u0443Wr\u0435n"), true},
        {QStringLiteral("SkyWren"), QStringLiteral("\uFF33\uFF4B\uFF59\uFF37\uFF52\uFF45\uFF4E"),
         true},
        {QStringLiteral("SkyWren"), QStringLiteral("SkyWr\u00E9n"), true},
        {QStringLiteral("AeroGod"), QStringLiteral("Aer0God"), true},
        {QStringLiteral("NightFlyer"), QStringLiteral("NightFIyer"), true},
        {QStringLiteral("Kaimo"), QStringLiteral("Kairno"), true},
        {QStringLiteral("\u039A\u0391\u0392\u0399R"), QStringLiteral("kabir"), true},
        {QStringLiteral("HoverHero"), QStringLiteral("\u0397overHero"), true},    // Greek Eta
        {QStringLiteral("NightFlyer"), QStringLiteral("\u039DightFlyer"), true},  // Greek Nu
        {QStringLiteral("PropWash"), QStringLiteral("Pr\u0585pWash"), true},      // Armenian o
        {QStringLiteral("SkyWren"), QStringLiteral("\u13DAkyWren"), true},        // Cherokee S
        {QStringLiteral("RotorVik"), QStringLiteral("Rotor\u0474ik"), true},  // Cyrillic Izhitsa
        {QStringLiteral("AeroGod"), QStringLiteral("Aer\u0966God"), true},    // Devanagari 0
        {QStringLiteral("NightFlyer"), QStringLiteral("NightF\u01C0yer"), true},  // a click letter
        {QStringLiteral("SkyWren"), QStringLiteral("SkyWren2"), false},
        {QStringLiteral("SkyWren"), QStringLiteral("Sky Wren"), false},
        {QStringLiteral("RotorVik"), QStringLiteral("RotorVic"), false},
        {QStringLiteral("HoverHero"), QStringLiteral("noverHero"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sample::callSignsReadAlike(c.a, c.b), c.alike)
            << c.a.toStdString() << " / " << c.b.toStdString();
}

TEST(SampleTexts, CountCharactersAsTheAppsFieldsDoAndBoundTheirCodeUnits) {
    using sample::fitsLength;
    // A character here is what a reader sees as one, not a code unit. A thumb takes two units. A
    // family is four emoji of two units with three joiners between them, 11 units, so a thousand
    // families are 11,000 units and still count as 1000.
    const QString thumbs = QString(QStringLiteral("\U0001F44D")).repeated(1000);
    const QString family =
        QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466").repeated(1000);
    // One visible character of 40,001 code units: counting characters alone would accept it as a
    // text of length 1.
    const QString marks = QStringLiteral("a") + QString(40'000, QChar(0x0301));
    EXPECT_TRUE(fitsLength(QString(1000, u'a'), 1000));
    EXPECT_FALSE(fitsLength(QString(1001, u'a'), 1000));
    EXPECT_TRUE(fitsLength(thumbs, 1000)) << "a thousand emoji of two code units each";
    EXPECT_TRUE(fitsLength(family, 1000)) << "a thousand families of eleven code units";
    EXPECT_FALSE(fitsLength(thumbs + u'a', 1000));
    EXPECT_FALSE(fitsLength(marks, 1000)) << "marks stacked on one letter without end";
    // With up to 32 units per character, a length of 4000 allows 128,000 units, exactly what one
    // letter and 127,999 marks take. The total therefore does not refuse this text; the limit on a
    // single character must.
    EXPECT_FALSE(fitsLength(QStringLiteral("a") + QString(127'999, QChar(0x0301)), 4000))
        << "one letter under 127,999 marks: within the units a message may take";
    // 41 units are far below the total for 1000 characters, so this too fails on the single
    // character, at a size a person could paste.
    EXPECT_FALSE(fitsLength(QStringLiteral("a") + QString(40, QChar(0x0301)), 1000))
        << "a short text that is one letter under too many marks";
    // 1002 code units in 1000 characters, so the accents must not be counted on their own.
    EXPECT_TRUE(fitsLength(QStringLiteral("a\u0301\u0302") + QString(999, u'a'), 1000))
        << "a letter with two accents counts once";
    // 1,048,576 plain letters, over the limit in characters and in code units alike.
    EXPECT_FALSE(fitsLength(QString(1 << 20, u'a'), 1000));
}

TEST_F(SampleLimitsTest, TheAirspaceCheckTakesOnlyALatitudeAndALongitude) {
    // One bad coordinate is enough for a refusal, whichever it is. NaN compares false with every
    // number, so a check that merely refuses values below or above the range would let it through;
    // the infinities do fail such a check.
    for (const char* query : {"lat=nan&lng=77.2", "lat=28.6&lng=nan", "lat=NaN&lng=NaN",
                              "lat=inf&lng=77.2", "lat=28.6&lng=-inf"}) {
        const RawReply reply =
            send("GET", QByteArray("api/v7/airspace/check?") + query, Json::object(), api.token());
        EXPECT_EQ(reply.status, 400) << query;
        EXPECT_TRUE(reply.body["error"].is_string()) << query;
    }
}
