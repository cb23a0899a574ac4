#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantAnimation>

#include "core/widgets/zuva/zuva_form.h"
#include "core/widgets/zuva/zuva_image_grid_field.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_numeric.h"
#include "core/widgets/zuva/zuva_text.h"
#include "core/widgets/zuva/zuva_value_fields.h"
#include "features/market/listings/screens/listing_form_screens.h"
#include "features/market/listings/widgets/listing_form_step_view.h"
#include "features/market/market_screens.h"
#include "features/market/providers/market_photos.h"
#include "features/market/widgets/market_form_parts.h"
#include "features/market/widgets/market_sheet_row.h"
#include "home/home_fixture.h"
#include "market/form_steps_layout.h"
#include "platform/firebase/local_firebase_storage.h"

using namespace vornex;
using namespace vornex::test;

namespace {

constexpr QByteArrayView listings = "api/v7/market/listings";

// The listing pages over a plain root page in the home screen's window,
// with the market's screens in the screen table, a local photo bucket and
// the REST client holding a session.
class ListingFormScreenTest : public HomeScreenTest {
protected:
    void SetUp() override {
        HomeScreenTest::SetUp();
        registerMarketScreens(ScreenTable::shared());
        ASSERT_TRUE(bucketDir.isValid());
        container->overrideWith(listingPhotoStorageProvider,
                                [this](Ref&) -> firebase::FirebaseStorage* { return &bucket; });
        await(api->setAuthToken(QStringLiteral("session")));
        api->setAuthLoading(false);
        UserModel user;
        user.id = QStringLiteral("uid-1");
        user.callSign = QStringLiteral("SkyHawk");
        user.slug = QStringLiteral("skyhawk");
        container->notifier(authProvider).setState({.user = user});
        auto* root = new QWidget;
        root->setObjectName(QStringLiteral("root"));
        navigator->push(root);
        window->show();
        QApplication::setActiveWindow(window.get());
    }

    template <typename Screen>
    Screen* open(QWidget* page) {
        navigator->push(page);
        flush();  // the page prepares the form after its first frame
        screen = qobject_cast<ListingFormScreen*>(page);
        return qobject_cast<Screen*>(page);
    }
    NewListingScreen* openNew(bool isSell = true, bool isExchange = false) {
        return open<NewListingScreen>(
            ScreenTable::shared().newListing(*container, isSell, isExchange));
    }
    EditListingScreen* openEdit(const MarketListing& listing) {
        return open<EditListingScreen>(
            ScreenTable::shared().editListing(*container, QVariant::fromValue(listing)));
    }

    ListingFormNotifier& form() { return container->notifier(listingFormProvider); }
    ListingFormState formState() { return container->read(listingFormProvider); }

    template <typename W = QWidget>
    W* find(const char* name) const {
        W* widget = screen->findChild<W*>(QString::fromLatin1(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    QWidget* editorOf(const char* field) const {
        auto* input = find<ZuvaFormField>(field)->findChild<ZuvaInput*>();
        return input ? input->editor() : nullptr;
    }
    void type(const char* field, const QString& text) {
        QWidget* editor = editorOf(field);
        ASSERT_TRUE(editor);
        editor->setFocus();
        QTest::keyClicks(editor, text);
        flush();
    }
    void typePrice(const QString& digits) {
        QLineEdit* editor = find<ZuvaCurrencyField>("listingPrice")->editor();
        editor->setFocus();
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
        click(find<FormPickerTile>("listingCategoryTile"));
        ASSERT_EQ(host->openCount(), 1);
        auto* row =
            host->topOverlay()->findChild<MarketSheetRow*>(QStringLiteral("sheet_row_") + label);
        ASSERT_TRUE(row);
        QTest::mouseClick(row, Qt::LeftButton, {}, row->boxRect().center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
    }
    QStringList texts() const {
        QStringList all;
        for (const ZuvaText* text : screen->findChildren<ZuvaText*>())
            if (text->isVisibleTo(screen)) all << text->text();
        return all;
    }
    qsizetype marketReloads() const {
        return backend.requestsTo("PATCH", "api/v7/market/listings/page/1").size() +
               backend.requestsTo("PATCH", "api/v7/market/listings/all/page/1").size();
    }

    QTemporaryDir bucketDir;
    firebase::LocalFirebaseStorage bucket{bucketDir.path()};
    QPointer<ListingFormScreen> screen;
};

MarketListing storedListing(Json extra) {
    Json json{{"_id", "L1"},         {"author", "uid-1"},
              {"name", "Kakute H7"}, {"desc", "Boxed"},
              {"price", "2500"},     {"category", "Frame"},
              {"location", "Pune"},  {"imgURL", "https://cdn.example.invalid/c.jpg"}};
    json.update(extra);
    return MarketListing::fromJson(json);
}

}  // namespace

TEST_F(ListingFormScreenTest, ANewSaleWalksThreeStepsAndPublishes) {
    backend.on("POST", listings.toByteArray(), {FakeReply::json(201, {{"success", true}})});
    form().setField(QStringLiteral("name"), QStringLiteral("left over"));
    NewListingScreen* page = openNew();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->objectName(), "NewListingScreen");
    EXPECT_EQ(page->title(), "New listing");
    EXPECT_EQ(formState().name, "") << "a new page starts clean";
    EXPECT_FALSE(canContinue());

    type("listingTitleField", QStringLiteral("Kakute H7 "));
    type("listingDescriptionField", QStringLiteral("Flown twice"));
    EXPECT_EQ(formState().name, "Kakute H7 ") << "typed text reaches the state at once";
    pickCategory(QStringLiteral("Frame"));
    EXPECT_EQ(formState().category, "Frame");
    pressContinue();
    EXPECT_EQ(formState().currentStep, 1);
    EXPECT_EQ(formState().name, "Kakute H7") << "Continue trims";

    EXPECT_FALSE(canContinue());
    typePrice(QStringLiteral("25000"));
    EXPECT_EQ(page->controllers()->priceText->text(), "25,000");
    EXPECT_EQ(formState().price, "25000");
    pressContinue();
    ASSERT_EQ(formState().currentStep, 2);
    EXPECT_EQ(continueButton()->label(), "Publish");
    EXPECT_FALSE(canContinue());
    type("listingWhatsappField", QStringLiteral("+91 98765 43210"));
    EXPECT_FALSE(canContinue());
    type("listingLocationField", QStringLiteral("Pune"));
    ASSERT_TRUE(canContinue());

    click(continueButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return snackBar() == "Listing published"; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return topPage() == "root"; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return marketReloads() == 1; }));
    const Json body = backend.requestsTo("POST", listings.toByteArray()).front().json();
    EXPECT_EQ(body["name"], "Kakute H7");
    EXPECT_EQ(body["price"], "25000");
    EXPECT_EQ(body["category"], "Frame");
    EXPECT_EQ(body["wa"], "+91 98765 43210");
    EXPECT_EQ(body["callSign"], "SkyHawk");
}

TEST_F(ListingFormScreenTest, TheChipsSetTheKindAndTheTitleFollows) {
    NewListingScreen* page = openNew(false, true);
    EXPECT_EQ(page->title(), "New exchange");
    const auto selected = [&] {
        QStringList on;
        for (const char* name : {"listingTypeSell", "listingTypeBuy", "listingTypeExchange"})
            if (find(name)->property("selected").toBool()) on << QString::fromLatin1(name);
        return on;
    };
    EXPECT_EQ(selected(), QStringList{"listingTypeExchange"});

    const struct {
        const char* chip;
        bool isSell;
        bool isExchange;
        const char* title;
    } steps[] = {{"listingTypeSell", true, false, "New listing"},
                 {"listingTypeExchange", true, true, "New exchange"},
                 {"listingTypeBuy", false, false, "Buy request"}};
    for (const auto& c : steps) {
        SCOPED_TRACE(c.chip);
        click(find(c.chip));
        EXPECT_EQ(formState().isSell, c.isSell);
        EXPECT_EQ(formState().isExchange, c.isExchange);
        EXPECT_EQ(page->title(), c.title);
        EXPECT_EQ(selected(), QStringList{c.chip});
    }

    // A buy request's pricing step, and the quantity stepper.
    form().setStep(1);
    flush();
    EXPECT_TRUE(texts().contains("Set the budget you can offer."));
    auto* minus = find<ZuvaIconButton>("listingQuantityMinus");
    EXPECT_FALSE(minus->isInteractive());
    for (int i = 0; i < 3; ++i) click(find("listingQuantityPlus"));
    EXPECT_EQ(formState().quantity, 4);
    EXPECT_EQ(find<ZuvaNumeric>("listingQuantityValue")->text(), "4");
    EXPECT_TRUE(minus->isInteractive());
    click(minus);
    EXPECT_EQ(formState().quantity, 3);
}

TEST_F(ListingFormScreenTest, TheIndicatorGoesBackWithoutLosingTypedText) {
    openNew();
    type("listingTitleField", QStringLiteral("Kakute H7"));
    type("listingDescriptionField", QStringLiteral("Flown twice"));
    pickCategory(QStringLiteral("Frame"));
    pressContinue();
    typePrice(QStringLiteral("900"));
    pressContinue();
    ASSERT_EQ(formState().currentStep, 2);

    ZuvaFormStepIndicator* indicator = screen->stepIndicator();
    QTest::mouseClick(indicator, Qt::LeftButton, {}, indicator->cellRect(0).center());
    flush();
    EXPECT_EQ(formState().currentStep, 0);
    EXPECT_EQ(screen->controllers()->titleText->text(), "Kakute H7");
    EXPECT_EQ(formState().name, "Kakute H7");
    EXPECT_EQ(find<FormPickerTile>("listingCategoryTile")->shownText(), "Frame");

    // The bar's Back goes one step back; the page's back request leaves.
    form().setStep(2);
    click(screen->stepBar()->backButton());
    EXPECT_EQ(formState().currentStep, 1);
    navigator->requestBack();
    flush();
    EXPECT_EQ(topPage(), "root");
}

TEST_F(ListingFormScreenTest, TheStepHeaderKeepsItsPlaceOnEveryStep) {
    openNew();
    expectStepHeaderStaysPut(*window, *screen, *screen->stepIndicator(), 3, [&](int step) {
        form().setStep(step);
        flush();
    });
}

TEST_F(ListingFormScreenTest, TheEditPageSavesOnlyWhatPassesAndSaysWhy) {
    const QByteArray path = listings.toByteArray() + "/L1";
    backend.on("PATCH", path, {FakeReply::json(200, {{"success", true}})});
    EditListingScreen* page = openEdit(storedListing({{"price", "2500.0"}}));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->objectName(), "EditListingScreen");
    EXPECT_EQ(page->title(), "Edit listing");
    EXPECT_EQ(formState().name, "Kakute H7");
    EXPECT_EQ(page->controllers()->priceText->text(), "") << "2500.0 is no whole number";

    pressContinue();
    ASSERT_EQ(formState().currentStep, 1);
    EXPECT_EQ(formState().price, "");
    EXPECT_FALSE(canContinue());
    typePrice(QStringLiteral("2600"));
    pressContinue();
    ASSERT_EQ(formState().currentStep, 2);
    EXPECT_EQ(continueButton()->label(), "Save");
    EXPECT_TRUE(canContinue()) << "Save is open even without a WhatsApp number";

    click(continueButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return snackBar() == "Could not save"; }));
    auto* whatsapp = find<ZuvaFormField>("listingWhatsappField");
    EXPECT_TRUE(whatsapp->showsError());
    EXPECT_EQ(whatsapp->supportText(), "WhatsApp number is required");
    EXPECT_EQ(topPage(), "EditListingScreen");
    EXPECT_TRUE(backend.requestsTo("PATCH", path).isEmpty());

    type("listingWhatsappField", QStringLiteral("+91 1"));
    EXPECT_EQ(formState().whatsappNumber, "") << "the edit page copies typed text on Save only";
    host->clearSnackBars();
    click(continueButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return snackBar() == "Changes saved"; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return topPage() == "root"; }));
    const Json body = backend.requestsTo("PATCH", path).front().json();
    EXPECT_EQ(body["price"], "2600");
    EXPECT_EQ(body["wa"], "+91 1");
    EXPECT_EQ(body["imgURL"], "https://cdn.example.invalid/c.jpg");
}

TEST_F(ListingFormScreenTest, StoredPhotosStayInFrontOfNewOnes) {
    QTemporaryDir picked;
    const QString file = picked.filePath(QStringLiteral("new.jpg"));
    QImage(40, 40, QImage::Format_RGB32).save(file);
    openEdit(storedListing(Json::object()));
    form().setImages(formState().existingImageUrls, {file});
    flush();
    auto* grid = find<ZuvaImageGridField>("listingPhotos");
    ASSERT_EQ(grid->images().size(), 2);
    grid->move(1, 0);
    flush();
    EXPECT_EQ(grid->images().first(),
              ZuvaImageRef::remote(QUrl(QStringLiteral("https://cdn.example.invalid/c.jpg"))));
    EXPECT_EQ(formState().imageFiles, QStringList{file});
    EXPECT_EQ(formState().existingImageUrls,
              QStringList{QStringLiteral("https://cdn.example.invalid/c.jpg")});
}

TEST_F(ListingFormScreenTest, StepViewsShowTheStateTheyAreGiven) {
    auto* controllers = new ListingFormControllers(window.get());
    std::optional<QString> condition;
    ListingFormState state;
    for (int i = 0; i < 10; ++i)
        state.existingImageUrls << QStringLiteral("https://cdn.example.invalid/%1.jpg").arg(i);
    state.condition = QStringLiteral("Refurbished");
    auto* view = new ListingFormStepView(
        state, controllers, {.conditionChosen = [&](const QString& value) { condition = value; }});
    view->setParent(window.get());
    view->show();
    const auto child = [&](const char* name) {
        return view->findChild<QWidget*>(QString::fromLatin1(name));
    };
    EXPECT_FALSE(static_cast<ZuvaImageGridField*>(child("listingPhotos"))->hasAddTile());
    auto* dropdown = static_cast<ZuvaDropdownField*>(child("listingCondition"));
    EXPECT_EQ(dropdown->shownText(), "Select condition");
    EXPECT_EQ(view->state().condition, "Refurbished");
    EXPECT_FALSE(condition);

    const auto reviewLines = [&](const char* block) {
        QStringList lines;
        for (const ZuvaText* line :
             child(block)->findChildren<ZuvaText*>(QStringLiteral("reviewLine")))
            lines << line->text();
        return lines;
    };
    ListingFormState review;
    review.currentStep = 2;
    review.quantity = 2;
    review.price = QStringLiteral("1234567");
    view->setState(review);
    EXPECT_EQ(reviewLines("listingReviewBasics"), QStringList{"0 photos"});
    EXPECT_EQ(reviewLines("listingReviewPricing"), QStringList{"Quantity: 2"});
    EXPECT_EQ(child("listingReviewPricing")->findChild<ZuvaNumeric*>("reviewPrice")->text(),
              "12,34,567");

    auto* whatsapp = static_cast<ZuvaFormField*>(child("listingWhatsappField"));
    const auto settle = [&] {
        whatsapp->supportAnimation()->setCurrentTime(whatsapp->supportAnimation()->duration());
    };
    settle();
    EXPECT_EQ(whatsapp->supportText(), "Buyers will reach you here when negotiating.");
    // The help text goes once a number is typed; the fields below stay put.
    const auto locationTop = [&] {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        return child("listingLocationField")->mapTo(view, QPoint(0, 0)).y();
    };
    const int locationWithHelp = locationTop();
    review.validationErrors = review.checkStep(2);
    view->setState(review);
    settle();
    EXPECT_EQ(whatsapp->supportText(), "WhatsApp number is required");
    review.whatsappNumber = QStringLiteral("+91 1");
    review.validationErrors.clear();
    review.name = QStringLiteral("Kakute");
    review.category = QStringLiteral("Frame");
    review.shipping = QStringLiteral("Pickup only");
    review.imageFiles = {QStringLiteral("/tmp/a.jpg")};
    view->setState(review);
    settle();
    EXPECT_EQ(whatsapp->supportText(), "");
    // The help line's room stays (within the field's rounding), so nothing jumps.
    EXPECT_NEAR(locationTop(), locationWithHelp, 4);
    EXPECT_EQ(reviewLines("listingReviewBasics"),
              QStringList({"Kakute", "Frame · Used", "1 photos"}));
    EXPECT_EQ(reviewLines("listingReviewPricing"), QStringList({"Quantity: 2", "Pickup only"}));
}

TEST_F(ListingFormScreenTest, ASubmissionGoesOnAfterThePageIsLeftAndShowsNothing) {
    const QByteArray path = listings.toByteArray() + "/L1";
    backend.on("PATCH", path, {FakeReply::json(200, {{"success", true}})});
    openEdit(storedListing({{"wa", "+91 1"}}));
    form().setStep(2);
    flush();
    click(continueButton());
    EXPECT_TRUE(formState().isSubmitting);
    EXPECT_FALSE(canContinue()) << "the bar is busy meanwhile";
    navigator->requestBack();
    flush();
    EXPECT_EQ(topPage(), "root");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !formState().isSubmitting; }));
    EXPECT_EQ(backend.requestsTo("PATCH", path).size(), 1);
    flush();
    EXPECT_EQ(snackBar(), "");
}

// The price field at the edges of what the service takes: what it shows,
// whether Pricing goes on, and the price Publish sends, if any.
TEST_F(ListingFormScreenTest, APricePastTheServicesBoundSaysSoAndIsNeverSent) {
    const QString past = QStringLiteral("Price cannot exceed ₹1,00,00,00,000");
    const struct {
        const char* typed;
        const char* shown;
        QString message;
        const char* sent;  // none: Pricing does not go on
    } cases[] = {
        {"-1", "1", {}, "1"},  // the field takes digits only
        {"0", "0", {}, nullptr},
        {"1000000000", "1,00,00,00,000", {}, "1000000000"},
        {"1000000001", "1,00,00,00,001", past, nullptr},
        {"99999999999", "99,99,99,99,999", past, nullptr},
    };
    backend.on("POST", listings.toByteArray(), {FakeReply::json(201, {{"success", true}})});
    qsizetype published = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        openNew();
        type("listingTitleField", QStringLiteral("Kakute H7"));
        type("listingDescriptionField", QStringLiteral("Flown twice"));
        pickCategory(QStringLiteral("Frame"));
        pressContinue();
        ASSERT_EQ(formState().currentStep, 1);
        typePrice(QString::fromLatin1(c.typed));
        EXPECT_EQ(find<ZuvaCurrencyField>("listingPrice")->editor()->text(), c.shown);
        EXPECT_EQ(find<ZuvaFormField>("listingPriceField")->supportText(), c.message)
            << "said as it is typed";
        EXPECT_EQ(canContinue(), c.sent != nullptr);
        if (c.sent) {
            pressContinue();
            type("listingWhatsappField", QStringLiteral("+91 98765 43210"));
            type("listingLocationField", QStringLiteral("Pune"));
            ASSERT_TRUE(canContinue());
            click(continueButton());
            ASSERT_TRUE(QTest::qWaitFor([&] {
                return backend.requestsTo("POST", listings.toByteArray()).size() == published + 1;
            }));
            ++published;
            EXPECT_EQ(backend.requestsTo("POST", listings.toByteArray()).back().json()["price"],
                      c.sent);
            ASSERT_TRUE(QTest::qWaitFor([&] { return topPage() == "root"; }));
        } else {
            navigator->pop();
            flush();
        }
    }
    EXPECT_EQ(backend.requestsTo("POST", listings.toByteArray()).size(), 2);

    // Review never offers to send a price its Pricing step refuses, on either page.
    const struct {
        const char* page;
        const char* price;
        bool offered;
    } reviews[] = {
        {"new", "99999999999", false},
        {"new", "1000000000", true},
        {"edit", "1000000001", false},
        {"edit", "1000000000", true},
    };
    for (const auto& r : reviews) {
        SCOPED_TRACE(std::string(r.page) + " " + r.price);
        if (r.page == std::string("new"))
            openNew();
        else
            openEdit(storedListing({{"price", r.price}}));
        form().setField(QStringLiteral("name"), QStringLiteral("Kakute H7"));
        form().setField(QStringLiteral("description"), QStringLiteral("Flown twice"));
        form().setField(QStringLiteral("category"), QStringLiteral("Frame"));
        form().setField(QStringLiteral("price"), QString::fromLatin1(r.price));
        form().setField(QStringLiteral("whatsappNumber"), QStringLiteral("+91 98765 43210"));
        form().setField(QStringLiteral("location"), QStringLiteral("Pune"));
        form().setStep(2);
        flush();
        EXPECT_EQ(canContinue(), r.offered);
        navigator->pop();
        flush();
    }
    EXPECT_EQ(backend.requestsTo("POST", listings.toByteArray()).size(), 2);
    EXPECT_TRUE(backend.requestsTo("PATCH", listings.toByteArray() + "/L1").isEmpty());
}
