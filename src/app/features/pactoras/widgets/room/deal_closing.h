#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "data/models/pactora_group.h"

namespace vornex {

class ProviderContainer;
struct AppTheme;
class ZuvaDialogCard;
class ZuvaText;

// The four ways a deal ends early, as their confirmations word them.
enum class DealEnding { adminDelete, participantDelete, markComplete, close };

struct DealConfirmation {
    QString title;
    QString message;
    QString confirmLabel;
    bool destructive;
};

DealConfirmation dealConfirmation(DealEnding ending);

// The confirmation of an ending: the warning (destructive) or information
// icon with the title, the deal's number, product and parties, the message,
// "Cancel" (false) and the filled confirm button (true), in the error colours
// when destructive. Dismissing it answers nothing, which counts as no.
ZuvaDialogCard* confirmDialog(DealEnding ending, const PactoraGroup& deal);

// The runners. `context` is the control that starts them: after every wait
// they go on showing (and navigating) only while it exists. Each result is a
// floating snack bar: the success on the primary colour, a failure on the
// error colour with "Retry", kept until it is dismissed or used.
//
// The administrator's immediate deletion.
QCoro::Task<> confirmAndDelete(QWidget* context, ProviderContainer& container, PactoraGroup deal,
                               std::function<void()> onAfterDelete);
// A party's request for deletion (the backend removes the deal after its grace).
QCoro::Task<> confirmAndParticipantDelete(QWidget* context, ProviderContainer& container,
                                          PactoraGroup deal,
                                          std::function<void()> onAfterDelete = {});
// The administrator's close: marked complete, or cancelled. Nothing is popped.
QCoro::Task<> confirmAndClose(QWidget* context, ProviderContainer& container, PactoraGroup deal,
                              bool complete);
// The deletion without a question; after it, `onAfterDelete`, or else the
// context's page closes when it can. "Retry" after a failure runs it again.
QCoro::Task<> runDelete(QWidget* context, ProviderContainer& container, PactoraGroup deal,
                        std::function<void()> onAfterDelete);

// A button that paints one icon in the theme's error colour.
class ErrorIconButton : public ZuvaInkWell {
    Q_OBJECT

public:
    ErrorIconButton(ZuvaIcon icon, const QString& tooltip, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ZuvaIcon _icon;
};

// The header's delete button of a party: the bin in the error colour,
// "Delete Pactora", asking for the deal's deletion.
class ParticipantDeleteButton final : public ErrorIconButton {
    Q_OBJECT

public:
    ParticipantDeleteButton(ProviderContainer& container, const PactoraGroup& deal,
                            std::function<void()> onAfterDelete, QWidget* parent = nullptr);

    void setDeal(const PactoraGroup& deal) { _deal = deal; }

private:
    ProviderContainer& _container;
    PactoraGroup _deal;
    std::function<void()> _onAfterDelete;
};

// The chat's "Delete Pactora": a text button with a bin in the error colour,
// asking for the deal's deletion without an after-delete step.
class ChatDeleteButton final : public ZuvaInkWell {
    Q_OBJECT

public:
    ChatDeleteButton(ProviderContainer& container, const PactoraGroup& deal,
                     QWidget* parent = nullptr);

    void setDeal(const PactoraGroup& deal) { _deal = deal; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ProviderContainer& _container;
    PactoraGroup _deal;
};

// The band under the room's header while a deletion is pending: who to
// contact (for the buyer the seller, for the seller the buyer, else both)
// and "Resume" for a viewer with a role in the deal.
class UnderDeletionBanner final : public QWidget {
    Q_OBJECT

public:
    UnderDeletionBanner(ProviderContainer& container, QWidget* parent = nullptr);

    void setDeal(const PactoraGroup& deal, const std::optional<QString>& role, bool canResume);

    static QString contactOf(const PactoraGroup& deal, const std::optional<QString>& role);
    static QString textOf(const PactoraGroup& deal, const std::optional<QString>& role);
    // "Resume"'s ink: the accent made to read on the banner's wash over the page.
    static Argb resumeInk(const AppTheme& theme);

    QString text() const;
    QWidget* resumeButton() const { return _resume; }
    // Asks the backend to resume the deal for the signed-in user; nothing
    // without their backend id or a numeric deal number.
    QCoro::Task<> resume();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ProviderContainer& _container;
    PactoraGroup _deal;
    std::optional<QString> _role;
    ZuvaText* _text;
    QWidget* _resume;
};

}  // namespace vornex
