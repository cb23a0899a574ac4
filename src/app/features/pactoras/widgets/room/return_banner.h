#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "data/models/pactora_group.h"
#include "platform/async/subscription.h"

namespace vornex {

class ProviderContainer;
struct AppTheme;
class ReturnActionsNotifier;
class TextEditingController;
class ZuvaDroneLoader;
class ZuvaInput;
class ZuvaText;

enum class ReturnPillTone { amber, primary, green, error, neutral };

// The one group of buttons a viewer may be offered.
enum class ReturnActions {
    none,
    approveReject,
    packed,
    addTracking,
    received,
    refund,
    requestAgain
};

// What the return banner shows of a deal to a viewer ("buyer", "seller",
// "admin", or none: a viewer without a role reads the seller's and the
// administrator's wording and is offered nothing).
struct ReturnBannerModel {
    bool shown = false;
    QString pill;
    ReturnPillTone tone = ReturnPillTone::neutral;
    QString headline;
    std::optional<QString> subline;
    ReturnActions actions = ReturnActions::none;

    static ReturnBannerModel of(const PactoraGroup& deal, const std::optional<QString>& role);
};

// A button of the return controls: filled (the primary colour) or outlined,
// an icon and a label; while loading a small loader takes the icon's place.
class ReturnButton final : public ZuvaInkWell {
    Q_OBJECT

public:
    ReturnButton(const QString& label, ZuvaIcon icon, bool filled, QWidget* parent = nullptr);

    QString label() const { return _label; }
    bool isFilled() const { return _filled; }
    void setLoading(bool loading);
    bool isLoading() const { return _loading; }
    ZuvaDroneLoader* loader() const { return _loader; }
    // The label's ink: on the primary fill, or on the page.
    static Argb labelInk(const AppTheme& theme, bool filled, bool enabled);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString _label;
    ZuvaIcon _icon;
    bool _filled;
    bool _loading = false;
    ZuvaDroneLoader* _loader;
};

// The band in the deal controls' place while the deal has a return: the
// status pill and the headline, the subline, the last failure of the deal's
// return actions, and the viewer's one group of actions. Every button is off
// while an action runs; the filled ones show the loader.
class ReturnActionBanner final : public QWidget {
    Q_OBJECT

public:
    ReturnActionBanner(ProviderContainer& container, const PactoraGroup& deal,
                       const std::optional<QString>& role, QWidget* parent = nullptr);

    void setDeal(const PactoraGroup& deal, const std::optional<QString>& role);

    const ReturnBannerModel& model() const { return _model; }
    // The status pill's text: its tone made to read on its own tint over the page.
    static Argb pillInk(const AppTheme& theme, ReturnPillTone tone);
    QString pillText() const;
    QString headline() const;
    QString subline() const;    // empty when none
    QString errorText() const;  // empty when none
    // The buttons shown now, in order.
    const std::vector<ReturnButton*>& buttons() const { return _buttons; }
    ReturnButton* button(const QString& label) const;

    // The action behind a button, to its end.
    QCoro::Task<> approve();
    QCoro::Task<> reject();
    QCoro::Task<> advance(qint64 step);
    QCoro::Task<> requestAgain();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _refresh();
    void _rebuildButtons();
    ReturnActionsNotifier& _notifier();
    void _tell(const QPointer<ReturnActionBanner>& alive, const QString& text);

    ProviderContainer& _container;
    PactoraGroup _deal;
    std::optional<QString> _role;
    ReturnBannerModel _model;
    ReturnActions _builtFor = ReturnActions::none;
    bool _built = false;
    QWidget* _pill;
    ZuvaText* _headline;
    ZuvaText* _subline;
    ZuvaText* _error;
    QWidget* _buttonRow;
    std::vector<ReturnButton*> _buttons;
    Subscription _state;
};

// The buyer's "Request return" for a deal (by its document id).
class RequestReturnButton final : public QWidget {
    Q_OBJECT

public:
    RequestReturnButton(ProviderContainer& container, const QString& dealId,
                        QWidget* parent = nullptr);

    ReturnButton* button() const { return _button; }
    QCoro::Task<> request();

private:
    void _refresh();

    ProviderContainer& _container;
    QString _dealId;
    ReturnButton* _button;
    Subscription _state;
};

// The three texts the return flow asks for.
enum class ReturnTextKind { request, tracking, reject };

// The content of one: its title, text, field and buttons; the confirm button
// is on only while the trimmed text is not empty, and closes with it.
class ReturnTextForm final : public QWidget {
    Q_OBJECT

public:
    explicit ReturnTextForm(ReturnTextKind kind, QWidget* parent = nullptr);

    ReturnTextKind kind() const { return _kind; }
    TextEditingController* controller() const { return _controller; }
    ZuvaInput* field() const { return _field; }
    ZuvaInkWell* confirmButton() const { return _confirm; }
    ZuvaInkWell* cancelButton() const { return _cancel; }
    QString text() const;

    // As shown: the request in a sheet surface, the others in a dialog card.
    static QWidget* framed(ReturnTextForm* form);

private:
    void _confirmed();

    ReturnTextKind _kind;
    TextEditingController* _controller;
    ZuvaInput* _field;
    ZuvaInkWell* _confirm;
    ZuvaInkWell* _cancel;
};

// Each answers the trimmed text, or nothing when cancelled or dismissed.
QCoro::Task<std::optional<QString>> showReturnRequestSheet(QWidget* context);
QCoro::Task<std::optional<QString>> showReturnTrackingDialog(QWidget* context);
QCoro::Task<std::optional<QString>> showReturnRejectDialog(QWidget* context);

}  // namespace vornex
