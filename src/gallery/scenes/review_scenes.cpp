/*
 * Builds gallery pictures of seller reviews, one from fixed rows and the others from a real
 * ReviewScreen pushed onto a navigator. Most screen scenes wait until the provider state for their
 * seller's slug has loaded, then scroll, open the write-review sheet or type into it. Screen and
 * checks read the same container of the shared sample session, so a scene can test the state
 * behind what it shows. Freezing the animations comes last, because it reaches only widgets that
 * exist by then.
 */
#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeZone>
#include <QVBoxLayout>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "features/market/listings/providers/review_provider.h"
#include "features/market/listings/screens/review_screen.h"
#include "features/market/listings/widgets/courier_picker_field.h"
#include "features/market/listings/widgets/review_list.h"
#include "features/market/listings/widgets/seller_rating_bar.h"
#include "features/market/listings/widgets/write_review_form.h"
#include "features/market/listings/widgets/write_review_sheet.h"
#include "gallery.h"
#include "navigator_stage.h"
#include "platform/state/provider_container.h"
#include "sample_session.h"

// A seller's reviews, the write-review sheet and the courier picker: fixed
// rows, and the screen over the sample service with the sample buyer signed in.
namespace vornex::gallery {
namespace {

constexpr QSize stageSize{480, 820};

// Pass "" for a missing part, not null: the pointers are dereferenced. An empty text, courier,
// tracking number or reply leaves its field as Review sets it by default, while callSign is
// assigned even when empty. The day must exist in March 2025; 7 gives 7 March, 10:00 UTC.
Review review(const char* callSign, int rating, const char* text, const char* courier,
              const char* tracking, const char* reply, int day) {
    Review r;
    r.callSign = QString::fromUtf8(callSign);
    r.rating = rating;
    if (*text) r.review = QString::fromUtf8(text);
    if (*courier) r.courierName = QString::fromUtf8(courier);
    if (*tracking) r.trackingNum = QString::fromUtf8(tracking);
    if (*reply) r.reply = QString::fromUtf8(reply);
    r.date = QDateTime(QDate(2025, 3, day), QTime(10, 0), QTimeZone::utc());
    return r;
}

QWidget* buildReviewList() {
    auto* scene = new QWidget;
    auto* column = new QVBoxLayout(scene);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The breakdown accounts for the whole total: 16 + 6 + 2 + 1 = 25.
    column->addWidget(new SellerRatingBar({.avgRating = 4.5,
                                           .totalRatings = 25,
                                           .ratingBreakdown = {{5, 16}, {4, 6}, {3, 2}, {1, 1}}}));
    column->addWidget(
        new SellerRatingBar({.avgRating = 4.4, .totalRatings = 1, .ratingBreakdown = {{4, 1}}}));
    column->addWidget(new SellerRatingBar({}));
    auto* list = new ReviewList;
    // The rows lose parts from first to last: one with everything, one without call sign, tracking
    // number and reply, and one with just a call sign, a rating and a date.
    list->setReviews({review("kite", 5, "Quick delivery, the motors were exactly as described.",
                             "Delhivery", "AWB123", "Thanks for buying!", 7),
                      review("", 4, "Good packing.", "BlueDart", "", "", 9),
                      review("aero", 3, "", "", "", "", 12)});
    column->addWidget(list);
    return scene;
}

// The reviews screen of a sample seller in a window of the stage's size, with
// the overlay host over it.
struct Stage {
    // Created without a parent; the scene builders return this pointer and leave the widget to
    // their caller.
    QWidget* root;
    ReviewScreen* screen;
    OverlayHost* overlays;
};

// Returns without waiting for the reviews, which reviewsLoading relies on; the other scenes come
// through loaded(). Polishing and activating the layout by hand applies styles and sizes although
// the window has not been shown.
Stage stage(const QString& slug, const QString& callSign) {
    auto* root = new QWidget;
    root->setFixedSize(stageSize);
    const auto [navigator, overlays] = fillStage(root);
    auto* screen = new ReviewScreen(SampleSession::shared().container(), slug, callSign, {});
    navigator->push(screen);
    root->ensurePolished();
    root->layout()->activate();
    return {root, screen, overlays};
}

ReviewState stateOf(const QString& slug) {
    return SampleSession::shared().container().read(reviewProvider(slug));
}

Stage loaded(const QString& slug, const QString& callSign) {
    Stage s = stage(slug, callSign);
    waitUntil(
        [slug] {
            // Not loading is no proof on its own, as it can also hold before the request begins,
            // so stats or an error must be there too. An error ends the wait as well, otherwise
            // reviewsError would run into the timeout.
            const ReviewState st = stateOf(slug);
            return !st.isLoading && (st.stats || st.error);
        },
        "loaded the reviews");
    // Runs the events still queued when the state arrived, before the scene goes on to use the
    // screen.
    QCoreApplication::processEvents();
    return s;
}

// Scanning loaders stand still, fades at their ends.
QWidget* settled(const Stage& s) {
    // The search covers the whole subtree but only as it is now: a sheet opened afterwards would
    // keep its fades running.
    for (ZuvaLoadingScan* scan : s.root->findChildren<ZuvaLoadingScan*>()) scan->pin(0.45);
    for (ZuvaTween* tween : s.root->findChildren<ZuvaTween*>()) tween->finish();
    return s.root;
}

// Sends one key press per QChar, with key code 0, so the editor has only the event's text to
// insert. Its own key handling therefore runs, and the text is in place on return because
// sendEvent is synchronous. A character outside the BMP would arrive as two halves.
void type(QWidget* editor, const QString& text) {
    editor->setFocus();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(editor, &press);
    }
}

WriteReviewSheet* openSheet(const Stage& s) {
    s.screen->showCreateReviewSheet();
    // Both casts pass null through, so no overlay at all and an overlay of another type end in the
    // same exception below.
    auto* sheet = qobject_cast<QWidget*>(s.overlays->topOverlay());
    auto* found = dynamic_cast<WriteReviewSheet*>(sheet);
    if (!found) throw std::logic_error("the write-review sheet did not open");
    return found;
}

QWidget* reviewsLoading() {
    return settled(stage(QStringLiteral("rotorvik"), QStringLiteral("RotorVik")));
}

// No seller is expected under this slug, so the wait ends through the error branch of loaded().
QWidget* reviewsError() {
    return settled(loaded(QStringLiteral("no-such-seller"), {}));
}

QWidget* reviewsEmpty() {
    return settled(loaded(QStringLiteral("propwash"), QStringLiteral("PropWash")));
}

QWidget* reviewsList() {
    return settled(loaded(QStringLiteral("rotorvik"), QStringLiteral("RotorVik")));
}

QWidget* reviewsLoadingMore() {
    Stage s = loaded(QStringLiteral("rotorvik"), QStringLiteral("RotorVik"));
    // Laid out at the stage's size, so that the list can be scrolled.
    s.root->show();
    // Leaving out socket notifiers lets layout and paint events run while data waiting on a socket
    // stays unread, so a reply coming that way cannot replace the loading state.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::ExcludeSocketNotifiers);
    QScrollBar* bar = s.screen->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());  // the end of the list asks for the next page
    // Checked straight after the scroll, with no events in between: the request has to start
    // inside the scroll bar's change signal. A list too short to scroll changes no value and ends
    // here.
    if (!stateOf(QStringLiteral("rotorvik")).isLoadingMore)
        throw std::logic_error("the next page was not asked for");
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::ExcludeSocketNotifiers);
    // The event pass may have made the content taller, which leaves the earlier maximum short of
    // the new end.
    bar->setValue(bar->maximum());
    return settled(s);
}

QWidget* sheetDefault() {
    Stage s = loaded(QStringLiteral("rotorvik"), QStringLiteral("RotorVik"));
    openSheet(s);
    return settled(s);
}

QWidget* sheetOthers() {
    Stage s = loaded(QStringLiteral("rotorvik"), QStringLiteral("RotorVik"));
    WriteReviewSheet* sheet = openSheet(s);
    // The rating is set on the stars and in the form, so that what is drawn and what the form
    // holds are both 4.
    sheet->stars()->setRating(4);
    sheet->form().rating = 4;
    sheet->selectCourier(QStringLiteral("Others"));
    type(sheet->courierName()->editor(), QStringLiteral("Gati"));
    type(sheet->tracking()->editor(), QStringLiteral("GT 4410 2231"));
    return settled(s);
}

QWidget* sheetPactora() {
    Stage s = loaded(QStringLiteral("rotorvik"), QStringLiteral("RotorVik"));
    WriteReviewSheet* sheet = openSheet(s);
    // The number typed as tracking, 11406, appears again in the comment text; change both
    // together.
    sheet->selectCourier(QStringLiteral("Pactora"));
    type(sheet->tracking()->editor(), QStringLiteral("11406"));
    // What an administrator's sheet fills in for that deal number.
    type(sheet->comment()->editor(),
         QStringLiteral("Vorn Pactora 11406: Excellent Seller! Completed all steps properly."));
    return settled(s);
}

QWidget* sheetSubmitting() {
    // Another seller than the list scenes show: the review is really sent.
    Stage s = loaded(QStringLiteral("fpvkabir"), QStringLiteral("FPVKabir"));
    WriteReviewSheet* sheet = openSheet(s);
    type(sheet->comment()->editor(), QStringLiteral("Radio arrived well packed."));
    type(sheet->tracking()->editor(), QStringLiteral("AWB 5521 0099"));
    sheet->submit();
    // The condition is tested before any event runs, so a flag set directly by submit() returns at
    // once. No events are processed afterwards either, which keeps the form in its sending state
    // for the picture.
    waitUntil([sheet] { return sheet->form().isSubmitting(); }, "started sending the review");
    return settled(s);
}

QWidget* courierDialog() {
    Stage s = loaded(QStringLiteral("rotorvik"), QStringLiteral("RotorVik"));
    WriteReviewSheet* sheet = openSheet(s);
    sheet->courier()->open();
    QCoreApplication::processEvents();
    // The overlay is tested for null before the picker is looked up in it by object name.
    if (!s.overlays->topOverlay() ||
        !s.overlays->topOverlay()->findChild<QWidget*>(QStringLiteral("courierPicker")))
        throw std::logic_error("the courier picker did not open");
    return settled(s);
}

// These objects are constructed at program start and receive only a name, a width and a function,
// so the sample session is not created until a builder runs.
const SceneRegistration reviewList{"review-list", 480, buildReviewList};
const SceneRegistration loading{"reviews-loading", stageSize.width(), reviewsLoading};
const SceneRegistration error{"reviews-error", stageSize.width(), reviewsError};
const SceneRegistration empty{"reviews-empty", stageSize.width(), reviewsEmpty};
const SceneRegistration list{"reviews-list", stageSize.width(), reviewsList};
const SceneRegistration more{"reviews-loading-more", stageSize.width(), reviewsLoadingMore};
const SceneRegistration sheet{"review-sheet", stageSize.width(), sheetDefault};
const SceneRegistration others{"review-sheet-others", stageSize.width(), sheetOthers};
const SceneRegistration pactora{"review-sheet-pactora", stageSize.width(), sheetPactora};
const SceneRegistration submitting{"review-sheet-submitting", stageSize.width(), sheetSubmitting};
const SceneRegistration couriers{"review-courier-dialog", stageSize.width(), courierDialog};

}  // namespace
}  // namespace vornex::gallery
