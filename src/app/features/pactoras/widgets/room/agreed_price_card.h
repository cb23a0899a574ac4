#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace vornex {

class TextEditingController;
class ZuvaButton;
class ZuvaInput;
class ZuvaText;

// The form of a deal's agreed terms, the product price and the shipping
// charge, with the fee and the totals the buyer pays. It only validates and
// previews: a save hands the two whole numbers to the caller.
//
// Without an agreed price it opens in edit mode (a first entry, "Save &
// Continue"); with one, in display mode (five tiles and "Edit"), whose edit
// mode has "Cancel" and "Update". The display shows the values the card was
// given, whatever was typed since; a price without shipping shows shipping 0.
class AgreedPriceCard final : public QWidget {
    Q_OBJECT

public:
    using OnSave = std::function<void(double price, double shipping)>;

    AgreedPriceCard(std::optional<double> agreedPrice, std::optional<double> agreedShipping,
                    OnSave onSave, QWidget* parent = nullptr);

    bool showsDisplay() const;
    bool isEditing() const { return _editing; }
    // What "Edit" does: the form, with whatever it held.
    void edit();

    ZuvaInput* priceInput() const { return _priceInput; }
    ZuvaInput* shippingInput() const { return _shippingInput; }
    TextEditingController* priceController() const { return _price; }
    TextEditingController* shippingController() const { return _shipping; }
    const std::optional<QString>& priceError() const { return _priceError; }
    const std::optional<QString>& shippingError() const { return _shippingError; }
    QString feeText() const;
    QString totalText() const;
    // "Save & Continue" or "Update".
    ZuvaButton* saveButton() const { return _save; }
    ZuvaButton* cancelButton() const { return _cancel; }
    ZuvaButton* editButton() const { return _edit; }
    bool canSave() const;
    // A display tile's value by its label ("Price", "Vorn Fee", ...); empty
    // without display mode.
    QString tileValue(const QString& label) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QWidget* _buildEditPage();
    QWidget* _buildDisplayPage();
    void _validate();
    void _refresh();
    void _saveTapped();

    std::optional<double> _agreedPrice;
    std::optional<double> _agreedShipping;
    OnSave _onSave;
    TextEditingController* _price;
    TextEditingController* _shipping;
    bool _editing;
    std::optional<QString> _priceError;
    std::optional<QString> _shippingError;
    QString _originalPrice;
    QString _originalShipping;
    QString _seenPrice;  // the texts last validated
    QString _seenShipping;

    QWidget* _editPage = nullptr;
    QWidget* _displayPage = nullptr;
    ZuvaInput* _priceInput = nullptr;
    ZuvaInput* _shippingInput = nullptr;
    ZuvaText* _priceHint = nullptr;
    ZuvaText* _shippingHint = nullptr;
    ZuvaText* _fee = nullptr;
    ZuvaText* _total = nullptr;
    ZuvaButton* _save = nullptr;
    ZuvaButton* _cancel = nullptr;
    ZuvaButton* _edit = nullptr;
};

}  // namespace vornex
