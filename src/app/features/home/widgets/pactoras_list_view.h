#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "data/models/chat_model.h"

class QListView;
class QStackedLayout;
class QVariantAnimation;

namespace vornex {

class ChatListRows;
class HomeDealsState;
class NearEndGuard;
class ScrollToTopButton;
class ZuvaDroneLoaderCentered;
class ZuvaText;

namespace pactoras_tab {

class PaRowDelegate;
class TabIcon;

// The entries of one list, changed by id: a list that only grows inserts its
// new rows, one whose ids stay in order updates them in place, anything else
// resets. An extra last row holds the bottom loader while it is on.
class PaRowsModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void apply(std::vector<ChatModel> entries);
    void setBottomLoader(bool on);
    bool hasBottomLoader() const { return _bottomLoader; }

    const std::vector<ChatModel>& entries() const { return _entries; }
    // Null for the loader row.
    const ChatModel* entryAt(const QModelIndex& index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<ChatModel> _entries;
    bool _bottomLoader = false;
};

// The deal list view of the deals tab, for the open and closed lists and the
// search results: rows painted by the kit's deal-row delegate (entries that
// are not deals by the chat list's rows, once given), built only as they
// come into view; the loader, or an empty view, when there is nothing to
// show. In search mode it keeps only the entries matching the search text,
// unless its entries are filtered already. Its scroll position lives in the
// home screen's state under its storage key.
class PactorasListView : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString storageKey;
        QString emptyText;
        QString noResultsText;
        bool alreadyFiltered = false;
        // The floating scroll-to-top button and paging (the tab's two lists).
        bool scrollable = false;
    };

    PactorasListView(HomeDealsState& state, Options options, QWidget* parent = nullptr);
    ~PactorasListView() override;

    void setEntries(std::vector<ChatModel> entries);
    void setLoading(bool loading);
    void setBottomLoader(bool on);
    // The empty view's text, and its text for a search that found nothing.
    void setEmptyTexts(const QString& empty, const QString& noResults);
    // The backend id the rows are drawn for.
    void setViewerId(std::optional<QString> mongoUserId);
    void setSelectedDealId(std::optional<QString> paID);
    // Paints the entries that are not deals; without it they are drawn as deals.
    void setChatRows(std::unique_ptr<ChatListRows> rows);
    // The search mode or text changed.
    void refilter();

    std::function<void(const ChatModel&)> onTap;
    std::function<void(const ChatModel&)> onLongPress;
    // A right-click on a deal's row (`area` the pointer) or the menu key on
    // the current row (`area` the row); `area` is in `anchor`'s coordinates.
    std::function<void(const ChatModel&, QWidget* anchor, QRect area)> onContextMenu;
    // Scrolled to within 400 pixels of the end; after a further page that
    // brought nothing, only when the user comes toward the end again.
    std::function<void()> onNearEnd;
    // Whether a further page loads, and how many entries the list holds.
    void followPages(bool loadingMore, qsizetype loaded);

    // Back to the top over 320 ms, easing out; at once with `animated` false.
    void scrollToTop(bool animated = true);

    QListView* listView() const { return _list; }
    const std::vector<ChatModel>& shownEntries() const { return _model->entries(); }
    // Whether the rows, the loader or the empty view are shown.
    bool showsRows() const;
    bool showsLoader() const;
    bool showsEmpty() const;
    QString emptyText() const;
    // The current row carries the focus ring: the list has the focus and the
    // row was last moved to by the keyboard.
    bool showsKeyboardRow() const;
    QVariantAnimation* scrollAnimation() const { return _scroll; }
    const Options& options() const { return _options; }

    // The match text of an entry, lower-cased.
    static QString matchText(const ChatModel& entry);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void present();
    void tapAt(const QModelIndex& index);
    void longPressAt(const QModelIndex& index);
    void contextMenuAt(const QModelIndex& index, const QRect& area);
    void placeBottomLoader();
    void scrolled(int value);
    void checkNearEnd();
    void rangeChanged(int maximum);

    HomeDealsState& _state;
    Options _options;
    std::vector<ChatModel> _entries;
    bool _loading = false;
    bool _bottomLoaderOn = false;
    std::optional<QString> _viewerId;
    std::optional<QString> _selectedId;
    QStackedLayout* _stack;
    QListView* _list;
    PaRowsModel* _model;
    PaRowDelegate* _delegate;
    std::unique_ptr<ChatListRows> _chatRows;
    ZuvaDroneLoaderCentered* _loader;
    QWidget* _empty;
    TabIcon* _emptyIcon;
    ZuvaText* _emptyLabel;
    ScrollToTopButton* _toTop = nullptr;
    NearEndGuard* _guard = nullptr;  // the paged lists'
    QVariantAnimation* _scroll;
    QPointer<QWidget> _bottomLoader;
    // The offset to come back to once the rows are tall enough for it.
    std::optional<int> _restore;
    bool _restoring = false;
    bool _keyboardMoved = false;
};

}  // namespace pactoras_tab
}  // namespace vornex
