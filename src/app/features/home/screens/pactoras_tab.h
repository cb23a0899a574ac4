#pragma once

#include <qcoro/qcorotask.h>
#include <QWidget>
#include <optional>
#include <vector>

#include "data/models/chat_model.h"
#include "data/models/pactora_group.h"

class QScrollArea;
class QStackedWidget;

namespace vornex {

class HomeDealsState;
class ProviderContainer;
class WidgetWatch;
class ZuvaLoadingScan;
class ZuvaTabs;

namespace pactoras_tab {
class PaDetailPane;
class PaErrorBanner;
class PaOverviewStrip;
class PaSyncBar;
class PactorasListView;
enum class PaRowAction;
}  // namespace pactoras_tab

// Tab 1 of the home screen: the deal list pane (totals, the open and closed
// lists, search results) and the detail pane with the selected deal's room,
// side by side. Narrower than both need, it shows one at a time: the list,
// or the selected deal's room under a button back to the list (as the back
// request does).
// Everything it shows lives in the deal providers and the home screen's
// HomeDealsState, so the tab can be discarded and rebuilt at any time.
class PactorasTab : public QWidget {
    Q_OBJECT
public:
    PactorasTab(ProviderContainer& container, HomeDealsState& state, QWidget* parent = nullptr);
    ~PactorasTab() override;

    // The desktop's pull to refresh (F5, the refresh button): both lists back
    // to their top and first page, then the chats reloaded.
    QCoro::Task<> refreshLists();
    // The long press on a deal's row: the action sheet, then the deletion or
    // the resume. Does nothing for a deal id that is not a number or a user
    // without a backend id.
    QCoro::Task<> showRowActions(ChatModel entry);
    // The right-click (or the menu key) on a deal's row: the same actions as
    // a pop-up menu beside `area` of `anchor`, then the same deletion or resume.
    QCoro::Task<> showRowMenu(ChatModel entry, QWidget* anchor, QRect area);

    pactoras_tab::PactorasListView* activeList() const { return _activeList; }
    pactoras_tab::PactorasListView* completeList() const { return _completeList; }
    pactoras_tab::PactorasListView* searchList() const { return _searchList; }
    pactoras_tab::PaOverviewStrip* strip() const { return _strip; }
    pactoras_tab::PaErrorBanner* banner() const { return _banner; }
    pactoras_tab::PaSyncBar* syncBar() const { return _syncBar; }
    pactoras_tab::PaDetailPane* detailPane() const { return _detail; }
    QWidget* listPane() const { return _listPane; }
    // True while only one pane is shown.
    bool isSinglePane() const;
    ZuvaTabs* tabs() const { return _tabs; }
    // The body shown under the tabs: the search page, the load error, the
    // loader or the two lists.
    QWidget* currentBody() const;
    // The list of the current sub-tab.
    pactoras_tab::PactorasListView* currentList() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _retext();
    void _refresh();
    void _arrangePanes();
    void _backToList();
    void _showBody();
    void _subTabChosen(int index);
    void _showSubTab();
    void _tap(const ChatModel& entry);
    void _retry();
    // The deal number and the user's backend id the row actions need, or none.
    std::optional<std::pair<qint64, QString>> _actionTarget(const ChatModel& entry) const;
    QCoro::Task<> _act(pactoras_tab::PaRowAction action, qint64 number, QString uid);
    QCoro::Task<> _confirmDelete(qint64 number, QString uid);
    QCoro::Task<> _resume(qint64 number, QString uid);
    void _snack(const QString& message);

    ProviderContainer& _container;
    HomeDealsState& _state;
    WidgetWatch* _watch;
    QWidget* _listPane;
    QWidget* _divider;
    QWidget* _backRow;
    bool _backHandled = false;
    pactoras_tab::PaErrorBanner* _banner;
    pactoras_tab::PaOverviewStrip* _strip;
    ZuvaTabs* _tabs;
    pactoras_tab::PaSyncBar* _syncBar;
    QStackedWidget* _body;
    QWidget* _searchPage;
    ZuvaLoadingScan* _searchProgress;
    pactoras_tab::PactorasListView* _searchList;
    QScrollArea* _errorPage;
    QWidget* _errorState = nullptr;
    QString _errorShown;
    QWidget* _loaderPage;
    QStackedWidget* _tabView;
    pactoras_tab::PactorasListView* _activeList;
    pactoras_tab::PactorasListView* _completeList;
    pactoras_tab::PaDetailPane* _detail;
    std::vector<PactoraGroup> _searchResults;
    bool _polished = false;
};

}  // namespace vornex
