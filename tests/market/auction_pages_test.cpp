#include <gtest/gtest.h>

#include <QListView>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUrlQuery>

#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/widgets/zuva/zuva_create_fab.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_form.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_menu_sheet.h"
#include "core/widgets/zuva/zuva_tabs.h"
#include "core/widgets/zuva/zuva_text.h"
#include "core/widgets/zuva/zuva_value_fields.h"
#include "features/market/auction_screens.h"
#include "features/market/auctions/providers/my_auctions_provider.h"
#include "features/market/auctions/screens/auction_form_screens.h"
#include "features/market/auctions/screens/my_auctions_screen.h"
#include "features/market/auctions/widgets/auction_card.h"
#include "features/market/auctions/widgets/auction_form_step_view.h"
#include "features/market/widgets/market_form_parts.h"
#include "features/market/widgets/market_sheet_row.h"
#include "home/home_fixture.h"
#include "market/form_photos_fixture.h"
#include "market/form_steps_layout.h"
#include "market/market_state_fixture.h"
#include "platform/firebase/local_firebase_storage.h"

using namespace vornex;
using namespace vornex::test;

namespace {

constexpr QByteArrayView listings = "api/v7/auctions/listings";
constexpr QByteArrayView myAuctionsPath = "api/v7/auctions/my-auctions";

Json auctionPage(int count, const std::string& prefix = "A") {
    Json page = Json::array();
    for (int i = 0; i < count; ++i) page.push_back(auctionJson(prefix + std::to_string(i)));
    return page;
}

QString queryOf(const RecordedRequest& request, const char* key) {
    return QUrlQuery(QString::fromLatin1(request.query)).queryItemValue(QLatin1String(key));
}

// The auction pages over a plain root page in the home screen's window, with
// the auctions' screens in the screen table, a local photo bucket and a
// signed-in user whose REST client holds a session.
class AuctionPagesTest : public HomeScreenTest {
protected:
    void SetUp() override {
        HomeScreenTest::SetUp();
        registerAuctionScreens(ScreenTable::shared());
        ASSERT_TRUE(photos.isValid());
        container->overrideWith(auctionPhotoStorageProvider,
                                [this](Ref&) -> firebase::FirebaseStorage* { return &bucket; });
        await(api->setAuthToken(QStringLiteral("session")));
        api->setAuthLoading(false);
        UserModel user;
        user.id = QStringLiteral("uid-1");
        user.callSign = QStringLiteral("SkyHawk");
        container->notifier(authProvider).setState({.user = user});
        auto* root = new QWidget;
        root->setObjectName(QStringLiteral("root"));
        navigator->push(root);
        window->show();
        QApplication::setActiveWindow(window.get());
    }

    AuctionFormNotifier& form() { return container->notifier(auctionFormProvider); }
    AuctionFormState formState() { return container->read(auctionFormProvider); }

    template <typename Screen>
    Screen* open(QWidget* page) {
        navigator->push(page);
        flush();  // the page prepares the form after its first frame
        screen = qobject_cast<AuctionFormScreen*>(page);
        return qobject_cast<Screen*>(page);
    }
    NewAuctionScreen* openNew() {
        return open<NewAuctionScreen>(ScreenTable::shared().newAuction(*container));
    }
    EditAuctionScreen* openEdit(const AuctionPublicView& auction) {
        return open<EditAuctionScreen>(
            ScreenTable::shared().editAuction(*container, QVariant::fromValue(auction)));
    }

    template <typename W = QWidget>
    W* find(const char* name) const {
        W* widget = screen->findChild<W*>(QString::fromLatin1(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    void type(const char* field, const QString& text) {
        auto* input = find<ZuvaFormField>(field)->findChild<ZuvaInput*>();
        ASSERT_TRUE(input && input->editor());
        input->editor()->setFocus();
        QTest::keyClicks(input->editor(), text);
        flush();
    }
    void clearField(const char* field) {
        auto* input = find<ZuvaFormField>(field)->findChild<ZuvaInput*>();
        ASSERT_TRUE(input);
        input->controller()->setText(QString());
        flush();
    }
    void typeAmount(const char* field, const QString& digits) {
        QLineEdit* editor = find<ZuvaFormField>(field)->findChild<ZuvaCurrencyField*>()->editor();
        editor->setFocus();
        editor->selectAll();
        if (digits.isEmpty())
            QTest::keyClick(editor, Qt::Key_Backspace);
        else
            QTest::keyClicks(editor, digits);
        flush();
    }
    ZuvaButton* continueButton() const { return screen->stepBar()->continueButton(); }
    bool canContinue() const { return continueButton()->isInteractive(); }
    void pressContinue() {
        ASSERT_TRUE(canContinue());
        click(continueButton());
        flush();
    }
    void pickCategory(const QString& label) {
        click(find<FormPickerTile>("auctionCategoryTile"));
        ASSERT_EQ(host->openCount(), 1);
        auto* row =
            host->topOverlay()->findChild<MarketSheetRow*>(QStringLiteral("sheet_row_") + label);
        ASSERT_TRUE(row) << label.toStdString();
        QTest::mouseClick(row, Qt::LeftButton, {}, row->boxRect().center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
    }
    // The Item step filled as a user would, with one photo.
    void fillItem() {
        form().setImages({}, {photos.photo(QStringLiteral("cover.jpg"))});
        type("auctionTitleField", QStringLiteral("Beta95X frame "));
        type("auctionDescriptionField", QStringLiteral("Mint"));
        pickCategory(QStringLiteral("Motors"));
    }
    qsizetype marketReloads() const {
        return backend.requestsTo("PATCH", "api/v7/market/listings/page/1").size() +
               backend.requestsTo("PATCH", "api/v7/market/listings/all/page/1").size();
    }

    FormPhotos photos;
    firebase::LocalFirebaseStorage bucket{photos.bucketDir.path()};
    QPointer<AuctionFormScreen> screen;
};

AuctionPublicView storedAuction() {
    return AuctionPublicView::fromJson(auctionJson(
        "X1", {{"name", "Old frame"},
               {"listerID", "uid-1"},
               {"desc", "Scratched"},
               {"category", "Frames"},
               {"imgURL", "https://cdn.example.invalid/x.jpg"},
               {"images", Json::array({{{"uri", "https://cdn.example.invalid/x.jpg"}}})}}));
}

}  // namespace

// The form pages.

TEST_F(AuctionPagesTest, ANewAuctionStartsFromTheDefaultsAndPublishes) {
    backend.on("POST", listings.toByteArray(), {FakeReply::json(201, {{"success", true}})});
    // What an edit page left behind does not reach the new page.
    form().loadFromExisting(storedAuction());
    NewAuctionScreen* page = openNew();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->objectName(), "NewAuctionScreen");
    EXPECT_EQ(formState(), AuctionFormState{});
    EXPECT_EQ(page->controllers()->titleText->text(), "");

    fillItem();
    EXPECT_EQ(formState().name, "Beta95X frame ") << "typed text reaches the state untrimmed";
    pressContinue();
    ASSERT_EQ(formState().currentStep, 1);
    EXPECT_EQ(formState().name, "Beta95X frame") << "Continue commits trimmed";
    typeAmount("auctionStartingPriceField", QStringLiteral("1500"));
    typeAmount("auctionBuyNowField", QStringLiteral("4000"));
    EXPECT_EQ(formState().buyNowPrice, 4000);
    typeAmount("auctionBuyNowField", QString());
    EXPECT_FALSE(formState().buyNowPrice) << "a cleared field removes the Buy Now price";
    pressContinue();
    ASSERT_EQ(formState().currentStep, 2);
    EXPECT_EQ(continueButton()->label(), "Publish");
    EXPECT_FALSE(canContinue());
    type("auctionWhatsappField", QStringLiteral("   "));
    EXPECT_FALSE(canContinue()) << "white space is no number";
    type("auctionWhatsappField", QStringLiteral("98765"));
    ASSERT_TRUE(canContinue());

    click(continueButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return snackBar() == "Auction published"; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return topPage() == "root"; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return marketReloads() == 1; }));
    const Json body = backend.requestsTo("POST", listings.toByteArray()).front().json();
    EXPECT_EQ(body["name"], "Beta95X frame");
    EXPECT_EQ(body["startingPrice"], 1500);
    EXPECT_FALSE(body.contains("buyNowPrice") && !body["buyNowPrice"].is_null());
    EXPECT_EQ(photos.storedObjects().size(), 1);
}

TEST_F(AuctionPagesTest, TheStepHeaderKeepsItsPlaceOnEveryStep) {
    openNew();
    expectStepHeaderStaysPut(*window, *screen, *screen->stepIndicator(), 3, [&](int step) {
        form().setStep(step);
        flush();
    });
}

TEST_F(AuctionPagesTest, TheNewPageClosesWithTrue) {
    backend.on("POST", listings.toByteArray(), {FakeReply::json(201, {{"success", true}})});
    auto waiter = navigator->pushForResult(ScreenTable::shared().newAuction(*container));
    flush();
    screen = qobject_cast<AuctionFormScreen*>(navigator->currentPage());
    fillItem();
    pressContinue();
    typeAmount("auctionStartingPriceField", QStringLiteral("900"));
    pressContinue();
    type("auctionWhatsappField", QStringLiteral("98765"));
    click(continueButton());
    const QVariant result = await(std::move(waiter));
    EXPECT_EQ(result, QVariant(true));
}

TEST_F(AuctionPagesTest, ARefusedPublishSaysWhyAndKeepsEverything) {
    const struct {
        FakeReply reply;
        const char* shown;
    } cases[] = {
        {FakeReply::json(403, {{"error", "Listing limit reached"}}), "Listing limit reached"},
        {FakeReply::json(500, Json::object()), "Failed to create auction"},
    };
    openNew();
    fillItem();
    pressContinue();
    typeAmount("auctionStartingPriceField", QStringLiteral("900"));
    pressContinue();
    type("auctionWhatsappField", QStringLiteral("98765"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        backend.on("POST", listings.toByteArray(), {c.reply});
        host->clearSnackBars();
        click(continueButton());
        ASSERT_TRUE(QTest::qWaitFor([&] { return snackBar() == c.shown; }));
        EXPECT_EQ(topPage(), "NewAuctionScreen");
        EXPECT_EQ(formState().name, "Beta95X frame");
        EXPECT_EQ(screen->controllers()->whatsappText->text(), "98765");
        EXPECT_TRUE(canContinue());
    }
}

TEST_F(AuctionPagesTest, TypingClearsTheMessagesAndAllCategoriesIsRefused) {
    openNew();
    EXPECT_FALSE(canContinue()) << "nothing filled in";
    for (const char* field : {"auctionTitleField", "auctionDescriptionField"}) {
        form().validateStep(0);
        ASSERT_FALSE(formState().validationErrors.isEmpty());
        type(field, QStringLiteral("x"));
        EXPECT_TRUE(formState().validationErrors.isEmpty()) << field;
    }
    fillItem();
    pickCategory(QStringLiteral("All Categories"));
    EXPECT_EQ(formState().category, "");
    form().validateStep(0);
    flush();
    EXPECT_EQ(find<ZuvaFormField>("auctionCategoryField")->supportText(), "Pick a category");
}

TEST_F(AuctionPagesTest, AStepThatCannotGoOnSaysWhatIsMissing) {
    openNew();
    const auto reason = [&] { return screen->stepBar()->reasonView()->text(); };
    EXPECT_FALSE(canContinue());
    EXPECT_EQ(reason(), "Title is required · Description is required · Add at least one photo");
    auto* photoSection = find("auctionStepItem")->findChildren<ZuvaFormSection*>().value(0);
    ASSERT_TRUE(photoSection);
    EXPECT_TRUE(photoSection->isMarkedRequired()) << "the photos are required";

    type("auctionTitleField", QStringLiteral("Beta95X frame"));
    type("auctionDescriptionField", QStringLiteral("Mint"));
    EXPECT_FALSE(canContinue());
    EXPECT_EQ(reason(), "Add at least one photo");
    form().setImages({}, {photos.photo(QStringLiteral("cover.jpg"))});
    flush();
    EXPECT_TRUE(canContinue());
    EXPECT_EQ(reason(), "");

    // The next step opens at its top, under the step indicator.
    QScrollBar* scroll = screen->scaffold()->scrollArea()->verticalScrollBar();
    window->resize(1280, 600);
    flush();
    ASSERT_GT(scroll->maximum(), 0);
    scroll->setValue(scroll->maximum());
    pressContinue();
    ASSERT_EQ(formState().currentStep, 1);
    EXPECT_EQ(scroll->value(), 0);
    EXPECT_EQ(reason(), "Starting price must be > 0");
}

TEST_F(AuctionPagesTest, TheEditPageCommitsOnContinueAndSaves) {
    const QByteArray path = listings.toByteArray() + "/X1";
    backend.on("PATCH", path, {FakeReply::json(200, {{"success", true}})});
    EditAuctionScreen* page = openEdit(storedAuction());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->objectName(), "EditAuctionScreen");
    ASSERT_TRUE(page->scaffold()->subtitleView());
    EXPECT_EQ(static_cast<ZuvaText*>(page->scaffold()->subtitleView())->text(), "Old frame");
    EXPECT_EQ(page->property("auction").value<AuctionPublicView>().id, "X1");
    EXPECT_EQ(formState().name, "Old frame");

    clearField("auctionTitleField");
    EXPECT_EQ(formState().name, "Old frame") << "no live sync on the edit page";
    EXPECT_TRUE(canContinue());
    pressContinue();
    EXPECT_EQ(formState().currentStep, 0);
    EXPECT_EQ(find<ZuvaFormField>("auctionTitleField")->supportText(), "Title is required");
    EXPECT_FALSE(canContinue());
    type("auctionTitleField", QStringLiteral("New frame"));
    EXPECT_TRUE(canContinue()) << "a title typed again opens Continue";
    pressContinue();
    typeAmount("auctionStartingPriceField", QStringLiteral("700"));
    pressContinue();
    ASSERT_EQ(formState().currentStep, 2);
    EXPECT_EQ(continueButton()->label(), "Save");
    EXPECT_TRUE(canContinue()) << "Save is open without a WhatsApp number";

    click(continueButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return snackBar() == "Could not save"; }));
    EXPECT_EQ(find<ZuvaFormField>("auctionWhatsappField")->supportText(),
              "WhatsApp number is required");
    EXPECT_TRUE(backend.requestsTo("PATCH", path).isEmpty());

    type("auctionWhatsappField", QStringLiteral("98765"));
    host->clearSnackBars();
    click(continueButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return snackBar() == "Changes saved"; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return topPage() == "root"; }));
    const Json body = backend.requestsTo("PATCH", path).front().json();
    EXPECT_EQ(body["name"], "New frame");
}

TEST_F(AuctionPagesTest, APageClosedBeforeItsAnswerShowsNothing) {
    backend.on("PATCH", listings.toByteArray() + "/X1",
               {FakeReply::json(200, {{"success", true}}).held()});
    openEdit(storedAuction());
    form().setStep(2);
    flush();
    type("auctionWhatsappField", QStringLiteral("98765"));
    click(continueButton());
    ASSERT_TRUE(backend.waitForRequests(1));
    navigator->requestBack();
    flush();
    EXPECT_EQ(topPage(), "root");
    EXPECT_TRUE(formState().isSubmitting) << "leaving keeps the form state";
    backend.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !formState().isSubmitting; }));
    flush();
    EXPECT_EQ(snackBar(), "");
}

// The starting price and Buy Now fields at the edges of what the service
// takes: what each shows, what holds Terms, and what Publish sends.
TEST_F(AuctionPagesTest, AnAmountPastTheServicesBoundSaysSoAndIsNeverSent) {
    const QString startingPast = QStringLiteral("Starting price cannot exceed ₹1,00,00,00,000");
    const QString buyNowPast = QStringLiteral("Buy Now cannot exceed ₹1,00,00,00,000");
    const QString buyNowLow = QStringLiteral("Buy Now must be greater than starting price");
    const struct {
        const char* field;
        const char* typed;
        const char* shown;
        QString message;  // under the field as it is typed
        QString held;     // the bar's reason; empty: Terms goes on and Publish sends
        Json sent;
    } cases[] = {
        {"auctionStartingPriceField", "-1", "1", {}, {}, 1},
        {"auctionStartingPriceField", "0", "0", {}, "Starting price must be > 0", nullptr},
        {"auctionStartingPriceField", "1000000000", "1,00,00,00,000", {}, {}, 1e9},
        {"auctionStartingPriceField", "1000000001", "1,00,00,00,001", startingPast, startingPast,
         nullptr},
        {"auctionStartingPriceField", "99999999999", "99,99,99,99,999", startingPast, startingPast,
         nullptr},
        // Over a starting price of 900.
        {"auctionBuyNowField", "-1", "1", {}, buyNowLow, nullptr},
        {"auctionBuyNowField", "0", "0", {}, buyNowLow, nullptr},
        {"auctionBuyNowField", "1000000000", "1,00,00,00,000", {}, {}, 1e9},
        {"auctionBuyNowField", "1000000001", "1,00,00,00,001", buyNowPast, buyNowPast, nullptr},
        {"auctionBuyNowField", "99999999999", "99,99,99,99,999", buyNowPast, buyNowPast, nullptr},
    };
    backend.on("POST", listings.toByteArray(), {FakeReply::json(201, {{"success", true}})});
    qsizetype published = 0;
    for (const auto& c : cases) {
        const bool buyNow = c.field == std::string("auctionBuyNowField");
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        openNew();
        fillItem();
        pressContinue();
        ASSERT_EQ(formState().currentStep, 1);
        if (buyNow) typeAmount("auctionStartingPriceField", QStringLiteral("900"));
        typeAmount(c.field, QString::fromLatin1(c.typed));
        auto* field = find<ZuvaFormField>(c.field);
        EXPECT_EQ(field->findChild<ZuvaCurrencyField*>()->editor()->text(), c.shown);
        EXPECT_EQ(field->showsError() ? field->supportText() : QString(), c.message);
        EXPECT_EQ(canContinue(), c.held.isEmpty());
        EXPECT_EQ(screen->stepBar()->reasonView()->text(), c.held);
        if (c.held.isEmpty()) {
            pressContinue();
            type("auctionWhatsappField", QStringLiteral("98765"));
            ASSERT_TRUE(canContinue());
            click(continueButton());
            ASSERT_TRUE(QTest::qWaitFor([&] {
                return backend.requestsTo("POST", listings.toByteArray()).size() == published + 1;
            }));
            ++published;
            const Json body = backend.requestsTo("POST", listings.toByteArray()).back().json();
            EXPECT_EQ(body[buyNow ? "buyNowPrice" : "startingPrice"], c.sent);
            ASSERT_TRUE(QTest::qWaitFor([&] { return topPage() == "root"; }));
        } else {
            navigator->pop();
            flush();
        }
    }
    EXPECT_EQ(backend.requestsTo("POST", listings.toByteArray()).size(), 3);

    // Review never offers Publish or Save with an amount Terms refuses.
    const struct {
        const char* page;
        const char* field;
        const char* typed;
        bool offered;
    } reviews[] = {
        {"new", "auctionStartingPriceField", "99999999999", false},
        {"new", "auctionBuyNowField", "1000000001", false},
        {"new", "auctionBuyNowField", "1000000000", true},
        {"edit", "auctionStartingPriceField", "1000000001", false},
        {"edit", "auctionBuyNowField", "99999999999", false},
        {"edit", "auctionStartingPriceField", "1000000000", true},
    };
    for (const auto& r : reviews) {
        const bool isNew = r.page == std::string("new");
        SCOPED_TRACE(std::string(r.page) + " " + r.field + " " + r.typed);
        if (isNew) {
            openNew();
            fillItem();
            pressContinue();
        } else {
            openEdit(storedAuction());
            form().setStep(1);
            flush();
        }
        typeAmount("auctionStartingPriceField", QStringLiteral("900"));
        typeAmount(r.field, QString::fromLatin1(r.typed));
        form().setStep(2);
        flush();
        type("auctionWhatsappField", QStringLiteral("98765"));
        EXPECT_EQ(canContinue(), r.offered);
        if (!r.offered) {
            EXPECT_TRUE(screen->stepBar()->reasonView()->text().contains(
                QStringLiteral("cannot exceed ₹1,00,00,00,000")));
        }
        navigator->pop();
        flush();
    }
    EXPECT_EQ(backend.requestsTo("POST", listings.toByteArray()).size(), 3);
    EXPECT_TRUE(backend.requestsTo("PATCH", listings.toByteArray() + "/X1").isEmpty());
}

// My auctions.

class MyAuctionsScreenTest : public AuctionPagesTest {
protected:
    MyAuctionsScreen* openList() {
        auto* page = static_cast<MyAuctionsScreen*>(ScreenTable::shared().myAuctions(*container));
        navigator->push(page);
        list = page;
        flush();
        return page;
    }
    qsizetype pagesAsked(int page) const {
        qsizetype n = 0;
        for (const RecordedRequest& r : backend.requestsTo("GET", myAuctionsPath.toByteArray()))
            if (queryOf(r, "page") == QString::number(page)) ++n;
        return n;
    }
    void scrollToEnd() {
        QScrollBar* bar = list->list()->verticalScrollBar();
        bar->setValue(bar->maximum());
        flush();
    }
    MyAuctionsState state() { return container->read(myAuctionsProvider); }

    QPointer<MyAuctionsScreen> list;
};

TEST_F(MyAuctionsScreenTest, SignedOutItAsksNothing) {
    container->notifier(authProvider).setState({});
    MyAuctionsScreen* page = openList();
    EXPECT_EQ(page->objectName(), "MyAuctionsScreen");
    EXPECT_EQ(page->title(), "My Auctions");
    EXPECT_EQ(page->currentBody()->objectName(), "my_auctions_empty");
    EXPECT_EQ(page->emptyText()->text(), "No active auctions");
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(MyAuctionsScreenTest, TheLoaderRowAsksForTheNextPageInViewAndPacesAFailure) {
    backend.on("GET", myAuctionsPath.toByteArray(),
               {FakeReply::json(200, auctionPage(10)), FakeReply::json(500, Json::object())});
    MyAuctionsScreen* page = openList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->currentBody() == page->list(); }));
    const RecordedRequest first = backend.requests().first();
    EXPECT_EQ(queryOf(first, "uid"), "uid-1");
    EXPECT_EQ(queryOf(first, "page"), "1");
    EXPECT_EQ(queryOf(first, "status"), "active");
    ASSERT_TRUE(page->model()->hasLoaderRow());
    EXPECT_EQ(pagesAsked(2), 0) << "the loader row is out of view";

    scrollToEnd();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pagesAsked(2) == 1 && !state().isLoadingMore; }));
    flush();
    EXPECT_EQ(page->currentBody(), page->list()) << "a failed further page shows nothing";
    EXPECT_EQ(state().currentPage, 1);
    EXPECT_TRUE(state().hasMore);
    ASSERT_TRUE(page->model()->hasLoaderRow());

    scrollToEnd();
    clock.advance(std::chrono::milliseconds(4900));
    flush();
    EXPECT_EQ(pagesAsked(2), 1) << "not again before 5 s";
    clock.advance(std::chrono::milliseconds(100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pagesAsked(2) == 2; }));
}

TEST_F(MyAuctionsScreenTest, ANineAuctionPageHasNoLoaderRow) {
    backend.on("GET", myAuctionsPath.toByteArray(), {FakeReply::json(200, auctionPage(9))});
    MyAuctionsScreen* page = openList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->currentBody() == page->list(); }));
    EXPECT_FALSE(page->model()->hasLoaderRow());
    EXPECT_EQ(page->model()->auctionCount(), 9);
}

TEST_F(MyAuctionsScreenTest, AFailedFirstPageShowsTheErrorAndRetries) {
    backend.on("GET", myAuctionsPath.toByteArray(),
               {FakeReply::json(500, Json::object()), FakeReply::json(200, auctionPage(0))});
    MyAuctionsScreen* page = openList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->errorView() != nullptr; }));
    auto* error = static_cast<ZuvaErrorState*>(page->errorView());
    ASSERT_EQ(page->currentBody(), error);
    click(error->findChild<ZuvaButton*>());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return page->currentBody()->objectName() == "my_auctions_empty"; }));
    EXPECT_EQ(pagesAsked(1), 2);
}

TEST_F(MyAuctionsScreenTest, ATabChangeKeepsTheListUntilItsPageAndDropsALateReply) {
    QString held;  // the status whose pages wait for release()
    backend.on("GET", myAuctionsPath.toByteArray(), [&held](const RecordedRequest& request) {
        const QString status = queryOf(request, "status");
        FakeReply reply = FakeReply::json(
            200, auctionPage(status == "scheduled" ? 2 : 3, status == "scheduled" ? "S" : "A"));
        if (status == held) reply.held();
        return reply;
    });
    MyAuctionsScreen* page = openList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->model()->auctionCount() == 3; }));
    held = QStringLiteral("scheduled");
    click(page->tabs()->tab(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.inFlight() == 1; }));
    flush();
    EXPECT_TRUE(state().isLoading);
    EXPECT_EQ(page->currentBody(), page->list());
    EXPECT_EQ(page->model()->auctionCount(), 3);
    EXPECT_FALSE(page->model()->hasLoaderRow()) << "no loader while the tab loads";
    backend.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state().isLoading; }));
    EXPECT_EQ(state().auctions.first().id, "S0");

    // Back to Active, held, and on to Scheduled before it answers.
    held = QStringLiteral("active");
    click(page->tabs()->tab(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.inFlight() == 1; }));
    click(page->tabs()->tab(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state().isLoading; }));
    backend.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.inFlight() == 0; }));
    flush();
    EXPECT_EQ(state().activeTab, MyAuctionsTab::scheduled);
    EXPECT_EQ(state().auctions.size(), 2);
    EXPECT_EQ(state().auctions.first().id, "S0") << "the late active page is dropped";
    EXPECT_EQ(page->tabs()->selectedIndex(), 1);
}

TEST_F(MyAuctionsScreenTest, EditFromTheMenuAndCreateReloadTheList) {
    backend.on("GET", myAuctionsPath.toByteArray(), {FakeReply::json(200, auctionPage(2))});
    MyAuctionsScreen* page = openList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->model()->auctionCount() == 2; }));
    const QRect first = page->list()->visualRect(page->model()->index(0));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, first.center(),
                           page->list()->viewport()->mapToGlobal(first.center()));
    QApplication::sendEvent(page->list()->viewport(), &menu);
    flush();
    ASSERT_EQ(host->openCount(), 1);
    const QList<ZuvaMenuRow*> rows = host->topOverlay()->findChildren<ZuvaMenuRow*>();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]->option().label, "Edit auction");
    click(rows[0]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return topPage() == "EditAuctionScreen"; }));
    const qsizetype before = pagesAsked(1);
    navigator->requestBack();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pagesAsked(1) == before + 1; }));

    // A click opens the auction's page.
    click(page->list()->viewport());
    QTest::mouseClick(page->list()->viewport(), Qt::LeftButton, {}, first.center());
    flush();
    EXPECT_EQ(topPage(), "AuctionDetailScreen");
    EXPECT_EQ(navigator->currentPage()->property("auctionId").toString(), "A0");
}

// On a desktop window the cards keep a readable column, centred over the
// list, so that more than one shows at a time; the right-click sheet leaves
// the list where it was.
TEST_F(MyAuctionsScreenTest, OnAWideWindowTheCardsKeepAColumnAndTheSheetKeepsTheScroll) {
    window->resize(1440, 900);
    backend.on("GET", myAuctionsPath.toByteArray(), {FakeReply::json(200, auctionPage(9))});
    MyAuctionsScreen* page = openList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->model()->auctionCount() == 9; }));
    QListView* view = page->list();
    const int viewport = view->viewport()->width();
    ASSERT_GT(viewport, 1200);
    for (int row = 0; row < 9; ++row) {
        const QRect box = view->visualRect(page->model()->index(row));
        const QRect card = AuctionCardDelegate::cardColumn(box);
        EXPECT_LE(card.width(), 600) << row;
        EXPECT_NEAR(card.center().x(), box.center().x(), 1) << row;
        EXPECT_LT(box.height(), view->viewport()->height() / 1.4) << row;
    }
    // A narrow window keeps the whole width.
    EXPECT_EQ(AuctionCardDelegate::cardColumn(QRect(0, 0, 420, 10)), QRect(0, 0, 420, 10));

    QScrollBar* bar = view->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum() / 2);
    flush();
    const int scrolled = bar->value();
    const QModelIndex shown = view->indexAt(QPoint(viewport / 2, view->viewport()->height() / 2));
    ASSERT_TRUE(shown.isValid());
    ASSERT_GT(shown.row(), 0);
    const QPoint at = view->visualRect(shown).center();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &menu);
    flush();
    ASSERT_EQ(host->openCount(), 1);
    EXPECT_EQ(bar->value(), scrolled);
    QTest::keyClick(host->topOverlay(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
    flush();
    EXPECT_EQ(bar->value(), scrolled);
}

TEST_F(MyAuctionsScreenTest, APublishedAuctionReloadsTheList) {
    backend.on("GET", myAuctionsPath.toByteArray(), {FakeReply::json(200, auctionPage(1))});
    backend.on("POST", listings.toByteArray(), {FakeReply::json(201, {{"success", true}})});
    MyAuctionsScreen* page = openList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->model()->auctionCount() == 1; }));
    click(page->createFab());
    flush();
    ASSERT_EQ(topPage(), "NewAuctionScreen");
    screen = qobject_cast<AuctionFormScreen*>(navigator->currentPage());
    fillItem();
    pressContinue();
    typeAmount("auctionStartingPriceField", QStringLiteral("900"));
    pressContinue();
    type("auctionWhatsappField", QStringLiteral("98765"));
    const qsizetype before = pagesAsked(1);
    click(continueButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return topPage() == "MyAuctionsScreen"; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pagesAsked(1) == before + 1; }));
}

// The card.

TEST(AuctionCardTexts, BidChipPriceLabelAndListerRow) {
    EXPECT_EQ(AuctionCardPainter::bidChipText(0), "");
    EXPECT_EQ(AuctionCardPainter::bidChipText(1), "1 bid");
    EXPECT_EQ(AuctionCardPainter::bidChipText(3), "3 bids");

    AuctionPublicView auction;
    auction.listerID = QStringLiteral("lister");
    auction.listerCallSign = QStringLiteral("SkyHawk");
    EXPECT_EQ(AuctionCardPainter::priceLabel(auction), "Starting At");
    auction.currentBid = 700;
    EXPECT_EQ(AuctionCardPainter::priceLabel(auction), "Current Bid");

    const struct {
        std::optional<QString> viewer;
        bool admin;
        QString callSign;
        bool shown;
    } cases[] = {
        {QStringLiteral("member"), false, QStringLiteral("SkyHawk"), false},
        {std::nullopt, false, QStringLiteral("SkyHawk"), false},
        {QStringLiteral("lister"), false, QStringLiteral("SkyHawk"), true},
        {QStringLiteral("member"), true, QStringLiteral("SkyHawk"), true},
        {QStringLiteral("lister"), true, QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.viewer.value_or("none").toStdString() + (c.admin ? " admin" : ""));
        auction.listerCallSign = c.callSign;
        EXPECT_EQ(AuctionCardPainter::showsListerRow(
                      auction, MarketCardContext{.viewerId = c.viewer, .isAdmin = c.admin}),
                  c.shown);
    }
}

TEST(AuctionCardTexts, TheCountdownShowsOnlyWhileBiddable) {
    const QDateTime now = QDateTime::fromString("2030-01-01T10:00:00Z", Qt::ISODate);
    AuctionPublicView auction;
    auction.endDate = now.addSecs(60);
    EXPECT_TRUE(AuctionCardPainter::showsCountdown(auction, now));
    auction.status = AuctionStatus::scheduled;
    EXPECT_FALSE(AuctionCardPainter::showsCountdown(auction, now));
    auction.status = AuctionStatus::active;
    auction.endDate = now.addSecs(-1);
    EXPECT_FALSE(AuctionCardPainter::showsCountdown(auction, now)) << "its end has passed";
}

TEST(AuctionCardTexts, OnlyTheCoverAddressIsAskedFor) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    ThemeScope theme(AppTheme::darkTheme());
    AuctionPublicView auction;
    auction.name = QStringLiteral("Frame");
    auction.endDate = now.addSecs(600);
    auction.imgURL = QString();
    auction.images = QList<AuctionImage>{AuctionImage{.uri = QStringLiteral("https://x/1.jpg")}};
    QStringList asked;
    const AuctionCardPainter::ImageSource image = [&](const QString& url, const QSizeF&) {
        asked << url;
        return std::optional<QImage>();
    };
    const double height = AuctionCardPainter::rowHeight(auction, {}, 400, &theme);
    QImage canvas(400, int(height), QImage::Format_ARGB32);
    QPainter painter(&canvas);
    AuctionCardPainter::paint(painter, QRectF(0, 0, 400, height), auction, {}, now, image, &theme);
    EXPECT_TRUE(asked.isEmpty()) << "an empty imgURL draws the placeholder";
    auction.imgURL = QStringLiteral("https://x/cover.jpg");
    AuctionCardPainter::paint(painter, QRectF(0, 0, 400, height), auction, {}, now, image, &theme);
    EXPECT_EQ(asked, QStringList{"https://x/cover.jpg"});
}
