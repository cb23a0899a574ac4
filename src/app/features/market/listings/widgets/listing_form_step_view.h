#pragma once

#include <QList>
#include <QObject>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_image_grid_field.h"
#include "features/market/listings/providers/listing_form_provider.h"

namespace vornex {

// The typed text of one open listing form page, and the whole rupees the
// price field last reported. The page owns it.
class ListingFormControllers : public QObject {
    Q_OBJECT
public:
    explicit ListingFormControllers(QObject* parent = nullptr);

    TextEditingController* titleText;
    TextEditingController* descriptionText;
    TextEditingController* locationText;
    TextEditingController* shippingText;
    TextEditingController* whatsappText;
    TextEditingController* priceText;
    std::optional<qint64> priceValue;

    // Fills each controller from the state where its text differs; the price
    // as the state's whole number, grouped, or empty when it is none.
    void syncFromState(const ListingFormState& state);
};

// What the step views report; the page decides what each choice does.
struct ListingFormCallbacks {
    std::function<void(bool isSell, bool isExchange)> typeChosen;
    std::function<void(const QList<ZuvaImageRef>&)> photosChanged;
    std::function<void(const QString&)> conditionChosen;
    std::function<void(bool)> directContactToggled;
    std::function<void(int)> quantityChanged;
    std::function<void(std::optional<qint64>)> priceChanged;
    std::function<void()> pickCategory;
    std::function<void(int)> jumpToStep;
};

// The body of the listing form's current step: Photos, Pricing or Review.
// It shows the state it is given and changes nothing itself; a new state of
// the same step updates the widgets in place, so typing keeps its focus.
class ListingFormStepView : public QWidget {
    Q_OBJECT
public:
    ListingFormStepView(ListingFormState state, ListingFormControllers* controllers,
                        ListingFormCallbacks callbacks, QWidget* parent = nullptr);

    void setState(const ListingFormState& state);
    const ListingFormState& state() const { return _state; }
    // The view of the step shown; null for a step number other than 0..2.
    QWidget* stepWidget() const { return _step; }

private:
    void showStep();

    ListingFormState _state;
    ListingFormControllers* _controllers;
    ListingFormCallbacks _callbacks;
    QWidget* _step = nullptr;
    int _shownStep = -1;
};

}  // namespace vornex
