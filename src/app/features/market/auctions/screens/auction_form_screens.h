#pragma once

#include <qcoro/qcorotask.h>
#include <QWidget>
#include <optional>

#include "data/models/auction_listing.h"
#include "features/market/auctions/providers/auction_form_provider.h"
#include "platform/async/subscription.h"

namespace vornex {

class AuctionFormControllers;
class AuctionFormStepView;
class ProviderContainer;
class ZuvaFormScaffold;
class ZuvaFormStepBar;
class ZuvaFormStepIndicator;
struct ZuvaImageRef;

// The three-step auction form page over the shared form state: Item, Terms,
// Review. The new and the edit page differ in how they prepare the form,
// when typed text reaches it, the last step's button and what they send.
// Leaving by the back arrow keeps the form state as it is.
class AuctionFormScreen : public QWidget {
    Q_OBJECT
public:
    ZuvaFormScaffold* scaffold() const { return _scaffold; }
    ZuvaFormStepIndicator* stepIndicator() const { return _indicator; }
    ZuvaFormStepBar* stepBar() const { return _bar; }
    AuctionFormStepView* stepView() const { return _view; }
    AuctionFormControllers* controllers() const { return _controllers; }

protected:
    AuctionFormScreen(ProviderContainer& container, const QString& title, const QString& subtitle,
                      const QString& finalLabel, QWidget* parent);

    void showEvent(QShowEvent* event) override;

    AuctionFormNotifier& form() const;
    const AuctionFormState& formState() const { return _state; }

    // After the first frame: the form made ready for this page.
    virtual void prepare() = 0;
    // What keeps the step bar shut on the state's step, in the order it is told.
    static AuctionFormMessages holding(const AuctionFormState& state);
    virtual bool canContinue(const AuctionFormState& state) const;
    // The state the current step is checked on when Continue is asked.
    virtual AuctionFormState checkedState(const AuctionFormState& state) const { return state; }
    virtual void handleContinue() = 0;

    // Copies the controllers into the state: the texts trimmed, the two
    // whole-rupee values, no Buy Now price without one.
    void commitControllers();
    // What commitControllers would give.
    AuctionFormState::Changes committedChanges() const;
    // The step bar again, for a change that is not in the state.
    void refreshBar();
    // Submits; on success reloads the market, says `done` and closes with
    // `result`; a failure says the state's error or `fallback`. Nothing shows
    // once the page is gone.
    void runSubmission(std::optional<QString> auctionId, const QString& done,
                       const QString& fallback, const QVariant& result);

    // Shows the state: indicator, step and bar.
    void apply(const AuctionFormState& state);

    ProviderContainer& _container;

private:
    QCoro::Task<> submitAndClose(std::optional<QString> auctionId, QString done, QString fallback,
                                 QVariant result);
    void setImagesFromRefs(const QList<ZuvaImageRef>& refs);
    void pickCategory();
    void handleBack();
    void toast(const QString& text);

    AuctionFormState _state;
    AuctionFormControllers* _controllers;
    ZuvaFormScaffold* _scaffold;
    ZuvaFormStepIndicator* _indicator;
    AuctionFormStepView* _view;
    ZuvaFormStepBar* _bar;
    QString _finalLabel;
    Subscription _watch;
    bool _started = false;
};

// Publishes a new auction; closes with true once it is published.
class NewAuctionScreen : public AuctionFormScreen {
    Q_OBJECT
public:
    explicit NewAuctionScreen(ProviderContainer& container, QWidget* parent = nullptr);

protected:
    void prepare() override;
    void handleContinue() override;

private:
    // From now on the title, description, location and WhatsApp number
    // reach the state as they are typed.
    void bindLiveSync();
};

// Changes one of the user's auctions; typed text reaches the state only on
// Continue or Save.
class EditAuctionScreen : public AuctionFormScreen {
    Q_OBJECT
public:
    EditAuctionScreen(ProviderContainer& container, AuctionPublicView auction,
                      QWidget* parent = nullptr);

    const AuctionPublicView& auction() const { return _auction; }

protected:
    void prepare() override;
    // Also open when what is typed would pass: typed text reaches the state
    // only on Continue, so a step refused once must open again by typing.
    bool canContinue(const AuctionFormState& state) const override;
    AuctionFormState checkedState(const AuctionFormState& state) const override;
    void handleContinue() override;

private:
    AuctionPublicView _auction;
};

}  // namespace vornex
