#include "features/market/listings/screens/listing_form_screens.h"

#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_floating_scroll_bar.h"
#include "core/widgets/zuva/zuva_form.h"
#include "core/widgets/zuva/zuva_hairline.h"
#include "features/market/listings/widgets/listing_form_step_view.h"
#include "features/market/providers/market_provider.h"
#include "features/market/widgets/category_picker_sheet.h"
#include "platform/state/provider_container.h"

namespace vornex {
namespace {

constexpr int stepCount = 3;
constexpr QMargins stepPadding{16, 20, 16, 20};
constexpr auto toastDuration = std::chrono::milliseconds(4000);

const LoggerService& logger() {
    static const LoggerService instance;
    return instance;
}

}  // namespace

ListingFormScreen::ListingFormScreen(ProviderContainer& container, const QString& title,
                                     const QString& subtitle, const QString& finalLabel,
                                     QWidget* parent)
    : QWidget(parent),
      _container(container),
      _state(container.read(listingFormProvider)),
      _controllers(new ListingFormControllers(this)),
      _finalLabel(finalLabel) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _indicator = new ZuvaFormStepIndicator({tr("Photos"), tr("Pricing"), tr("Review")},
                                           _state.currentStep, [this](int step) {
                                               if (step < _state.currentStep) form().setStep(step);
                                           });
    _indicator->setObjectName(QStringLiteral("listingStepIndicator"));
    column->addWidget(_indicator);
    column->addWidget(new ZuvaHairline);

    ListingFormCallbacks callbacks{
        .typeChosen =
            [this](bool isSell, bool isExchange) {
                form().setField(QStringLiteral("isSell"), isSell);
                form().setField(QStringLiteral("isExchange"), isExchange);
            },
        .photosChanged = [this](const QList<ZuvaImageRef>& refs) { setImagesFromRefs(refs); },
        .conditionChosen =
            [this](const QString& condition) {
                form().setField(QStringLiteral("condition"), condition);
            },
        .directContactToggled =
            [this](bool allow) { form().setField(QStringLiteral("allowDirectContact"), allow); },
        .quantityChanged =
            [this](int quantity) { form().setField(QStringLiteral("quantity"), quantity); },
        .priceChanged =
            [this](std::optional<qint64> rupees) {
                _controllers->priceValue = rupees;
                form().setField(QStringLiteral("price"),
                                rupees ? QString::number(*rupees) : QString());
            },
        .pickCategory = [this] { pickCategory(); },
        .jumpToStep = [this](int step) { form().setStep(step); },
    };
    auto* padded = new QWidget;
    auto* inset = new QVBoxLayout(padded);
    inset->setContentsMargins(stepPadding);
    _view = new ListingFormStepView(_state, _controllers, std::move(callbacks));
    inset->addWidget(_view);
    column->addWidget(padded, 1);

    _bar = new ZuvaFormStepBar(
        {.current = _state.currentStep, .count = stepCount, .finalLabel = finalLabel},
        [this] { handleBack(); }, [this] { handleContinue(); });
    _bar->setObjectName(QStringLiteral("listingStepBar"));
    _scaffold = new ZuvaFormScaffold(title, subtitle, body, _bar, QMargins());
    // The steps differ in length: the bar floats, so the column keeps one width
    // whether a step scrolls or not and the step header stays put.
    floatVerticalScrollBar(_scaffold->scrollArea());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_scaffold);

    _watch = container.watch(listingFormProvider,
                             [this](const ListingFormState& state) { apply(state); });
}

QString ListingFormScreen::title() const {
    return static_cast<ZuvaEyebrow*>(_scaffold->titleView())->text();
}

ListingFormNotifier& ListingFormScreen::form() const {
    return _container.notifier(listingFormProvider);
}

void ListingFormScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (_started) return;
    _started = true;
    // The timer dies with the page: a page closed before then prepares nothing.
    QTimer::singleShot(0, this, [this] { prepare(); });
}

bool ListingFormScreen::canContinue(const ListingFormState& state) const {
    // The last step sends the price too: never one its own step refuses.
    const bool last = state.currentStep == stepCount - 1;
    return state.isStepValid(state.currentStep) && (!last || state.isStepValid(1));
}

void ListingFormScreen::apply(const ListingFormState& state) {
    const bool newStep = state.currentStep != _state.currentStep;
    _state = state;
    static_cast<ZuvaEyebrow*>(_scaffold->titleView())->setText(titleFor(state));
    _indicator->setCurrent(state.currentStep);
    _view->setState(state);
    _bar->setState({.current = state.currentStep,
                    .count = stepCount,
                    .canContinue = canContinue(state),
                    .finalLabel = _finalLabel,
                    .busy = state.isSubmitting});
    if (newStep) _scaffold->scrollToTop();
}

void ListingFormScreen::setImagesFromRefs(const QList<ZuvaImageRef>& refs) {
    ZuvaImageRefsSplit split = splitImageRefs(refs);
    form().setImages(std::move(split.stored), std::move(split.files));
}

void ListingFormScreen::pickCategory() {
    const QPointer<ListingFormScreen> self(this);
    const QString current = _state.category;
    CategoryPickerSheet::show(
        _container.read(marketCategoriesProvider), this,
        [self](std::optional<QString> label) {
            if (self) self->form().setField(QStringLiteral("category"), label.value_or(QString()));
        },
        current.isEmpty() ? std::nullopt : std::optional(current));
}

void ListingFormScreen::handleBack() {
    if (_state.currentStep > 0) form().setStep(_state.currentStep - 1);
}

void ListingFormScreen::commitControllers() {
    ListingFormNotifier& f = form();
    f.setField(QStringLiteral("name"), _controllers->titleText->text().trimmed());
    f.setField(QStringLiteral("description"), _controllers->descriptionText->text().trimmed());
    f.setField(QStringLiteral("location"), _controllers->locationText->text().trimmed());
    f.setField(QStringLiteral("shipping"), _controllers->shippingText->text().trimmed());
    f.setField(QStringLiteral("whatsappNumber"), _controllers->whatsappText->text().trimmed());
    f.setField(QStringLiteral("price"),
               _controllers->priceValue ? QString::number(*_controllers->priceValue) : QString());
}

void ListingFormScreen::toast(const QString& text) {
    if (OverlayHost* host = OverlayHost::of(this))
        (void)host->showSnackBar({.message = text, .duration = toastDuration});
}

void ListingFormScreen::runSubmission(std::optional<QString> listingId, const QString& done,
                                      const QString& fallback) {
    FutureExtensions::logIgnored(submitAndClose(std::move(listingId), done, fallback),
                                 QStringLiteral("Listing submission"), logger());
}

QCoro::Task<> ListingFormScreen::submitAndClose(std::optional<QString> listingId, QString done,
                                                QString fallback) {
    const QPointer<ListingFormScreen> self(this);
    commitControllers();
    const bool stored = co_await form().submit(std::move(listingId));
    if (!self) co_return;
    if (!stored) {
        toast(_container.read(listingFormProvider).error.value_or(fallback));
        co_return;
    }
    FutureExtensions::logIgnored(_container.notifier(marketProvider).refresh(),
                                 QStringLiteral("Market refresh"), logger());
    toast(done);
    if (Navigator* navigator = Navigator::of(this); navigator && navigator->currentPage() == this)
        navigator->pop();
}

NewListingScreen::NewListingScreen(ProviderContainer& container, bool isSell, bool isExchange,
                                   QWidget* parent)
    : ListingFormScreen(container, QString(), QString(), tr("Publish"), parent),
      _isSell(isSell),
      _isExchange(isExchange) {
    setObjectName(QStringLiteral("NewListingScreen"));
    apply(formState());
}

void NewListingScreen::prepare() {
    ListingFormNotifier& f = form();
    f.reset();
    f.setField(QStringLiteral("isSell"), _isSell);
    f.setField(QStringLiteral("isExchange"), _isExchange);
    controllers()->syncFromState(formState());
    bindLiveSync();
}

void NewListingScreen::bindLiveSync() {
    const auto bind = [this](TextEditingController* controller, const char* key) {
        connect(controller, &TextEditingController::changed, this,
                [this, controller, key = QString::fromLatin1(key)] {
                    form().setField(key, controller->text());
                });
    };
    bind(controllers()->titleText, "name");
    bind(controllers()->descriptionText, "description");
    bind(controllers()->locationText, "location");
    bind(controllers()->whatsappText, "whatsappNumber");
}

QString NewListingScreen::titleFor(const ListingFormState& state) const {
    if (state.isExchange) return tr("New exchange");
    return state.isSell ? tr("New listing") : tr("Buy request");
}

void NewListingScreen::handleContinue() {
    commitControllers();
    const int step = formState().currentStep;
    if (!form().validateStep(step)) return;
    if (step == stepCount - 1)
        runSubmission(std::nullopt, tr("Listing published"), tr("Could not publish"));
    else
        form().setStep(step + 1);
}

EditListingScreen::EditListingScreen(ProviderContainer& container, MarketListing listing,
                                     QWidget* parent)
    : ListingFormScreen(container, tr("Edit listing"), listing.name, tr("Save"), parent),
      _listing(std::move(listing)) {
    setObjectName(QStringLiteral("EditListingScreen"));
    apply(formState());
}

void EditListingScreen::prepare() {
    form().loadFromExisting(_listing);
    controllers()->syncFromState(formState());
}

QString EditListingScreen::titleFor(const ListingFormState&) const {
    return tr("Edit listing");
}

bool EditListingScreen::canContinue(const ListingFormState& state) const {
    if (state.currentStep == stepCount - 1) return state.isStepValid(1);
    return ListingFormScreen::canContinue(state);
}

void EditListingScreen::handleContinue() {
    commitControllers();
    const int step = formState().currentStep;
    // The submission checks all three steps itself.
    if (step == stepCount - 1)
        runSubmission(_listing.id, tr("Changes saved"), tr("Could not save"));
    else if (form().validateStep(step))
        form().setStep(step + 1);
}

}  // namespace vornex
