#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_popup.h"
#include "data/models/pactora_group.h"
#include "data/models/pactora_step_info.h"

namespace vornex {

struct AppTheme;
class ProviderContainer;
class ZuvaDialogCard;
class ZuvaDroneLoader;
class ZuvaSheetCard;
class ZuvaText;

// The administrator's menu in the room's header: the vertical three dots,
// "Admin actions", opening a pop-up beside them with "Set Step…",
// "Refund / Settlement…", "Mark Complete" and "Cancel & Close" (both off on a
// closed deal) and "Delete". Arrows move between the entries, Enter chooses,
// Esc closes. A choice runs its flow and the menu waits for it.
class AdminActionsMenu final : public ZuvaIconButton {
    Q_OBJECT

public:
    enum class Action { setStep, settlement, markComplete, cancelClose, remove };

    AdminActionsMenu(ProviderContainer& container, const PactoraGroup& deal,
                     std::function<void()> onAfterDelete, QWidget* parent = nullptr);

    void setDeal(const PactoraGroup& deal) { _deal = deal; }

    // The entries for the deal, in the actions' order.
    static QList<ZuvaPopupMenuItem> items(const PactoraGroup& deal);
    // Opens the menu and runs the chosen action to its end.
    QCoro::Task<> open();
    QCoro::Task<> handle(Action action);

private:
    ProviderContainer& _container;
    PactoraGroup _deal;
    std::function<void()> _onAfterDelete;
};

// One step of the step list: the badge with the step's number, its title,
// "CURRENT" or the administrator's "Set →" (the loader while it is set), the
// description and the step's action with its actor.
class AdminStepRow final : public QWidget {
    Q_OBJECT

public:
    AdminStepRow(const PactoraStepInfo& step, const PactoraGroup& deal, bool isAdmin,
                 std::function<void()> onSet, QWidget* parent = nullptr);

    void setSetting(bool isSetting, bool anySetting);
    // The number in the step's badge: the primary (a reached step's, on its
    // tint) or the outline, made to read on the sheet's card.
    static Argb badgeInk(const AppTheme& theme, bool reached);
    // "CURRENT" on the primary container, over the sheet's card.
    static Argb currentTagInk(const AppTheme& theme);

    const PactoraStepInfo& stepInfo() const { return _step; }
    bool isCurrent() const { return _current; }
    bool isPast() const { return _past; }
    // Null for the current row and for a participant.
    ZuvaButton* setButton() const { return _set; }
    ZuvaDroneLoader* loader() const { return _loader; }
    QWidget* currentTag() const { return _tag; }
    ZuvaText* description() const { return _description; }
    ZuvaText* actionLine() const { return _actionLine; }

private:
    PactoraStepInfo _step;
    bool _current;
    bool _past;
    ZuvaButton* _set = nullptr;
    ZuvaDroneLoader* _loader = nullptr;
    QWidget* _tag = nullptr;
    ZuvaText* _description = nullptr;
    ZuvaText* _actionLine = nullptr;
};

// The deal's step list in a sheet, at most 85 % of the window tall: "Set Step
// · PA n" with a "Set →" per other step for an administrator, "Pactora Steps"
// read-only for anyone else. Setting a step asks first, is sent as an
// administrator's override, and closes the sheet when the backend takes it;
// one step change runs at a time.
class AdminStepPickerSheet final : public QWidget {
    Q_OBJECT

public:
    AdminStepPickerSheet(ProviderContainer& container, const PactoraGroup& deal, bool isAdmin,
                         QWidget* parent = nullptr);

    QString title() const;
    const std::vector<AdminStepRow*>& rows() const { return _rows; }
    std::optional<int> settingStep() const { return _settingStep; }
    // What the row's "Set →" runs.
    QCoro::Task<> onSet(int index);
    // "Set Pactora step?" for moving the deal to `target`, true for "Set step".
    static ZuvaDialogCard* confirmJumpDialog(const PactoraGroup& deal,
                                             const PactoraStepInfo& target);
    // For the gallery: a row shown as being set.
    void showSetting(std::optional<int> index);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

private:
    int _capped(int height) const;

    ProviderContainer& _container;
    PactoraGroup _deal;
    bool _isAdmin;
    std::optional<int> _settingStep;
    ZuvaText* _title;
    ZuvaSheetCard* _card;
    std::vector<AdminStepRow*> _rows;
};

// Opens the step list over `context`'s window; completes when it closes.
QCoro::Task<> showAdminStepPickerSheet(QWidget* context, ProviderContainer& container,
                                       PactoraGroup deal, bool isAdmin);

}  // namespace vornex
