/*
 * Builds the three-step auction form page and drives it for a new and for an existing auction.
 * State flows one way: the step view's actions and the typed text change the shared form through
 * form(), the watch hands the new state to apply, and apply renews the page's copy, the indicator,
 * the step view and the bar. Texts and amounts also live in the controllers, so Continue commits
 * them before it reads or validates the step. The first show schedules prepare once, which loads
 * the form and then fills the controllers. The last step submits.
 */
#include "features/market/auctions/screens/auction_form_screens.h"

#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/widgets/zuva/zuva_floating_scroll_bar.h"
#include "core/widgets/zuva/zuva_form.h"
#include "core/widgets/zuva/zuva_hairline.h"
#include "features/market/auctions/screens/auction_pages_style.h"
#include "features/market/auctions/widgets/auction_form_step_view.h"
#include "features/market/providers/market_provider.h"
#include "features/market/widgets/category_picker_sheet.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace st = auction_pages_style;

namespace {

const LoggerService& logger() {
    static const LoggerService instance;
    return instance;
}

// Keeps "no amount" apart from 0: an empty value stays empty, and the callers decide whether that
// means 0 or a cleared price.
std::optional<double> rupeesOf(std::optional<qint64> whole) {
    if (!whole) return std::nullopt;
    return double(*whole);
}

// The step's own messages for what it still lacks, in the order it checks them.
QString missingText(const AuctionFormMessages& messages) {
    QStringList texts;
    for (const auto& [key, text] : messages) texts << text;
    return texts.join(QStringLiteral(" · "));
}

}  // namespace

AuctionFormScreen::AuctionFormScreen(ProviderContainer& container, const QString& title,
                                     const QString& subtitle, const QString& finalLabel,
                                     QWidget* parent)
    : QWidget(parent),
      _container(container),
      _state(container.read(auctionFormProvider)),
      _controllers(new AuctionFormControllers(this)),
      _finalLabel(finalLabel) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _indicator = new ZuvaFormStepIndicator({tr("Item"), tr("Terms"), tr("Review")},
                                           _state.currentStep, [this](int step) {
                                               // Only steps already passed can be reached from
                                               // here: on step 2 a tap on 0 or 1 moves, a tap on 2
                                               // does nothing. Going forward is left to Continue,
                                               // which validates.
                                               if (step < _state.currentStep) form().setStep(step);
                                           });
    _indicator->setObjectName(QStringLiteral("auctionStepIndicator"));
    column->addWidget(_indicator);
    column->addWidget(new ZuvaHairline);

    AuctionFormActions actions{
        .imagesChanged = [this](const QList<ZuvaImageRef>& refs) { setImagesFromRefs(refs); },
        .conditionChosen =
            [this](const QString& condition) { form().updateField({.condition = condition}); },
        .pickCategory = [this] { pickCategory(); },
        .startingPriceChanged =
            [this](std::optional<qint64> rupees) {
                // The whole-rupee value is kept in the controllers as well, because
                // committedChanges reads the amounts from there and would otherwise overwrite the
                // state with an old one. No amount is stored as 0.
                _controllers->startingPriceValue = rupees;
                form().updateField({.startingPrice = rupeesOf(rupees).value_or(0)});
            },
        .buyNowChanged =
            [this](std::optional<qint64> rupees) {
                _controllers->buyNowValue = rupees;
                // An empty amount goes through the clear flag, since a change set without a
                // buyNowPrice carries nothing that says the old price must go.
                if (rupees)
                    form().updateField({.buyNowPrice = double(*rupees)});
                else
                    form().updateField({.clearBuyNowPrice = true});
            },
        .incrementChosen = [this](double rupees) { form().updateField({.minIncrement = rupees}); },
        .durationChosen = [this](int days) { form().updateField({.durationHours = days * 24}); },
        .directContactToggled =
            [this](bool allow) { form().updateField({.directContact = allow}); },
        .autoRelistToggled = [this](bool relist) { form().updateField({.autoRelist = relist}); },
        .relistLimitChosen = [this](int limit) { form().updateField({.maxRelists = limit}); },
        .startChosen =
            [this](const QDateTime& start) { form().updateField({.scheduledStart = start}); },
        .startCleared = [this] { form().updateField({.clearScheduledStart = true}); },
        .jumpToStep = [this](int step) { form().setStep(step); },
    };
    auto* padded = new QWidget;
    auto* inset = new QVBoxLayout(padded);
    inset->setContentsMargins(st::formStepPadding);
    // The view shares the page's controllers, so what is typed in its fields is what
    // committedChanges reads later.
    _view = new AuctionFormStepView(_state, _controllers, std::move(actions));
    inset->addWidget(_view);
    column->addWidget(padded, 1);

    _bar = new ZuvaFormStepBar(
        {.current = _state.currentStep, .count = st::formStepCount, .finalLabel = finalLabel},
        [this] { handleBack(); }, [this] { handleContinue(); });
    _bar->setObjectName(QStringLiteral("auctionStepBar"));
    _scaffold = new ZuvaFormScaffold(title, subtitle, body, _bar, QMargins());
    // The steps differ in length: the bar floats, so the column keeps one width
    // whether a step scrolls or not and the step header stays put.
    floatVerticalScrollBar(_scaffold->scrollArea());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_scaffold);

    // The watch comes last because apply uses the indicator, the view, the bar and the scaffold,
    // which must exist by then.
    _watch = container.watch(auctionFormProvider,
                             [this](const AuctionFormState& state) { apply(state); });
}

AuctionFormNotifier& AuctionFormScreen::form() const {
    return _container.notifier(auctionFormProvider);
}

void AuctionFormScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A page can be shown more than once. A second prepare would load the form again over the
    // user's input and connect the text signals twice.
    if (_started) return;
    _started = true;
    // The first frame shows what the form held; the timer dies with the
    // page, so a page closed before then prepares nothing.
    QTimer::singleShot(0, this, [this] { prepare(); });
}

AuctionFormMessages AuctionFormScreen::holding(const AuctionFormState& state) {
    // Steps 0 and 1 report their own messages. On step 2 those of step 1 are put in front, so the
    // terms are told before anything the review step lacks.
    AuctionFormMessages messages = state.checkStep(state.currentStep);
    // The last step sends the terms too: never an amount their own step refuses.
    if (state.currentStep == st::formStepCount - 1) messages = state.checkStep(1) + messages;
    return messages;
}

bool AuctionFormScreen::canContinue(const AuctionFormState& state) const {
    return holding(state).isEmpty();
}

void AuctionFormScreen::apply(const AuctionFormState& state) {
    // Compared before the copy is replaced, or the step would never look changed.
    const bool newStep = state.currentStep != _state.currentStep;
    // The copy is renewed before refreshBar, which reads _state and not the argument.
    _state = state;
    _indicator->setCurrent(state.currentStep);
    _view->setState(state);
    refreshBar();
    // Only a change of step scrolls. State changes within a step, such as live typed text, leave
    // the user's position alone.
    if (newStep) _scaffold->scrollToTop();
}

void AuctionFormScreen::refreshBar() {
    // Whether the bar is open and why it is shut are asked separately: canContinue is virtual,
    // while the reason lists what the state from checkedState still lacks. On the edit page that
    // state includes the typed text, so the reason follows the typing.
    const bool open = canContinue(_state);
    _bar->setState(
        {.current = _state.currentStep,
         .count = st::formStepCount,
         .canContinue = open,
         .finalLabel = _finalLabel,
         .busy = _state.isSubmitting,
         .blockedReason = open ? QString() : missingText(holding(checkedState(_state)))});
}

void AuctionFormScreen::setImagesFromRefs(const QList<ZuvaImageRef>& refs) {
    // The picker hands over one mixed list, while the form keeps stored images and new files
    // apart, so the list is split first and both halves are moved in together.
    ZuvaImageRefsSplit split = splitImageRefs(refs);
    form().setImages(std::move(split.stored), std::move(split.files));
}

void AuctionFormScreen::pickCategory() {
    // The sheet's callback can come after the page has closed, so it holds a guarded pointer and
    // does nothing once the page is gone.
    const QPointer<AuctionFormScreen> self(this);
    const QString current = _state.category;
    CategoryPickerSheet::show(
        _container.read(marketCategoriesProvider), this,
        [self](std::optional<QString> label) {
            // "All Categories" stores empty text, which the Item step refuses.
            if (self) self->form().updateField({.category = label.value_or(QString())});
        },
        current.isEmpty() ? std::nullopt : std::optional(current));
}

void AuctionFormScreen::handleBack() {
    // On step 0 there is nothing to go back to and the call has no effect. Going back neither
    // validates nor commits what was typed.
    if (_state.currentStep > 0) form().setStep(_state.currentStep - 1);
}

void AuctionFormScreen::commitControllers() {
    form().updateField(committedChanges());
}

AuctionFormState::Changes AuctionFormScreen::committedChanges() const {
    // Reads the controllers without touching the form, so the edit page can test typed input
    // before it is committed. A title of "  Lamp " gives "Lamp", an empty starting price gives 0,
    // and an empty Buy Now amount sets the clear flag.
    return {
        .name = _controllers->titleText->text().trimmed(),
        .description = _controllers->descriptionText->text().trimmed(),
        .location = _controllers->locationText->text().trimmed(),
        .startingPrice = rupeesOf(_controllers->startingPriceValue).value_or(0),
        .buyNowPrice = rupeesOf(_controllers->buyNowValue),
        .clearBuyNowPrice = !_controllers->buyNowValue,
        .whatsappNumber = _controllers->whatsappText->text().trimmed(),
    };
}

void AuctionFormScreen::toast(const QString& text) {
    if (OverlayHost* host = OverlayHost::of(this))
        (void)host->showSnackBar({.message = text, .duration = st::snackDuration});
}

void AuctionFormScreen::runSubmission(std::optional<QString> auctionId, const QString& done,
                                      const QString& fallback, const QVariant& result) {
    // Starts the coroutine without waiting for it; a failure that escapes it ends up in the log.
    // The coroutine takes its arguments by value, as the caller's references may be gone when it
    // resumes.
    FutureExtensions::logIgnored(submitAndClose(std::move(auctionId), done, fallback, result),
                                 QStringLiteral("Auction submission"), logger());
}

QCoro::Task<> AuctionFormScreen::submitAndClose(std::optional<QString> auctionId, QString done,
                                                QString fallback, QVariant result) {
    const QPointer<AuctionFormScreen> self(this);
    // Committed once more so that the submission sends what the fields hold now.
    commitControllers();
    const bool stored = co_await form().submit(std::move(auctionId));
    // The page may have been closed during the wait, and from here on its members are used.
    if (!self) co_return;
    if (!stored) {
        // The error is read from the provider itself, not from the page's copy; the fallback
        // speaks when the state has none.
        toast(_container.read(auctionFormProvider).error.value_or(fallback));
        co_return;
    }
    // The market reload runs on its own, so closing the page does not wait for it.
    FutureExtensions::logIgnored(_container.notifier(marketProvider).refresh(),
                                 QStringLiteral("Market refresh"), logger());
    toast(done);
    // Pops only while this page is the current one. Otherwise the pop would close whichever page
    // lies on top of it.
    if (Navigator* navigator = Navigator::of(this); navigator && navigator->currentPage() == this)
        navigator->pop(result);
}

NewAuctionScreen::NewAuctionScreen(ProviderContainer& container, QWidget* parent)
    : AuctionFormScreen(container, tr("New auction"), QString(), tr("Publish"), parent) {
    setObjectName(QStringLiteral("NewAuctionScreen"));
    // Called here and not in the base constructor, where virtual calls such as canContinue would
    // not reach the derived class. It also gives the bar its open or shut state, which the base
    // constructor leaves out.
    apply(formState());
}

void NewAuctionScreen::prepare() {
    form().reset();
    // The controllers are filled from the page's copy of the state, so the reset has to reach
    // apply before this line. Binding comes last, so filling the fields is not sent back as
    // typing.
    controllers()->syncFromState(formState());
    bindLiveSync();
}

void NewAuctionScreen::bindLiveSync() {
    // Untrimmed, as typed; each call also empties the validation messages.
    const auto bind = [this](TextEditingController* controller, auto field) {
        connect(controller, &TextEditingController::changed, this, [this, controller, field] {
            AuctionFormState::Changes changes;
            changes.*field = controller->text();
            form().updateField(std::move(changes));
        });
    };
    bind(controllers()->titleText, &AuctionFormState::Changes::name);
    bind(controllers()->descriptionText, &AuctionFormState::Changes::description);
    bind(controllers()->locationText, &AuctionFormState::Changes::location);
    bind(controllers()->whatsappText, &AuctionFormState::Changes::whatsappNumber);
}

void NewAuctionScreen::handleContinue() {
    // Committed first, so that validation judges the trimmed texts and the current amounts. A
    // refused step stays where it is; a valid one moves 0 to 1 and 1 to 2, and step 2 publishes.
    commitControllers();
    const int step = formState().currentStep;
    if (!form().validateStep(step)) return;
    if (step == st::formStepCount - 1)
        runSubmission(std::nullopt, tr("Auction published"), tr("Could not publish"), true);
    else
        form().setStep(step + 1);
}

EditAuctionScreen::EditAuctionScreen(ProviderContainer& container, AuctionPublicView auction,
                                     QWidget* parent)
    : AuctionFormScreen(container, tr("Edit auction"), auction.name, tr("Save"), parent),
      _auction(std::move(auction)) {
    setObjectName(QStringLiteral("EditAuctionScreen"));
    apply(formState());
}

void EditAuctionScreen::prepare() {
    form().loadFromExisting(_auction);
    controllers()->syncFromState(formState());
    // Typing does not change the state here, so apply is not called for it. These connections
    // renew the bar instead, and without them a shut bar would not notice the corrected text.
    for (TextEditingController* text : {controllers()->titleText, controllers()->descriptionText,
                                        controllers()->locationText, controllers()->whatsappText})
        connect(text, &TextEditingController::changed, this, [this] { refreshBar(); });
}

bool EditAuctionScreen::canContinue(const AuctionFormState& state) const {
    // The submission checks all three steps itself; Save waits only for the
    // terms, whose amounts it would send.
    if (state.currentStep == st::formStepCount - 1) return checkedState(state).isStepValid(1);
    // A state that passes is enough to open the bar even if the typed text would not:
    // handleContinue commits and validates again before it moves on.
    if (AuctionFormScreen::canContinue(state)) return true;
    return checkedState(state).isStepValid(state.currentStep);
}

AuctionFormState EditAuctionScreen::checkedState(const AuctionFormState& state) const {
    // A copy with the typed values laid over it; the shared form stays as it was.
    return state.copyWith(committedChanges());
}

void EditAuctionScreen::handleContinue() {
    commitControllers();
    const int step = formState().currentStep;
    // The submission checks all three steps itself.
    if (step == st::formStepCount - 1)
        runSubmission(_auction.id, tr("Changes saved"), tr("Could not save"), QVariant());
    else if (form().validateStep(step))
        form().setStep(step + 1);
}

}  // namespace vornex
