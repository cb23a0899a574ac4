/*
 * Shows the listing form in two ways. The step scenes need no service: a ListingFormState is
 * filled by hand, given to add(), and drawn by the step view under a label. The edit scene instead
 * fetches a listing, opens the real page on a navigator and waits until the shared form provider
 * and the photo grid have caught up. Both routes pass through settle(), so that messages and
 * tweens stand at their final look.
 */
#include <qcoro/qcorotask.h>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <stdexcept>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/providers/app_services_provider.h"
#include "core/services/vorn_api_service.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_form.h"
#include "core/widgets/zuva/zuva_image_grid_field.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "features/auth/providers/auth_provider.h"
#include "features/market/listings/screens/listing_form_screens.h"
#include "features/market/listings/widgets/listing_form_step_view.h"
#include "gallery.h"
#include "l10n/app_localizations.h"
#include "navigator_stage.h"
#include "platform/state/provider_container.h"
#include "sample_session.h"

// The listing form's three steps on fixed states, its busy step bar, and the
// edit page of a sample listing as the sample program opens it.
namespace vornex::gallery {
namespace {

constexpr int sceneWidth = 440;
constexpr QSize stageSize{480, 900};

// Installs the English texts on the scene before anything is added to it, and gives it the
// vertical layout that add() later fills through scene->layout().
QWidget* column() {
    auto* scene = new QWidget;
    AppLocalizations::install(*scene, lookupAppLocalizations(QStringLiteral("en")));
    auto* layout = new QVBoxLayout(scene);
    layout->setContentsMargins(16, 12, 16, 20);
    layout->setSpacing(14);
    return scene;
}

// Photos just picked: files drawn once per run, each in its own colours.
QString pickedPhoto(int index) {
    static QTemporaryDir folder;
    // The file name doubles as the cache key: a second call with the same index finds the file and
    // returns without drawing. The static folder keeps the files until the program ends.
    const QString file = folder.filePath(QStringLiteral("picked-%1.jpg").arg(index));
    if (QFile::exists(file)) return file;
    QImage photo(360, 360, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient sky(0, 0, 0, 360);
    // The modulo keeps hues within 0 to 359: index 9 gives 333 for the top, and 393 wraps to 33
    // for the bottom.
    sky.setColorAt(0, QColor::fromHsv((index * 37) % 360, 120, 220));
    sky.setColorAt(1, QColor::fromHsv((index * 37 + 60) % 360, 160, 90));
    painter.fillRect(photo.rect(), sky);
    painter.setPen(QPen(QColor(30, 30, 36), 14, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(130, 140, 230, 220);
    painter.drawLine(230, 140, 130, 220);
    // The painter has to let go of the image before it is saved.
    painter.end();
    photo.save(file, "JPG", 85);
    return file;
}

// Jumps each form field's support animation to its last moment, as a fade caught halfway would
// leave an error or help text half visible, then finishes the tweens.
void settle(QWidget* root) {
    for (ZuvaFormField* field : root->findChildren<ZuvaFormField*>()) {
        QVariantAnimation* fade = field->supportAnimation();
        fade->setCurrentTime(fade->duration());
    }
    for (ZuvaTween* tween : root->findChildren<ZuvaTween*>()) tween->finish();
}

void add(QWidget* scene, const char* label, ListingFormState state) {
    scene->layout()->addWidget(new ZuvaEyebrow(QString::fromLatin1(label)));
    auto* controllers = new ListingFormControllers(scene);
    // Must run before the state is moved into the view below, since a moved-from state can no
    // longer be relied on for the texts.
    controllers->syncFromState(state);
    auto* view = new ListingFormStepView(std::move(state), controllers, ListingFormCallbacks{});
    // Called on the view alone, before it joins the scene, so the examples added earlier are not
    // gone through again.
    settle(view);
    scene->layout()->addWidget(view);
}

// Runs the form's own check for the step the state is on and stores the messages, as pressing
// Continue would. The caller must set currentStep first, or the messages belong to another step.
ListingFormState withMessages(ListingFormState state) {
    state.validationErrors = state.checkStep(state.currentStep);
    return state;
}

// A complete form with the given step in view: 0 for the basics, 1 for pricing, 2 for the review.
// It is returned by value, so scenes can change their copy freely.
ListingFormState filled(int step) {
    ListingFormState s;
    s.currentStep = step;
    s.name = QStringLiteral("Holybro Kakute H7 Mini");
    s.description = QStringLiteral("Flown twice on a 3-inch build. No bent pins, box included.");
    s.category = QStringLiteral("Flight Controller");
    s.condition = QStringLiteral("Like New");
    s.price = QStringLiteral("4500");
    s.quantity = 2;
    s.shipping = QStringLiteral("Buyer pays courier");
    s.whatsappNumber = QStringLiteral("+91 98765 43210");
    s.location = QStringLiteral("Pune");
    s.imageFiles = {pickedPhoto(0), pickedPhoto(1), pickedPhoto(2)};
    return s;
}

QWidget* basics() {
    QWidget* scene = column();
    add(scene, "A new sale, empty, after Continue", withMessages({}));
    add(scene, "A new sale, filled", filled(0));
    return scene;
}

QWidget* exchange() {
    QWidget* scene = column();
    ListingFormState s = filled(0);
    s.isExchange = true;
    s.condition = QStringLiteral("Refurbished");  // none of the four: the hint shows
    add(scene, "An exchange, a stored condition of its own", s);
    return scene;
}

QWidget* pricing() {
    QWidget* scene = column();
    ListingFormState empty;
    // Step and quantity are set before withMessages() below, because the check reads the state as
    // it is at that moment.
    empty.currentStep = 1;
    empty.quantity = 0;
    add(scene, "A new sale, empty, after Continue", withMessages(empty));
    add(scene, "A new sale, filled", filled(1));
    // Reuses the filled sale and turns it into a request, with a seven-digit price to try the
    // number's formatting and width.
    ListingFormState request = filled(1);
    request.isSell = false;
    request.quantity = 1;
    request.price = QStringLiteral("1234567");
    add(scene, "A buy request", request);
    return scene;
}

QWidget* review() {
    QWidget* scene = column();
    ListingFormState empty;
    empty.currentStep = 2;
    add(scene, "A new sale, empty, after Publish", withMessages(empty));
    ListingFormState ten = filled(2);
    // Drops the three photos from filled() first; otherwise the loop would bring the total to 13.
    // Indexes 0 to 2 reuse the files already drawn.
    ten.imageFiles.clear();
    for (int i = 0; i < 10; ++i) ten.imageFiles << pickedPhoto(i);
    add(scene, "Ten photos, every line", ten);
    return scene;
}

QWidget* busy() {
    QWidget* scene = column();
    ListingFormState s = filled(2);
    s.isSubmitting = true;
    add(scene, "Publishing", s);
    // The step counts from zero, so 2 of 3 is the last one, where the final label applies. Both
    // callbacks are empty, as the bar is just for show.
    auto* bar = new ZuvaFormStepBar({.current = 2,
                                     .count = 3,
                                     .canContinue = true,
                                     .finalLabel = QStringLiteral("Publish"),
                                     .busy = true},
                                    {}, {});
    scene->layout()->addWidget(bar);
    return scene;
}

// The edit page of the sample world's first listing, with the sample buyer
// signed in, once it has loaded the listing into the form.
QWidget* edit() {
    ProviderContainer& container = SampleSession::shared().container();
    const QString id = QStringLiteral("6660c0de%1").arg(1, 16, 10, QLatin1Char('0'));
    const QString uid = container.read(authProvider).user.value_or(UserModel()).id;
    const MarketListingResponse reply =
        QCoro::waitFor(container.read(vornApiServiceProvider)->getMarketListing(id, uid));
    // The listing is dereferenced several times below, so an unsuccessful or empty reply ends the
    // scene here.
    if (!reply.success || !reply.listing) throw std::runtime_error("no sample listing");

    auto* root = new QWidget;
    root->setFixedSize(stageSize);
    Navigator* navigator = fillStage(root).navigator;
    navigator->push(new QWidget);
    auto* screen = new EditListingScreen(container, *reply.listing);
    navigator->push(screen);
    root->ensurePolished();
    root->layout()->activate();
    root->show();
    // The page fills the form some time after it is pushed, so the wait compares the provider's
    // name with the fetched one. Going on earlier could capture an empty form.
    waitUntil([&] { return container.read(listingFormProvider).name == reply.listing->name; },
              "loaded the listing into the form");
    if (auto* grid = screen->findChild<ZuvaImageGridField*>()) {
        // Paints the grid without waiting for the screen, so that loading tied to painting begins
        // before the wait.
        grid->grab();
        waitUntil(
            [grid] {
                // A photo is done once it has a picture or has failed, so one broken file cannot
                // hold up the scene. With no images the loop is skipped and the wait ends at once.
                for (int i = 0; i < grid->images().size(); ++i)
                    if (!grid->hasPicture(i) && !grid->pictureFailed(i)) return false;
                return true;
            },
            "loaded the photos");
    }
    // Comes after both waits, because the arriving listing and photos can start animations of
    // their own.
    settle(root);
    return root;
}

const SceneRegistration basicsScene{"listing-form-basics", sceneWidth, basics};
const SceneRegistration exchangeScene{"listing-form-exchange", sceneWidth, exchange};
const SceneRegistration pricingScene{"listing-form-pricing", sceneWidth, pricing};
const SceneRegistration reviewScene{"listing-form-review", sceneWidth, review};
const SceneRegistration busyScene{"listing-form-busy", sceneWidth, busy};
// The edit page takes the stage's width of 480 instead of the 440 used for the single steps, since
// its root has a fixed size.
const SceneRegistration editScene{"listing-form-edit", stageSize.width(), edit};

}  // namespace
}  // namespace vornex::gallery
