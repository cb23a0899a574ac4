#include <QWheelEvent>
#include <cmath>

#include "core/utils/number_format.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_avatar.h"
#include "core/widgets/zuva/zuva_bottom_nav.h"
#include "core/widgets/zuva/zuva_hub_button.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_text.h"
#include "data/models/market_listing.h"
#include "features/market/listings/widgets/listing_seller_block.h"
#include "features/market/market_pactora_launcher.h"
#include "features/market/providers/bookmarks_provider.h"
#include "features/market/providers/combined_feed_provider.h"
#include "features/market/providers/market_provider.h"
#include "features/market/widgets/listing_detail_sections.h"
#include "market/listing_detail_fixture.h"

namespace vornex::test {
namespace {

QString shown(QWidget* page, const char* name) {
    auto* text = page->findChild<ZuvaText*>(QString::fromLatin1(name));
    return text ? text->text() : QStringLiteral("<none>");
}

TEST(ListingPrice, FormatInrGroupsTheRoundedDigitsOrKeepsTheText) {
    const QString nines(400, QLatin1Char('9'));
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {QStringLiteral("₹ 1,500"), QStringLiteral("1,500")},
        {QStringLiteral("1234567"), QStringLiteral("12,34,567")},
        {QStringLiteral("25000"), QStringLiteral("25,000")},
        {QStringLiteral("2499.5"), QStringLiteral("2,500")},
        {QStringLiteral("999"), QStringLiteral("999")},
        {QStringLiteral("-1234.5"), QStringLiteral("-1,235")},
        {QStringLiteral("Negotiable"), QStringLiteral("Negotiable")},
        {QStringLiteral("1.2.3"), QStringLiteral("1.2.3")},
        {nines, nines},
        {QStringLiteral("1") + QString(22, QLatin1Char('0')),
         QStringLiteral("10,00,00,00,00,00,00,00,00,00,000")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.left(40).toStdString());
        EXPECT_EQ(MarketListingDetailScreen::_formatInr(c.text), c.shown);
    }
    EXPECT_EQ(MarketListingDetailScreen::_priceOf(QStringLiteral("₹ 12,500")), 12500.0);
    EXPECT_EQ(MarketListingDetailScreen::_priceOf(QStringLiteral("Exchange")), std::nullopt);
    EXPECT_EQ(MarketListingDetailScreen::_priceOf(nines), std::nullopt) << "no finite number";
}

// Two columns of cells 2.4 times as wide as high, which stop growing on a
// wide window: two short lines of text do not get a 255-px card.
TEST(ListingTrustGrid, CellsKeepTheirShapeAndStopGrowingOnAWideWindow) {
    ListingTrustGrid grid;
    const auto gridHeight = [](double cell) { return int(std::ceil(2 * cell / 2.4 + 8)); };
    EXPECT_NEAR(grid.heightForWidth(300), gridHeight((300 - 8) / 2.0), 1);
    EXPECT_NEAR(grid.heightForWidth(488), gridHeight(240), 1);
    for (const int width : {1248, 1888}) {
        SCOPED_TRACE(width);
        EXPECT_NEAR(grid.heightForWidth(width), gridHeight(240), 1);
        EXPECT_LE(ListingTrustGrid::cellWidth(width) / 2.4, 100.0);
    }
}

TEST(ListingPhotos, AStoredAddressIsLoadedUnchangedButStillOnlyFromAcceptedPlaces) {
    const QString cdn = QStringLiteral("https://ik.imagekit.io/vorn/listings/a.jpg");
    const auto asStored = AppImageRequest::of(cdn, {900, 280}, 2, false);
    ASSERT_TRUE(asStored);
    EXPECT_EQ(asStored->location, cdn);
    EXPECT_NE(asStored->key, AppImageRequest::of(cdn, {900, 280}, 2)->key)
        << "the resized picture is another picture";
    EXPECT_TRUE(AppImageRequest::of(QStringLiteral("http://example.in/a.jpg"), {9, 9}, 1, false)
                    ->location.isEmpty());
}

TEST_F(ListingDetailTest, TheHeroShowsAPlaceholderOnePhotoOrAPagerWithDots) {
    const QString base = backend.baseUrl();
    MarketListingItem none = saleListing();
    MarketListingItem one = saleListing();
    one.imgURL = base + QStringLiteral("p1.jpg");
    MarketListingItem three = one;
    three.images = QList<ListingImage>{{{base + QStringLiteral("p2.jpg")}, {}, {}},
                                       {{QString()}, {}, {}},
                                       {{base + QStringLiteral("p3.jpg")}, {}, {}}};
    const struct {
        const char* name;
        MarketListingItem item;
        qsizetype pages;
    } cases[] = {{"none", none, 0}, {"one", one, 1}, {"three", three, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListingHero* hero = open(c.item)->hero();
        EXPECT_EQ(hero->pageCount(), c.pages);
        EXPECT_EQ(hero->showsPlaceholder(), c.pages == 0);
        EXPECT_EQ(hero->showsDots(), c.pages > 1);
        EXPECT_EQ(hero->height(), 280);
        for (AppImage* picture : hero->pictures()) {
            if (picture->isVisible() && picture->currentRequest()) {
                EXPECT_EQ(picture->currentRequest()->location, picture->source());
            }
        }
        navigator->pop();
        flush();
    }

    ListingHero* hero = open(three)->hero();
    EXPECT_EQ(hero->photos(), (QStringList{base + "p1.jpg", base + "p2.jpg", base + "p3.jpg"}));
    hero->setFocus();
    QTest::keyClick(hero, Qt::Key_Right);
    settle();
    EXPECT_EQ(hero->currentIndex(), 1);
    EXPECT_EQ(page_->photoIndex(), 1);
    EXPECT_EQ(hero->dotRect(1).width(), 16);
    EXPECT_EQ(hero->dotRect(0).width(), 6);
    QWheelEvent wheel(QPointF(100, 100), hero->mapToGlobal(QPointF(100, 100)), {}, {-120, 0},
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(hero, &wheel);
    EXPECT_EQ(page_->photoIndex(), 2);
    QTest::keyClick(hero, Qt::Key_Right);
    EXPECT_EQ(page_->photoIndex(), 2) << "no page after the last";
}

TEST_F(ListingDetailTest, TheCallToActionChecksTheUserAndTheListingBeforeAsking) {
    MarketListingItem sold = saleListing();
    sold.sold = true;
    MarketListingItem own = saleListing();
    own.author = QStringLiteral("uid-1");
    const struct {
        const char* name;
        MarketListingItem item;
        bool signedIn;
        bool enabled;
        QString snackBar;
    } cases[] = {
        {"sold, for a buyer", sold, true, false, {}},
        {"sold, for its seller",
         [&] {
             auto s = sold;
             s.author = "uid-1";
             return s;
         }(),
         true,
         false,
         {}},
        {"the user's own sale", own, true, true,
         QStringLiteral("You cannot create a Pactora with yourself")},
        {"signed out", saleListing(), false, true,
         QStringLiteral("Please sign in to create a Pactora")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        container->notifier(authProvider).setState({});
        if (c.signedIn) signIn();
        host->clearSnackBars();
        open(c.item);
        EXPECT_EQ(cta()->label(), "BUY WITH PACTORA");
        EXPECT_EQ(cta()->isEnabled(), c.enabled);
        EXPECT_EQ(page_->findChild<QWidget*>("listingSold") != nullptr, c.item.sold);
        click(cta());
        flush();
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(snackBar(), c.snackBar);
        navigator->pop();
        flush();
    }
    EXPECT_TRUE(backend.requestsTo("POST", newDealPath.toByteArray()).isEmpty());
}

TEST_F(ListingDetailTest, EachKindOfListingCreatesItsDealWithItsPartiesAndWording) {
    MarketListingItem request = saleListing();
    request.type = false;
    request.price = QStringLiteral("Negotiable");
    MarketListingItem exchange = saleListing();
    exchange.isExchange = true;
    const struct {
        const char* name;
        MarketListingItem item;
        const char* label;
        const char* type;
        const char* lead;
        Json sent;
    } cases[] = {
        {"a sale",
         saleListing(),
         "BUY WITH PACTORA",
         "Selling",
         "You are about to create a secure Pactora transaction for:",
         {{"productID", "L1"},
          {"buyerID", "uid-1"},
          {"sellerID", "seller-9"},
          {"initiatorID", "uid-1"},
          {"appv", "34.0.0"},
          {"price", 12500.0},
          {"isExchange", false}}},
        {"a buy request without a number",
         request,
         "SELL WITH PACTORA",
         "Wanted",
         "You are about to create a secure Pactora transaction for:",
         {{"productID", "L1"},
          {"buyerID", "seller-9"},
          {"sellerID", "uid-1"},
          {"initiatorID", "uid-1"},
          {"appv", "34.0.0"},
          {"isExchange", false}}},
        {"an exchange",
         exchange,
         "BUY WITH PACTORA",
         "Selling",
         "You are about to create an exchange Pactora for:",
         {{"productID", "L1"},
          {"buyerID", "uid-1"},
          {"sellerID", "seller-9"},
          {"initiatorID", "uid-1"},
          {"appv", "34.0.0"},
          {"price", 12500.0},
          {"isExchange", true}}},
    };
    signIn();
    backend.on("POST", newDealPath.toByteArray(), {FakeReply::json(400, {{"error", "Closed"}})});
    qsizetype sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.item);
        EXPECT_EQ(cta()->label(), c.label);
        EXPECT_EQ(cta()->isSell(), c.item.type) << "gold for a buy request";
        EXPECT_EQ(page_->findChild<ListingSpecs*>()->cells().back(),
                  ListingSpecs::Cell("Type", c.type));
        EXPECT_EQ(shown(page_, "listingPrice"),
                  c.item.price == "Negotiable" ? "₹Negotiable" : "₹12,500");
        click(cta());
        flush();
        ASSERT_TRUE(dialog());
        EXPECT_EQ(shown(dialog(), "pactoraDialogText"), c.lead);
        EXPECT_EQ(shown(dialog(), "pactoraDialogListing"), "Quad frame");
        answerDialog("pactoraDialogCreate");
        awaitCreations(++sent);
        EXPECT_EQ(lastCreation(), c.sent);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page_->isCreating(); }));
        navigator->pop();
        flush();
    }
    const auto raw = backend.requestsTo("POST", newDealPath.toByteArray()).front().body;
    EXPECT_TRUE(raw.contains("\"price\":12500.0")) << raw.toStdString();
}

// A deal starts only from a price the page shows as an amount, read as the
// card reads it; one it shows as "Invalid amount" starts nothing.
TEST_F(ListingDetailTest, ADealStartsOnlyFromAPriceThatIsAnAmount) {
    const QString unusable = QStringLiteral("This price cannot be used to create a Pactora");
    const struct {
        QString price;
        QString shown;
        Json sent;  // the price sent; null: none; discarded: no deal at all
    } cases[] = {
        {QStringLiteral("-1"), QStringLiteral("Invalid amount"), Json::value_t::discarded},
        {QStringLiteral("1e+300"), QStringLiteral("Invalid amount"), Json::value_t::discarded},
        {QStringLiteral("1000000001"), QStringLiteral("Invalid amount"), Json::value_t::discarded},
        {QString(400, QLatin1Char('9')), QStringLiteral("Invalid amount"),
         Json::value_t::discarded},
        {QStringLiteral("₹ 12,500"), QStringLiteral("₹12,500"), 12500.0},
        {QStringLiteral("1000000000"), QStringLiteral("₹1,00,00,00,000"), 1e9},
        {QStringLiteral("Negotiable"), QStringLiteral("₹Negotiable"), nullptr},
    };
    signIn();
    backend.on("POST", newDealPath.toByteArray(), {FakeReply::json(400, {{"error", "Closed"}})});
    qsizetype created = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price.left(20).toStdString());
        MarketListingItem item = saleListing();
        item.price = c.price;
        open(item);
        host->clearSnackBars();
        EXPECT_EQ(shown(page_, "listingPrice"), c.shown);
        click(cta());
        flush();
        if (c.sent.is_discarded()) {
            EXPECT_EQ(dialog(), nullptr) << "nothing offered to confirm";
            EXPECT_EQ(snackBar(), unusable);
        } else {
            answerDialog("pactoraDialogCreate");
            awaitCreations(++created);
            const Json body = lastCreation();
            EXPECT_EQ(body.contains("price") ? body["price"] : Json(nullptr), c.sent);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !page_->isCreating(); }));
        }
        navigator->pop();
        flush();
    }
    EXPECT_EQ(backend.requestsTo("POST", newDealPath.toByteArray()).size(), 3);
}

TEST_F(ListingDetailTest, ANoOrAFailureLeavesThePageAsItWas) {
    signIn();
    open(saleListing());
    click(cta());
    flush();
    answerDialog("pactoraDialogCancel");
    click(cta());
    flush();
    ASSERT_TRUE(dialog());
    host->dismissTop();
    flush();
    EXPECT_TRUE(cta()->isEnabled());
    EXPECT_TRUE(backend.requestsTo("POST", newDealPath.toByteArray()).isEmpty());

    const struct {
        const char* name;
        FakeReply reply;
        QString snackBar;
    } cases[] = {
        {"refused", FakeReply::json(409, {{"error", "Listing closed"}}),
         QStringLiteral("Listing closed")},
        {"no deal number", FakeReply::json(200, {{"s", 1}}),
         QStringLiteral("Failed to create Pactora")},
        {"dropped", FakeReply::drop(), QStringLiteral("Network error: ")},
    };
    qsizetype sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host->clearSnackBars();
        backend.on("POST", newDealPath.toByteArray(), {FakeReply(c.reply).held()});
        click(cta());
        flush();
        answerDialog("pactoraDialogCreate");
        awaitCreations(++sent);
        EXPECT_TRUE(page_->isCreating());
        EXPECT_FALSE(cta()->isEnabled());
        EXPECT_TRUE(cta()->loader()->isVisible());
        backend.release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page_->isCreating(); }));
        EXPECT_TRUE(snackBar().startsWith(c.snackBar)) << snackBar().toStdString();
        EXPECT_TRUE(cta()->isEnabled());
        EXPECT_EQ(navigator->currentPage(), page_.data());
    }
}

TEST_F(ListingDetailTest, ACreatedDealIsHandedToTheDealsTabAndEveryPageAboveGoes) {
    signIn();
    mount();
    navigator->push(ScreenTable::shared().sellerStore(*container, QStringLiteral("rotorvik")));
    open(saleListing());
    backend.on("POST", newDealPath.toByteArray(), {FakeReply::json(200, {{"paID", 77}})});
    click(cta());
    flush();
    answerDialog("pactoraDialogCreate");
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator->depth() == 1; }));
    EXPECT_EQ(navigator->currentPage(), home.data());
    EXPECT_EQ(snackBar(), "Pactora #77 created successfully!");
    EXPECT_EQ(home->selectedTab(), 1);
    EXPECT_EQ(selectedDeal(), "77");
    EXPECT_TRUE(container->exists(pactoraGroupProvider(QStringLiteral("77"))));
    EXPECT_TRUE(container->exists(pactoraMessagesProvider(QStringLiteral("77"))));

    // A deal number that could reach outside its document changes nothing.
    chooseOnRail(2);
    navigator->push(new QWidget);
    for (const char* paID : {"12a", "", "../77", "7/messages"}) {
        SCOPED_TRACE(paID);
        MarketPactoraLauncher::launch(navigator->currentPage(), *container,
                                      QString::fromLatin1(paID));
        EXPECT_EQ(home->selectedTab(), 2);
        EXPECT_EQ(selectedDeal(), "77");
        EXPECT_EQ(navigator->depth(), 2);
    }
    MarketPactoraLauncher::launch(navigator->currentPage(), *container, QStringLiteral(" 78 "));
    EXPECT_EQ(selectedDeal(), "78");
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(ListingDetailTest, TheSellerBlockOpensTheReviewsAndTheStoreWhenItCan) {
    MarketListingItem bare = saleListing();
    bare.slug.clear();
    bare.callSign.clear();
    bare.desc.clear();
    bare.location.clear();
    bare.shipping.clear();
    open(bare);
    ListingSellerBlock* seller = page_->seller();
    EXPECT_FALSE(seller->storeButton()->isInteractive());
    EXPECT_EQ(seller->avatar()->initials(), "?");
    EXPECT_EQ(shown(page_, "listingSellerName"), "Seller");
    EXPECT_EQ(shown(page_, "listingSellerMeta"), "Reviews");
    EXPECT_EQ(shown(page_, "listingDescription"), "No description provided.");
    const QList<ListingSpecs::Cell> cells = page_->findChild<ListingSpecs*>()->cells();
    EXPECT_EQ(cells, (QList<ListingSpecs::Cell>{{"Category", "Frame"},
                                                {"Condition", "Used"},
                                                {"Shipping", "See description"},
                                                {"Type", "Selling"}}));
    click(seller->reviewsArea());
    flush();
    ASSERT_EQ(topPage(), "ReviewScreen");
    EXPECT_EQ(navigator->currentPage()->property("slug"), "seller-9") << "keyed by the author";
    EXPECT_EQ(navigator->currentPage()->property("ratedID"), "seller-9");
    navigator->pop();
    flush();

    MarketListingItem full = saleListing();
    full.callSign = QStringLiteral("  rotor vik");
    full.qty = 3;
    full.sellerLevel = QStringLiteral("Gold");
    open(full);
    seller = page_->seller();
    EXPECT_EQ(seller->avatar()->initials(), "r");
    EXPECT_EQ(ListingSellerBlock::initialsOf(QStringLiteral("🚁 kite")), "🚁") << "one character";
    EXPECT_EQ(shown(page_, "listingSellerMeta"), "Gold · Pune");
    EXPECT_EQ(page_->findChild<ListingTags*>()->tags(), (QStringList{"GOLD", "USED", "FRAME"}));
    EXPECT_EQ(page_->findChild<ListingSpecs*>()->cells().mid(2, 2),
              (QList<ListingSpecs::Cell>{{"Quantity", "3"}, {"Location", "Pune"}}));
    click(seller->reviewsArea());
    flush();
    EXPECT_EQ(navigator->currentPage()->property("slug"), "rotorvik");
    navigator->pop();
    flush();
    click(page_->seller()->storeButton());
    flush();
    EXPECT_EQ(topPage(), "SellerStoreScreen");
}

TEST_F(ListingDetailTest, ABookmarkFlipsAtOnceAndPatchesTheListsOnlyWhenStored) {
    open(saleListing());
    click(page_->bookmarkButton());
    flush();
    EXPECT_EQ(snackBar(), "Sign in to bookmark listings");
    EXPECT_FALSE(page_->isBookmarked());

    signIn();
    MarketListing record;
    record.id = QStringLiteral("L1");
    container->notifier(marketProvider)
        .setState({.listings = {MarketListingItem::fromApi(record)}});
    container->notifier(combinedFeedProvider)
        .setState({.items = {MarketFeedItem::fromListing(record)}, .isLoading = false});
    container->notifier(bookmarksProvider)
        .setState({.listings = {MarketListingItem::fromApi(record)}, .currentPage = 3});

    backend.on("PATCH", bookmarkPath.toByteArray(), {FakeReply::json(200, {{"s", "d"}}).held()});
    click(page_->bookmarkButton());
    click(page_->hero()->bookmarkButton());  // while the first is on its way
    flush();
    EXPECT_TRUE(page_->isBookmarked());
    EXPECT_TRUE(page_->hero()->bookmarkButton()->isOn());
    EXPECT_TRUE(page_->bookmarkButton()->isOn());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return backend.requestsTo("PATCH", bookmarkPath.toByteArray()).size() == 1; }));
    EXPECT_FALSE(container->read(marketProvider).listings.front().bookmarked) << "not yet stored";
    backend.release();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return container->read(marketProvider).listings.front().bookmarked; }));
    const auto sent = backend.requestsTo("PATCH", bookmarkPath.toByteArray());
    ASSERT_EQ(sent.size(), 1) << "the second press sent nothing";
    EXPECT_EQ(sent.front().json(), Json({{"bookmark", true}, {"postID", "L1"}}));
    EXPECT_TRUE(container->read(combinedFeedProvider).items.front().listing()->bookmarked);
    EXPECT_EQ(container->read(bookmarksProvider), BookmarksState()) << "started afresh";

    const struct {
        const char* name;
        FakeReply reply;
        QString snackBar;
    } refusals[] = {
        {"with a text", FakeReply::json(403, {{"error", "Not allowed"}}), "Not allowed"},
        {"with an empty text", FakeReply::json(400, {{"error", ""}}), "Bookmark failed"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        host->clearSnackBars();
        backend.on("PATCH", bookmarkPath.toByteArray(), {c.reply});
        click(page_->bookmarkButton());
        EXPECT_FALSE(page_->isBookmarked());
        ASSERT_TRUE(QTest::qWaitFor([&] { return page_->isBookmarked(); }));
        EXPECT_EQ(snackBar(), c.snackBar);
        EXPECT_TRUE(container->read(marketProvider).listings.front().bookmarked);
    }
}

TEST_F(ListingDetailTest, TheBottomBarLeavesForTheHomeScreensTabsAndHub) {
    open(saleListing());
    ZuvaBottomNav* nav = page_->bottomNav();
    EXPECT_EQ(nav->selectedIndex(), 0);
    EXPECT_EQ(nav->item(2)->item().label, "Academy");
    click(nav->item(2));
    flush();
    EXPECT_EQ(container->read(homeTabIndexProvider), 2);
    EXPECT_EQ(topPage(), "root");

    open(saleListing());
    const int hubRequests = container->read(hubOpenRequestProvider);
    click(page_->bottomNav()->hubButton());
    flush();
    EXPECT_EQ(container->read(hubOpenRequestProvider), hubRequests + 1);
    EXPECT_EQ(topPage(), "root");
}

TEST(ListingPrice, APriceThatIsNoAmountReadsInvalid) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("₹ 1,500"), QStringLiteral("₹1,500")},
        {QStringLiteral("0"), QStringLiteral("₹0")},
        {QStringLiteral("1000000000"), QStringLiteral("₹1,00,00,00,000")},
        {QStringLiteral("Negotiable"), QStringLiteral("₹Negotiable")},
        {QStringLiteral("-1"), QStringLiteral("Invalid amount")},
        {QStringLiteral("-1234.5"), QStringLiteral("Invalid amount")},
        {QStringLiteral("1000000001"), QStringLiteral("Invalid amount")},
        {numbers::realText(1e19), QStringLiteral("Invalid amount")},
        {numbers::realText(1e300), QStringLiteral("Invalid amount")},
        {QStringLiteral("NaN"), QStringLiteral("Invalid amount")},
        {QStringLiteral("Infinity"), QStringLiteral("Invalid amount")},
        {QString(400, QLatin1Char('9')), QStringLiteral("Invalid amount")},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(MarketListingDetailScreen::_shownPrice(text), shown)
            << text.left(40).toStdString();
}

TEST_F(ListingDetailTest, TheHomeScreensListingLinkOpensThisPageForTheFetchedListing) {
    signInAndSettle();
    mount();
    backend.on("PATCH", "api/v7/market/listings/L1",
               {FakeReply::json(200, {{"_id", "L1"}, {"name", "Quad frame"}, {"price", 900}})});
    deliver("/listing/L1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return topPage() == "MarketListingDetailScreen"; }));
    auto* page = qobject_cast<MarketListingDetailScreen*>(navigator->currentPage());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->item().name, "Quad frame");
    EXPECT_EQ(shown(page, "listingPrice"), "₹900");
    EXPECT_EQ(page->callToAction()->priceText(), "₹900");
    EXPECT_TRUE(page->property("listing").canConvert<MarketListing>());
}

}  // namespace
}  // namespace vornex::test
