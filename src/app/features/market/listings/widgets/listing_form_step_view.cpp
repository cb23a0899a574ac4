#include "features/market/listings/widgets/listing_form_step_view.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/number_format.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_decoration.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_form.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_numeric.h"
#include "core/widgets/zuva/zuva_panel.h"
#include "core/widgets/zuva/zuva_text.h"
#include "core/widgets/zuva/zuva_value_fields.h"
#include "features/market/widgets/market_form_parts.h"

namespace vornex {
namespace {

// Metrics of the step views, logical pixels.
constexpr int chipGap = 8;
constexpr int chipHeight = 40;
constexpr qreal chipRadius = 10;
constexpr auto chipAnimation = std::chrono::milliseconds(140);
constexpr int descriptionMinLines = 4;
constexpr int descriptionMaxLines = 8;
constexpr int stepperButton = 36;
constexpr double stepperIcon = 18;
constexpr QMargins stepperPadding{6, 6, 6, 6};
constexpr int reviewBlockGap = 12;
constexpr int rupeeGap = 4;

// One listing-type chip: filled with voltage while selected, outlined
// otherwise; the change animates.
class TypeChip : public ZuvaInkWell {
public:
    TypeChip(const QString& label, std::function<void()> onTap)
        : _label(label), _fill(new ZuvaTween(this, chipAnimation, 0, ZuvaCurves::easeInOut())) {
        setOnTap(std::move(onTap));
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // Equal shares of the row, whatever the labels' widths.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(chipHeight);
    }

    void setSelected(bool selected, bool animate) {
        setProperty("selected", selected);
        if (animate)
            _fill->animateTo(selected ? 1.0 : 0.0);
        else
            _fill->jumpTo(selected ? 1.0 : 0.0);
    }
    bool isSelected() const { return property("selected").toBool(); }
    ZuvaTween* fill() const { return _fill; }

    QSize sizeHint() const override { return {96, chipHeight}; }
    QSize minimumSizeHint() const override { return {chipHeight, chipHeight}; }

protected:
    void paintEvent(QPaintEvent*) override {
        const ZuvaTokens& t = zuva(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double f = std::clamp(_fill->value(), 0.0, 1.0);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const ZuvaDecoration off{t.voltage.withOpacity(0), t.lineStrong, 1, {}};
        const ZuvaDecoration on{t.voltage, t.voltage, 1,
                                std::vector<BoxShadow>(t.glowActive.begin(), t.glowActive.end())};
        const ZuvaDecoration look = ZuvaDecoration::lerp(off, on, f);
        look.paintBox(painter, box, chipRadius);
        paintInk(painter, box, chipRadius);
        look.paintBorder(painter, box, chipRadius);
        paintFocusRing(painter, box, chipRadius, f > 0.5 ? t.voltage : t.paper);
        const ZuvaTextStyle text =
            zuvaText(this).label.withColor(Argb::lerp(t.ink, t.voltageInk, f));
        drawText(painter, box, _label, text, Qt::AlignCenter, 1);
    }

private:
    QString _label;
    ZuvaTween* _fill;
};

// "Sell", "Buy" and "Exchange" in a row of equal chips.
class TypeChips : public QWidget {
public:
    explicit TypeChips(const std::function<void(bool, bool)>& onChosen) {
        setObjectName(QStringLiteral("listingTypeChips"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(chipGap);
        const auto chip = [&](const char* name, const QString& label, bool isSell,
                              bool isExchange) {
            auto* c = formNamed(new TypeChip(label,
                                             [onChosen, isSell, isExchange] {
                                                 if (onChosen) onChosen(isSell, isExchange);
                                             }),
                                name);
            row->addWidget(c, 1);
            return c;
        };
        _sell = chip("listingTypeSell", tr("Sell"), true, false);
        _buy = chip("listingTypeBuy", tr("Buy"), false, false);
        _exchange = chip("listingTypeExchange", tr("Exchange"), true, true);
    }

    void apply(const ListingFormState& s) {
        const bool animate = _applied;
        _sell->setSelected(s.isSell && !s.isExchange, animate);
        _buy->setSelected(!s.isSell && !s.isExchange, animate);
        _exchange->setSelected(s.isExchange, animate);
        _applied = true;
    }

private:
    TypeChip* _sell;
    TypeChip* _buy;
    TypeChip* _exchange;
    bool _applied = false;
};

// The quantity between a minus and a plus button; minus stops at 1.
class QuantityStepper : public QFrame {
public:
    explicit QuantityStepper(const std::function<void(int)>& onChanged) : _onChanged(onChanged) {
        setObjectName(QStringLiteral("listingQuantityStepper"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(stepperPadding);
        _minus = formNamed(new ZuvaIconButton(
                               ZuvaIcons::minus, [this] { report(_value - 1); }, stepperButton,
                               stepperIcon, ZuvaIconTone::mute, tr("Less")),
                           "listingQuantityMinus");
        _figure = formNamed(new ZuvaNumeric(QString(), ZuvaNumSize::lg), "listingQuantityValue");
        _plus = formNamed(new ZuvaIconButton(
                              ZuvaIcons::plus, [this] { report(_value + 1); }, stepperButton,
                              stepperIcon, ZuvaIconTone::mute, tr("More")),
                          "listingQuantityPlus");
        row->addWidget(_minus);
        row->addStretch(1);
        row->addWidget(_figure);
        row->addStretch(1);
        row->addWidget(_plus);
    }

    void setValue(int value) {
        _value = value;
        _figure->setText(QString::number(value));
        _minus->setEnabled(value >= 2);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        ZuvaPanel::inactiveLook(zuva(this)).paint(painter, box, ZuvaPanel::radius);
    }

private:
    void report(int value) {
        if (_onChanged) _onChanged(value);
    }

    std::function<void(int)> _onChanged;
    int _value = 1;
    ZuvaIconButton* _minus;
    ZuvaNumeric* _figure;
    ZuvaIconButton* _plus;
};

// A step's summary with an optional price row: a muted "₹" and the amount.
class ReviewBlock : public FormReviewBlock {
public:
    ReviewBlock(const QString& title, std::function<void()> onTap)
        : ReviewBlock(title, std::move(onTap), new QWidget) {}

    void apply(const QStringList& lines, std::optional<qint64> price) {
        _priceRow->setVisible(price.has_value());
        if (price) _amount->setText(numbers::typedFigure(*price));
        setLines(lines);
    }

private:
    ReviewBlock(const QString& title, std::function<void()> onTap, QWidget* priceRow)
        : FormReviewBlock(title, std::move(onTap), priceRow), _priceRow(priceRow) {
        auto* row = new QHBoxLayout(priceRow);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(rupeeGap);
        auto* rupee =
            formNamed(new ZuvaNumeric(QStringLiteral("₹"), ZuvaNumSize::lg), "reviewRupee");
        rupee->setColor(&ZuvaTokens::inkMute);
        _amount = formNamed(new ZuvaNumeric(QString(), ZuvaNumSize::lg), "reviewPrice");
        row->addWidget(rupee);
        row->addWidget(_amount);
        row->addStretch(1);
    }

    QWidget* _priceRow;
    ZuvaNumeric* _amount;
};

// A step whose sections are named for the tests and the gallery.
class StepBase : public FormStep<ListingFormState> {
protected:
    using FormStep::FormStep;
    void section(const char* name, const QString& title, const QString& description,
                 const std::vector<QWidget*>& children, int spacing = 16) {
        formNamed(addSection(title, description, children, spacing), name);
    }
};

class StepBasics : public StepBase {
public:
    StepBasics(ListingFormControllers* c, const ListingFormCallbacks& callbacks, QWidget* parent)
        : StepBase(parent) {
        setObjectName(QStringLiteral("listingStepBasics"));
        _chips = new TypeChips(callbacks.typeChosen);
        section("listingTypeSection", tr("Listing type"), QString(), {_chips});

        _photos = formPhotoGrid("listingPhotos", callbacks.photosChanged);
        section("listingPhotosSection", tr("Photos"), tr("Up to 10. First photo is the cover."),
                {_photos});

        _title =
            namedFormField("listingTitleField", tr("Title"),
                           new ZuvaInput(c->titleText, {.hint = tr("e.g. Holybro Kakute H7 Mini"),
                                                        .density = ZuvaInputDensity::comfortable}),
                           {.required = true});
        _description = namedFormField(
            "listingDescriptionField", tr("Description"),
            new ZuvaInput(c->descriptionText, {.hint = tr("Condition, defects, what's included…"),
                                               .keyboardType = ZuvaKeyboardType::multiline,
                                               .maxLines = descriptionMaxLines,
                                               .minLines = descriptionMinLines,
                                               .density = ZuvaInputDensity::comfortable}),
            {.required = true});
        _category = formNamed(new FormPickerTile(tr("Select category"), callbacks.pickCategory),
                              "listingCategoryTile");
        _categoryField =
            namedFormField("listingCategoryField", tr("Category"), _category, {.required = true});
        _condition = conditionDropdown("listingCondition", callbacks.conditionChosen);
        section("listingDetailsSection", tr("Details"), QString(),
                {_title, _description, _categoryField,
                 namedFormField("listingConditionField", tr("Condition"), _condition)});
        finish();
    }

    void apply(const ListingFormState& s) override {
        _chips->apply(s);
        // Stored photos first, then the files picked since.
        QList<ZuvaImageRef> refs;
        for (const QString& url : s.existingImageUrls) refs << ZuvaImageRef::remote(QUrl(url));
        for (const QString& file : s.imageFiles) refs << ZuvaImageRef::local(file);
        if (refs != _photos->images()) _photos->setImages(refs);
        _title->setError(s.messageFor(QStringLiteral("name")));
        _description->setError(s.messageFor(QStringLiteral("description")));
        _category->setValue(s.category);
        _categoryField->setError(s.messageFor(QStringLiteral("category")));
        _condition->setValue(s.condition);
    }

private:
    TypeChips* _chips;
    ZuvaImageGridField* _photos;
    ZuvaFormField* _title;
    ZuvaFormField* _description;
    FormPickerTile* _category;
    ZuvaFormField* _categoryField;
    ZuvaDropdownField* _condition;
};

class StepPricing : public StepBase {
public:
    StepPricing(const ListingFormState& s, ListingFormControllers* c,
                const ListingFormCallbacks& callbacks, QWidget* parent)
        : StepBase(parent) {
        setObjectName(QStringLiteral("listingStepPricing"));
        _price = namedFormField(
            "listingPriceField", tr("Price"),
            formNamed(new ZuvaCurrencyField(c->priceText, {.hint = QStringLiteral("0"),
                                                           .onChanged = callbacks.priceChanged,
                                                           .size = ZuvaCurrencySize::lg}),
                      "listingPrice"),
            {.required = true});
        _stepper = new QuantityStepper(callbacks.quantityChanged);
        _quantity =
            namedFormField("listingQuantityField", tr("Quantity"), _stepper, {.required = true});
        section("listingPricingSection", tr("Pricing"),
                s.isSell ? tr("Set your asking price.") : tr("Set the budget you can offer."),
                {_price, _quantity});
        section(
            "listingShippingSection", tr("Shipping"),
            tr("Free-form. e.g. \"Free shipping\" or \"Buyer pays courier\"."),
            {namedFormField("listingShippingField", tr("Shipping notes"),
                            new ZuvaInput(c->shippingText,
                                          {.hint = tr("Free shipping / Buyer pays / Pickup only"),
                                           .density = ZuvaInputDensity::comfortable}),
                            {.optional = true})});
        finish();
    }

    void apply(const ListingFormState& s) override {
        // Past the bound says so as it is typed: Continue stays shut meanwhile.
        _price->setError(
            priceBoundMessage(s.price).value_or(s.messageFor(QStringLiteral("price"))));
        _stepper->setValue(s.quantity);
        _quantity->setError(s.messageFor(QStringLiteral("quantity")));
    }

private:
    ZuvaFormField* _price;
    QuantityStepper* _stepper;
    ZuvaFormField* _quantity;
};

class StepReview : public StepBase {
public:
    StepReview(const ListingFormState& s, ListingFormControllers* c,
               const ListingFormCallbacks& callbacks, QWidget* parent)
        : StepBase(parent) {
        setObjectName(QStringLiteral("listingStepReview"));
        _whatsapp = namedFormField("listingWhatsappField", tr("WhatsApp number"),
                                   whatsappInput(c->whatsappText),
                                   {.required = true, .keepsSupportRoom = true});
        _location = namedFormField(
            "listingLocationField", tr("Location"),
            new ZuvaInput(c->locationText,
                          {.hint = tr("City"), .density = ZuvaInputDensity::comfortable}),
            {.required = true});
        _directContact = formNamed(
            new ZuvaToggleField(tr("Allow direct contact"),
                                tr("Buyers can message you outside Pactora."), s.allowDirectContact,
                                [onToggled = callbacks.directContactToggled](bool on) {
                                    if (onToggled) onToggled(on);
                                }),
            "listingDirectContact");
        section("listingContactSection", tr("Contact"), QString(),
                {_whatsapp, _location, _directContact});

        const auto jump = [onJump = callbacks.jumpToStep](int step) {
            return [onJump, step] {
                if (onJump) onJump(step);
            };
        };
        _basics = formNamed(new ReviewBlock(tr("Photos & basics"), jump(0)), "listingReviewBasics");
        _pricing = formNamed(new ReviewBlock(tr("Pricing"), jump(1)), "listingReviewPricing");
        section("listingReviewSection", tr("Review"), tr("Tap any block to jump back and edit."),
                {_basics, _pricing}, reviewBlockGap);
        finish();
    }

    void apply(const ListingFormState& s) override {
        _whatsapp->setHelp(s.whatsappNumber.isEmpty()
                               ? tr("Buyers will reach you here when negotiating.")
                               : QString());
        _whatsapp->setError(s.messageFor(QStringLiteral("whatsappNumber")));
        _location->setError(s.messageFor(QStringLiteral("location")));
        _directContact->setValue(s.allowDirectContact);

        QStringList basics;
        if (!s.name.isEmpty()) basics << s.name;
        if (!s.category.isEmpty()) basics << s.category + QStringLiteral(" · ") + s.condition;
        basics << QString::number(s.imageFiles.size() + s.existingImageUrls.size()) + tr(" photos");
        _basics->apply(basics, std::nullopt);

        QStringList pricing{tr("Quantity: ") + QString::number(s.quantity)};
        if (!s.shipping.isEmpty()) pricing << s.shipping;
        _pricing->apply(pricing, wholeNumber(s.price));
    }

private:
    ZuvaFormField* _whatsapp;
    ZuvaFormField* _location;
    ZuvaToggleField* _directContact;
    ReviewBlock* _basics;
    ReviewBlock* _pricing;
};

}  // namespace

ListingFormControllers::ListingFormControllers(QObject* parent)
    : QObject(parent),
      titleText(new TextEditingController({}, this)),
      descriptionText(new TextEditingController({}, this)),
      locationText(new TextEditingController({}, this)),
      shippingText(new TextEditingController({}, this)),
      whatsappText(new TextEditingController({}, this)),
      priceText(new TextEditingController({}, this)) {}

void ListingFormControllers::syncFromState(const ListingFormState& state) {
    const auto sync = [](TextEditingController* controller, const QString& text) {
        if (controller->text() != text) controller->setText(text);
    };
    sync(titleText, state.name);
    sync(descriptionText, state.description);
    sync(locationText, state.location);
    sync(shippingText, state.shipping);
    sync(whatsappText, state.whatsappNumber);
    priceValue = wholeNumber(state.price);
    sync(priceText, priceValue ? numbers::typedFigure(*priceValue) : QString());
}

ListingFormStepView::ListingFormStepView(ListingFormState state,
                                         ListingFormControllers* controllers,
                                         ListingFormCallbacks callbacks, QWidget* parent)
    : QWidget(parent),
      _state(std::move(state)),
      _controllers(controllers),
      _callbacks(std::move(callbacks)) {
    setObjectName(QStringLiteral("listingFormStepView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    showStep();
}

void ListingFormStepView::setState(const ListingFormState& state) {
    _state = state;
    showStep();
}

void ListingFormStepView::showStep() {
    showFormStep<ListingFormState>(this, _step, _shownStep, _state, [this](int step) -> StepBase* {
        switch (step) {
            case 0:
                return new StepBasics(_controllers, _callbacks, this);
            case 1:
                return new StepPricing(_state, _controllers, _callbacks, this);
            case 2:
                return new StepReview(_state, _controllers, _callbacks, this);
            default:
                return nullptr;
        }
    });
}

}  // namespace vornex
