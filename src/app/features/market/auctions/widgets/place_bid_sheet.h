#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <functional>
#include <optional>

#include "core/widgets/zuva/zuva_sheet.h"
#include "data/models/auction_listing.h"

namespace vornex {

class TextEditingController;
class ZuvaButton;
class ZuvaCurrencyField;
class ZuvaFormField;
class ZuvaNumeric;
class ZuvaText;

// The sheet in which a member enters a bid: the shown price and the
// increment, the amount field opened at the minimum next bid, three quick
// raises and "Place bid". The amount goes to the opener, which places the bid
// and closes the sheet; the sheet itself calls no service and never closes
// itself. The placing flag and the bid error are those of the moment it
// opened.
class PlaceBidSheet : public ZuvaSheetCard {
    Q_OBJECT
public:
    // Given the amount in rupees.
    using OnSubmit = std::function<void(double amount)>;

    PlaceBidSheet(AuctionPublicView auction, std::optional<QString> bidError, bool isPlacingBid,
                  OnSubmit onSubmit, QWidget* parent = nullptr);

    // Opens the sheet over `context`'s window; completes when it closes (at
    // once when the window has no overlay host).
    static QCoro::Task<> show(AuctionPublicView auction, QWidget* context,
                              std::optional<QString> bidError, bool isPlacingBid,
                              OnSubmit onSubmit);
    using QWidget::show;

    // In whole rupees: the minimum next bid, the increment and the price
    // shown (the current bid, else the starting price), each cut to whole;
    // nothing for a figure that is no amount (numbers::isAmount).
    static std::optional<qint64> minimumOf(const AuctionPublicView& auction);
    static std::optional<qint64> incrementOf(const AuctionPublicView& auction);
    static std::optional<qint64> shownPriceOf(const AuctionPublicView& auction);

    // None while the field is empty.
    std::optional<qint64> enteredAmount() const { return _amount; }
    bool canSubmit() const;
    // Adds k increments to the amount (the minimum when empty); nothing when
    // the result would not fit the field, or without a minimum or increment.
    void raise(int increments);
    // Hands the amount to the opener when it reaches the minimum.
    void _placeBid();

    ZuvaCurrencyField* amountField() const { return _field; }
    ZuvaFormField* formField() const { return _formField; }
    const QList<ZuvaButton*>& raiseButtons() const { return _raises; }
    ZuvaButton* placeBidButton() const { return _submit; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildBody();
    void refresh();

    AuctionPublicView _auction;
    std::optional<QString> _bidError;
    bool _isPlacingBid;
    OnSubmit _onSubmit;
    std::optional<qint64> _minimum;
    std::optional<qint64> _increment;
    std::optional<qint64> _amount;
    TextEditingController* _controller;
    ZuvaCurrencyField* _field;
    ZuvaFormField* _formField;
    QList<ZuvaButton*> _raises;
    ZuvaButton* _submit;
    bool _focused = false;
};

}  // namespace vornex
