#include "features/market/auctions/widgets/auction_form_step_view.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/navigation/overlay_host.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/utils/number_format.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_decoration.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_form.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_numeric.h"
#include "core/widgets/zuva/zuva_panel.h"
#include "core/widgets/zuva/zuva_text.h"
#include "core/widgets/zuva/zuva_value_fields.h"
#include "features/market/auctions/widgets/auction_form_style.h"
#include "features/market/widgets/market_form_parts.h"

namespace vornex {
namespace {

namespace st = auction_form_style;

QString messageOf(const AuctionFormState& state, const char* key) {
    return auctionFormMessage(state.validationErrors, QString::fromLatin1(key)).value_or(QString());
}

// An amount past the bound says so as it is typed: Continue stays shut meanwhile.
QString amountMessageOf(const AuctionFormState& state, const char* key) {
    return state.boundMessage(QString::fromLatin1(key)).value_or(messageOf(state, key));
}

int durationDays(int hours) {
    return int(std::ceil(hours / 24.0));
}

// A tappable summary of one step: its title, an optional figure with its
// label, its lines and a chevron. Enter or Space on it taps too.
class ReviewBlock : public FormReviewBlock {
public:
    ReviewBlock(const QString& title, std::function<void()> onTap, const QString& figureLabel)
        : ReviewBlock(title, std::move(onTap), figureLabel, new QWidget) {}

    void apply(const QStringList& lines, std::optional<QString> figure) {
        _figure->parentWidget()->setVisible(figure.has_value());
        if (figure) _figure->setText(*figure);
        setLines(lines);
    }

private:
    ReviewBlock(const QString& title, std::function<void()> onTap, const QString& figureLabel,
                QWidget* figure)
        : FormReviewBlock(title, std::move(onTap), figure, st::reviewFigureGap) {
        auto* column = new QVBoxLayout(figure);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(st::reviewLineGap);
        _figureLabel = formNamed(new ZuvaEyebrow(figureLabel), "reviewFigureLabel");
        _figureLabel->setColor(&ZuvaTokens::inkMute);
        _figure = formNamed(new ZuvaNumeric(QString(), ZuvaNumSize::lg), "reviewFigure");
        column->addWidget(_figureLabel);
        column->addWidget(_figure);
    }

    ZuvaEyebrow* _figureLabel;
    ZuvaNumeric* _figure;
};

using StepBase = FormStep<AuctionFormState>;

class StepItem : public StepBase {
public:
    StepItem(AuctionFormControllers* c, const AuctionFormActions& actions, QWidget* parent)
        : StepBase(parent) {
        setObjectName(QStringLiteral("auctionStepItem"));
        _photos = formPhotoGrid("auctionPhotos", actions.imagesChanged);
        _photosMessage =
            formNamed(new ZuvaText(QString(), &ZuvaTextStyles::caption, &ZuvaTokens::magma),
                      "auctionPhotosMessage");
        // An auction needs a photo, as its title needs text.
        addSection(tr("Photos"), tr("Up to 10. First photo is the cover."),
                   {_photos, _photosMessage}, st::photoMessageGap)
            ->markRequired();

        _title = namedFormField(
            "auctionTitleField", tr("Title"),
            new ZuvaInput(c->titleText, {.hint = tr("e.g. Vintage Beta95X — single owner"),
                                         .density = ZuvaInputDensity::comfortable}),
            {.required = true});
        _description = namedFormField(
            "auctionDescriptionField", tr("Description"),
            new ZuvaInput(c->descriptionText, {.hint = tr("Tell bidders what makes this special."),
                                               .keyboardType = ZuvaKeyboardType::multiline,
                                               .maxLines = st::descriptionMaxLines,
                                               .minLines = st::descriptionMinLines,
                                               .density = ZuvaInputDensity::comfortable}),
            {.required = true});
        _category = formNamed(new FormPickerTile(tr("Select category"), actions.pickCategory),
                              "auctionCategoryTile");
        _categoryField =
            namedFormField("auctionCategoryField", tr("Category"), _category, {.required = true});
        _condition = conditionDropdown("auctionCondition", actions.conditionChosen);
        addSection(tr("Item details"), QString(),
                   {_title, _description, _categoryField,
                    namedFormField("auctionConditionField", tr("Condition"), _condition)});
        finish();
    }

    void apply(const AuctionFormState& s) override {
        // Stored photos first, then the files picked since.
        QList<ZuvaImageRef> refs;
        for (const QString& url : s.existingImageUrls) refs << ZuvaImageRef::remote(QUrl(url));
        for (const QString& file : s.images) refs << ZuvaImageRef::local(file);
        if (refs != _photos->images()) _photos->setImages(refs);
        const QString photosMessage = messageOf(s, "images");
        _photosMessage->setText(photosMessage);
        _photosMessage->setVisible(!photosMessage.isEmpty());
        _title->setError(messageOf(s, "name"));
        _description->setError(messageOf(s, "description"));
        _category->setValue(s.category);
        _categoryField->setError(messageOf(s, "category"));
        _condition->setValue(s.condition);
    }

private:
    ZuvaImageGridField* _photos;
    ZuvaText* _photosMessage;
    ZuvaFormField* _title;
    ZuvaFormField* _description;
    FormPickerTile* _category;
    ZuvaFormField* _categoryField;
    ZuvaDropdownField* _condition;
};

class StepTerms : public StepBase {
public:
    StepTerms(const AuctionFormState& s, AuctionFormControllers* c,
              const AuctionFormActions& actions, QWidget* parent)
        : StepBase(parent), _actions(actions) {
        setObjectName(QStringLiteral("auctionStepTerms"));
        _startingPrice = formNamed(
            new ZuvaCurrencyField(c->startingPriceText, {.hint = QStringLiteral("0"),
                                                         .onChanged = actions.startingPriceChanged,
                                                         .size = ZuvaCurrencySize::lg}),
            "auctionStartingPrice");
        _startingPriceField = namedFormField("auctionStartingPriceField", tr("Starting price"),
                                             _startingPrice, {.required = true});
        _buyNow =
            formNamed(new ZuvaCurrencyField(c->buyNowText, {.hint = QStringLiteral("—"),
                                                            .onChanged = actions.buyNowChanged,
                                                            .size = ZuvaCurrencySize::md}),
                      "auctionBuyNow");
        _buyNowField =
            namedFormField("auctionBuyNowField", tr("Buy Now price"), _buyNow, {.optional = true});
        addSection(tr("Pricing"), QString(), {_startingPriceField, _buyNowField});

        std::vector<ZuvaDropdownOption> increments;
        for (const double step : {10.0, 50.0, 100.0, 500.0, 1000.0})
            increments.push_back({step, numbers::groupedPrice(step)});
        _increment = formNamed(
            new ZuvaDropdownField(std::move(increments), QVariant(), tr("Pick increment"),
                                  [onChosen = actions.incrementChosen](const QVariant& value) {
                                      if (onChosen) onChosen(value.toDouble());
                                  }),
            "auctionIncrement");
        _duration =
            formNamed(new ZuvaDateDurationField(1,
                                                [onChosen = actions.durationChosen](int days) {
                                                    if (onChosen) onChosen(days);
                                                }),
                      "auctionDuration");
        _durationField =
            namedFormField("auctionDurationField", tr("Duration"), _duration, {.required = true});
        _autoRelist = formNamed(
            new ZuvaToggleField(tr("Auto-relist if no winner"),
                                tr("Relist automatically when the auction ends without a winner."),
                                s.autoRelist,
                                [onToggled = actions.autoRelistToggled](bool on) {
                                    if (onToggled) onToggled(on);
                                }),
            "auctionAutoRelist");
        _maxRelists = formNamed(
            new ZuvaDropdownField({{1, tr("1 time")}, {2, tr("2 times")}, {3, tr("3 times")}},
                                  QVariant(), tr("Pick limit"),
                                  [onChosen = actions.relistLimitChosen](const QVariant& value) {
                                      if (onChosen) onChosen(value.toInt());
                                  }),
            "auctionMaxRelists");
        _maxRelistsField = namedFormField("auctionMaxRelistsField", tr("Max relists"), _maxRelists);

        auto* schedule = new QWidget;
        auto* row = new QHBoxLayout(schedule);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(st::scheduleGap);
        _scheduleText =
            formNamed(new ZuvaText(QString(), &ZuvaTextStyles::body), "auctionScheduleText");
        row->addWidget(_scheduleText, 1);
        row->addWidget(formNamed(
            new ZuvaButton(
                tr("Pick"), [this] { pickStart(); }, ZuvaButtonVariant::ghost, ZuvaButtonSize::sm),
            "auctionSchedulePick"));
        _clearSchedule =
            formNamed(new ZuvaIconView(ZuvaIcons::close, st::clearIconSize, &ZuvaTokens::inkMute),
                      "auctionScheduleClear");
        _clearSchedule->setAccessibleName(tr("Clear"));
        _clearSchedule->setOnTap([onCleared = actions.startCleared] {
            if (onCleared) onCleared();
        });
        row->addWidget(_clearSchedule);
        _scheduleField = namedFormField("auctionScheduleField", tr("Scheduled start"), schedule,
                                        {.optional = true});
        addSection(tr("Auction settings"), QString(),
                   {namedFormField("auctionIncrementField", tr("Min bid increment"), _increment),
                    _durationField, _autoRelist, _maxRelistsField, _scheduleField});
        finish();
    }

    void apply(const AuctionFormState& s) override {
        _state = s;
        const bool locked = s.bidCount > 0;
        _startingPrice->setEnabled(!locked);
        if (locked && !_startingPrice->graphicsEffect()) {
            auto* faded = new QGraphicsOpacityEffect(_startingPrice);
            faded->setOpacity(st::lockedOpacity);
            _startingPrice->setGraphicsEffect(faded);
        } else if (!locked && _startingPrice->graphicsEffect()) {
            _startingPrice->setGraphicsEffect(nullptr);
        }
        _startingPriceField->setHelp(locked ? tr("Locked — bids already placed.")
                                            : tr("The lowest bid the auction will accept."));
        _startingPriceField->setError(amountMessageOf(s, "startingPrice"));
        _buyNowField->setHelp(s.buyNowPrice
                                  ? tr("Must be greater than starting price.")
                                  : tr("Optional. Lets buyers skip the auction at a fixed price."));
        _buyNowField->setError(amountMessageOf(s, "buyNowPrice"));

        _increment->setValue(s.minIncrement);
        _duration->setValue(durationDays(s.durationHours));
        _durationField->setError(messageOf(s, "durationHours"));
        _autoRelist->setValue(s.autoRelist);
        _maxRelistsField->setVisible(s.autoRelist);
        _maxRelists->setValue(int(std::clamp<qint64>(s.maxRelists, 1, 3)));
        _scheduleText->setText(s.scheduledStart
                                   ? AuctionFormStepView::formatSchedule(*s.scheduledStart)
                                   : tr("Starts immediately"));
        _clearSchedule->setVisible(s.scheduledStart.has_value());
        _scheduleField->setHelp(s.scheduledStart
                                    ? tr("Auction goes live at the chosen date and time.")
                                    : tr("Leave off to start immediately after publishing."));
    }

private:
    void pickStart() {
        FutureExtensions::logIgnored(choose(), QStringLiteral("Auction start pick"),
                                     LoggerService());
    }

    // The date, then the time; either cancelled ends it. The start is not
    // compared with now: the service decides.
    QCoro::Task<> choose() {
        QPointer<StepTerms> self(this);
        OverlayHost* host = OverlayHost::of(this);
        if (!host) co_return;
        const QDateTime now = host->clock().now().toLocalTime();
        const std::optional<QDateTime> current =
            _state.scheduledStart ? std::optional(_state.scheduledStart->toLocalTime())
                                  : std::nullopt;
        const QDate initial = current ? current->date() : now.date().addDays(1);
        const std::optional<QDate> date =
            co_await host->showDatePicker(initial, now.date(), now.date().addDays(365));
        if (!date || !self) co_return;
        const QTime at = current ? current->time() : now.addSecs(3600).time();
        const std::optional<QTime> time =
            co_await host->showTimePicker(QTime(at.hour(), at.minute()));
        if (!time || !self) co_return;
        if (_actions.startChosen)
            _actions.startChosen(
                QDateTime(*date, QTime(time->hour(), time->minute(), 0), Qt::LocalTime));
    }

    AuctionFormActions _actions;
    AuctionFormState _state;
    ZuvaCurrencyField* _startingPrice;
    ZuvaFormField* _startingPriceField;
    ZuvaCurrencyField* _buyNow;
    ZuvaFormField* _buyNowField;
    ZuvaDropdownField* _increment;
    ZuvaDateDurationField* _duration;
    ZuvaFormField* _durationField;
    ZuvaToggleField* _autoRelist;
    ZuvaDropdownField* _maxRelists;
    ZuvaFormField* _maxRelistsField;
    ZuvaText* _scheduleText;
    ZuvaIconView* _clearSchedule;
    ZuvaFormField* _scheduleField;
};

class StepReview : public StepBase {
public:
    StepReview(const AuctionFormState& s, AuctionFormControllers* c,
               const AuctionFormActions& actions, QWidget* parent)
        : StepBase(parent) {
        setObjectName(QStringLiteral("auctionStepReview"));
        _whatsapp = namedFormField("auctionWhatsappField", tr("WhatsApp number"),
                                   whatsappInput(c->whatsappText), {.required = true});
        auto* location = namedFormField(
            "auctionLocationField", tr("Location"),
            new ZuvaInput(c->locationText,
                          {.hint = tr("City"), .density = ZuvaInputDensity::comfortable}),
            {.optional = true});
        _directContact = formNamed(
            new ZuvaToggleField(tr("Allow direct contact"),
                                tr("Let the winner reach you outside Pactora."), s.directContact,
                                [onToggled = actions.directContactToggled](bool on) {
                                    if (onToggled) onToggled(on);
                                }),
            "auctionDirectContact");
        addSection(tr("Contact"), QString(), {_whatsapp, location, _directContact});

        const auto jump = [onJump = actions.jumpToStep](int step) {
            return [onJump, step] {
                if (onJump) onJump(step);
            };
        };
        _item = formNamed(new ReviewBlock(tr("Item"), jump(0), QString()), "auctionReviewItem");
        _terms =
            formNamed(new ReviewBlock(tr("Terms"), jump(1), tr("Starting")), "auctionReviewTerms");
        addSection(tr("Review"), tr("Tap any block to jump back and edit."), {_item, _terms},
                   st::reviewBlockGap);
        finish();
    }

    void apply(const AuctionFormState& s) override {
        _whatsapp->setError(messageOf(s, "whatsappNumber"));
        _directContact->setValue(s.directContact);

        QStringList item;
        if (!s.name.isEmpty()) item << s.name;
        if (!s.category.isEmpty()) item << s.category + QStringLiteral(" · ") + s.condition;
        item << QString::number(s.images.size() + s.existingImageUrls.size()) + tr(" photos");
        _item->apply(item, std::nullopt);

        QStringList terms;
        if (s.buyNowPrice)
            terms << tr("Buy Now: %1")
                         .arg(numbers::groupedPrice(*s.buyNowPrice, numbers::Whole::cut));
        terms << tr("Min increment: %1")
                     .arg(numbers::groupedPrice(s.minIncrement, numbers::Whole::cut));
        terms << tr("Duration: ") + QString::number(durationDays(s.durationHours)) + tr(" days");
        if (s.autoRelist)
            terms << tr("Auto-relist: up to ") + QString::number(s.maxRelists) +
                         (s.maxRelists == 1 ? tr(" time") : tr(" times"));
        if (s.scheduledStart)
            terms << tr("Scheduled: ") + AuctionFormStepView::formatSchedule(*s.scheduledStart);
        const std::optional<QString> figure =
            s.startingPrice != 0
                ? std::optional(numbers::groupedPrice(s.startingPrice, numbers::Whole::cut))
                : std::nullopt;
        _terms->apply(terms, figure);
    }

private:
    ZuvaFormField* _whatsapp;
    ZuvaToggleField* _directContact;
    ReviewBlock* _item;
    ReviewBlock* _terms;
};

}  // namespace

AuctionFormControllers::AuctionFormControllers(QObject* parent)
    : QObject(parent),
      titleText(new TextEditingController({}, this)),
      descriptionText(new TextEditingController({}, this)),
      locationText(new TextEditingController({}, this)),
      whatsappText(new TextEditingController({}, this)),
      startingPriceText(new TextEditingController({}, this)),
      buyNowText(new TextEditingController({}, this)) {}

void AuctionFormControllers::syncFromState(const AuctionFormState& state) {
    titleText->setText(state.name);
    descriptionText->setText(state.description);
    locationText->setText(state.location);
    whatsappText->setText(state.whatsappNumber.value_or(QString()));
    const auto whole = [](std::optional<double> amount) -> std::optional<qint64> {
        // A figure that is no amount leaves its field empty.
        const std::optional<qint64> cut = amount ? numbers::wholeAmount(*amount) : std::nullopt;
        if (!cut || *cut == 0) return std::nullopt;
        return cut;
    };
    startingPriceValue = whole(state.startingPrice);
    startingPriceText->setText(
        startingPriceValue ? numbers::groupedFigure(double(*startingPriceValue)) : QString());
    buyNowValue = whole(state.buyNowPrice);
    buyNowText->setText(buyNowValue ? numbers::groupedFigure(double(*buyNowValue)) : QString());
}

AuctionFormStepView::AuctionFormStepView(AuctionFormState state,
                                         AuctionFormControllers* controllers,
                                         AuctionFormActions actions, QWidget* parent)
    : QWidget(parent),
      _state(std::move(state)),
      _controllers(controllers),
      _actions(std::move(actions)) {
    setObjectName(QStringLiteral("auctionFormStepView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    showStep();
}

void AuctionFormStepView::setState(const AuctionFormState& state) {
    _state = state;
    showStep();
}

void AuctionFormStepView::showStep() {
    showFormStep<AuctionFormState>(this, _step, _shownStep, _state, [this](int step) -> StepBase* {
        switch (step) {
            case 0:
                return new StepItem(_controllers, _actions, this);
            case 1:
                return new StepTerms(_state, _controllers, _actions, this);
            case 2:
                return new StepReview(_state, _controllers, _actions, this);
            default:
                return nullptr;
        }
    });
}

QString AuctionFormStepView::formatSchedule(const QDateTime& start) {
    return start.toLocalTime().toString(QStringLiteral("d/M/yyyy HH:mm"));
}

}  // namespace vornex
