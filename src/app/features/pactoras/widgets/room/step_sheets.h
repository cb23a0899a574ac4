#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/widgets/zuva/zuva_ink.h"

class QScrollArea;

namespace vornex {

struct AppTheme;
class AgreedPriceCard;
class TextEditingController;
class ZuvaButton;
class ZuvaInput;
class ZuvaText;

// A step sheet's own surface: the theme's surface with 24-px top corners and
// a grab handle, the content under it.
class StepSheetSurface : public QWidget {
    Q_OBJECT

public:
    explicit StepSheetSurface(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// "Add Tracking Number": the courier's number, sent trimmed; the button (or
// Enter in the field) hands it to `onSubmit` while the trimmed text is not
// empty.
class TrackingSheet final : public StepSheetSurface {
    Q_OBJECT

public:
    explicit TrackingSheet(std::function<void(const QString& number)> onSubmit,
                           QWidget* parent = nullptr);

    ZuvaInput* input() const { return _input; }
    TextEditingController* controller() const { return _controller; }
    ZuvaButton* submitButton() const { return _submit; }
    QString trackingNumber() const;

private:
    void _submitted();

    std::function<void(const QString&)> _onSubmit;
    TextEditingController* _controller;
    ZuvaInput* _input;
    ZuvaButton* _submit;
};

// "Edit Agreed Terms": the heading with its close button, a divider and the
// scrolling agreed-price card.
class AgreedTermsSheet final : public StepSheetSurface {
    Q_OBJECT

public:
    AgreedTermsSheet(std::optional<double> agreedPrice, std::optional<double> agreedShipping,
                     std::function<void(double, double)> onSave, QWidget* parent = nullptr);

    AgreedPriceCard* card() const { return _card; }
    QScrollArea* scrollArea() const { return _scroll; }

private:
    AgreedPriceCard* _card;
    QScrollArea* _scroll;
};

// The agreed total at the chat's foot (before the payment): the wallet,
// "Agreed Total", the total in green and, for whoever may change the terms,
// "Tap to edit"; a tap then opens the terms.
class AgreedPriceSummaryBar final : public ZuvaInkWell {
    Q_OBJECT

public:
    explicit AgreedPriceSummaryBar(QWidget* parent = nullptr);

    // Its texts' inks, made to read on its wash over the deal's page: the
    // labels' soft grey and the total's green.
    struct Inks {
        Argb label;
        Argb amount;
    };
    static Inks inks(const AppTheme& theme);

    // The total as "₹" and whole rupees; `onEdit` none makes it read-only.
    void setTotal(const QString& total, std::function<void()> onEdit);
    QString total() const { return _total; }
    bool isEditable() const { return hasOnTap(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr double wash = 0.3;  // of the primary container over the page
    static ZuvaText* inkedLabel(const QString& text, double size, int weight, Argb Inks::*ink);

    QString _total;
    ZuvaText* _amount;
    ZuvaText* _tapToEdit;
    QWidget* _editIcon;
};

// The administrator's "Confirm Payment": full width, green with white text
// and the verified seal.
class ConfirmPaymentButton final : public ZuvaInkWell {
    Q_OBJECT

public:
    static constexpr Argb labelInk = 0xFFFFFFFF;

    explicit ConfirmPaymentButton(std::function<void()> onPressed, QWidget* parent = nullptr);

    // The green under the label, as dark as the label needs to read on it.
    static Argb fill();

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vornex
