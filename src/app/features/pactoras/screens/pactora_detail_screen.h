#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <optional>

#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_milestone.h"
#include "data/models/pactora_group.h"
#include "features/pactoras/utils/deal_milestones.h"
#include "features/pactoras/utils/deal_room_rules.h"
#include "platform/async/subscription.h"

class QStackedLayout;

namespace vornex {

class AdminActionsMenu;
class ChatTabView;
class CollapsiblePactoraHeader;
class PactoraMuteButton;
class ParticipantDeleteButton;
class UnderDeletionBanner;
class ProviderContainer;

// The deal room: the screen of one deal, embedded as the deals tab's detail
// pane or pushed as a page of its own (its header then carries the back
// button). It follows the live deal and the user's role in it, and shows the
// deal built on a placeholder while it loads, the failure with a retry, "not
// found" for a deal that is gone, or the deal itself: the header, the
// under-deletion banner's place and the deal chat. A live change updates the
// widgets it has; the chat view is made once per room. It plays a milestone
// celebration over the content when the deal reaches one, and marks the deal
// read 500 ms after it is first shown, and again whenever messages arrive
// while it is on screen or arrived while it was covered.
//
// Object name "PactoraDetailScreen", with the properties "paID" and "embedded".
class PactoraDetailScreen : public QWidget {
    Q_OBJECT

public:
    enum class Shown { loading, failure, notFound, deal };

    PactoraDetailScreen(ProviderContainer& container, const QString& paID, bool embedded,
                        QWidget* parent = nullptr);
    ~PactoraDetailScreen() override;

    const QString& paID() const { return _paID; }
    bool isEmbedded() const { return _embedded; }
    Shown shown() const { return _shown; }
    // The role as first known, kept for the room's life.
    const std::optional<QString>& role() const { return _role; }
    const DealControls& controls() const { return _controls; }

    CollapsiblePactoraHeader* header() const { return _header; }
    PactoraMuteButton* muteButton() const { return _mute; }
    // The header's administrator menu and a party's delete button: each is
    // there only while controls() asks for it.
    AdminActionsMenu* adminMenu() const { return _adminMenu; }
    ParticipantDeleteButton* participantDeleteButton() const { return _participantDelete; }
    // The header's menu of what the compact room folds away (the agreed
    // total): there only while the room is compact and has such a thing.
    QWidget* foldedMenuButton() const { return _foldedMenu; }
    bool isCompact() const { return _compact; }
    UnderDeletionBanner* underDeletionBanner() const { return _underDeletion; }
    // Where the under-deletion banner goes.
    QWidget* deletionBannerPlace() const { return _deletionBanner; }
    ChatTabView* chatView() const { return _chat; }
    ZuvaErrorState* errorState() const { return _error; }
    QWidget* notFoundView() const { return _notFound; }
    ZuvaMilestoneCelebration* celebration() const { return _celebration; }
    const std::optional<ZuvaMilestone>& milestone() const { return _milestone; }
    int milestoneSeq() const { return _milestoneSeq; }

    // The deal's step list; its administrator form when
    // controls().adminStepList holds.
    void openStepList();
    // After the deal was deleted from this room: embedded, the next deal of
    // the list is selected (none when nothing is left); standalone, the page
    // closes when it can.
    void onAfterDelete();

    // The deal shown while the real one loads.
    static PactoraGroup placeholderDeal(const QString& paID, const QDateTime& now);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _refresh();
    void _showDeal(const PactoraGroup& deal, bool live);
    void _showFailure(const std::exception_ptr& error);
    void _showNotFound();
    void _buildContent(const PactoraGroup& deal);
    void _celebrate(const ZuvaMilestone& milestone);
    void _markReadNow();
    void _markArrivalsRead(const PactoraGroup& deal);
    void _setOnScreen(bool onScreen);
    void _applyCompact();
    QCoro::Task<> _showFoldedMenu();

    ProviderContainer& _container;
    QString _paID;
    bool _embedded;
    Shown _shown = Shown::loading;
    std::optional<QString> _role;
    bool _roleResolved = false;
    DealControls _controls;
    DealMilestones _milestones;
    std::optional<ZuvaMilestone> _milestone;
    int _milestoneSeq = 0;
    bool _markedShown = false;
    bool _openingMarked = false;
    bool _arrivalMarkDue = false;
    bool _onScreen = false;
    Subscription _markRead;
    Subscription _arrivalMark;
    std::exception_ptr _shownError;

    QStackedLayout* _stack;
    QWidget* _content = nullptr;
    CollapsiblePactoraHeader* _header = nullptr;
    PactoraMuteButton* _mute = nullptr;
    AdminActionsMenu* _adminMenu = nullptr;
    ParticipantDeleteButton* _participantDelete = nullptr;
    QWidget* _foldedMenu = nullptr;
    bool _compact = false;
    UnderDeletionBanner* _underDeletion = nullptr;
    QWidget* _deletionBanner = nullptr;
    ChatTabView* _chat = nullptr;
    QPointer<ZuvaErrorState> _error;
    QWidget* _errorPage = nullptr;
    QWidget* _notFound = nullptr;
    QPointer<ZuvaMilestoneCelebration> _celebration;
};

}  // namespace vornex
