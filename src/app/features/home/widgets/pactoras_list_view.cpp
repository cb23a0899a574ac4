/*
 * Shows chats and deals in a painted list, with a loader page and an empty page stacked beside it.
 * Setters that change the content store their value and call present(), which filters the entries,
 * updates the model and picks the page. The model turns appended pages into row insertions, so the
 * view keeps its place, and falls back to a reset when the order changed. The delegate splits
 * painting between deal rows and chat rows. A saved scroll offset stays pending until the list is
 * long enough to reach it, and while it is pending no new offset is saved.
 */
#include "features/home/widgets/pactoras_list_view.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/chat_list_rows.h"
#include "core/widgets/near_end_guard.h"
#include "core/widgets/scroll_to_top_button.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_pa_row.h"
#include "core/widgets/zuva/zuva_painted_list.h"
#include "features/home/home_deals_state.h"
#include "features/home/pactoras_tab_style.h"
#include "features/home/widgets/pactoras_tab_parts.h"

namespace vornex::pactoras_tab {

// The model.

void PaRowsModel::apply(std::vector<ChatModel> entries) {
    // Ids decide whether the rows can stay in place; the full comparison further down decides
    // whether they need repainting.
    const auto sameId = [](const ChatModel& a, const ChatModel& b) { return a.id == b.id; };
    const size_t old = _entries.size();
    // True when the present rows are a prefix of the new ones. From a, b to a, b, c only c is
    // inserted, while a, c or c, a, b resets the model. The size test comes first because the
    // ranges after it reach old elements into the new list.
    const bool keepsOrder =
        entries.size() >= old && std::equal(_entries.begin(), _entries.end(), entries.begin(),
                                            entries.begin() + qsizetype(old), sameId);
    if (!keepsOrder) {
        // A reset also drops the view's current row and its index widgets, so the bottom loader's
        // widget has to be placed again afterwards.
        beginResetModel();
        _entries = std::move(entries);
        endResetModel();
        return;
    }
    const bool changed = !std::equal(_entries.begin(), _entries.end(), entries.begin(),
                                     entries.begin() + qsizetype(old));
    if (entries.size() > old) {
        // The rows so far keep their place; the new ones go before the loader row.
        std::vector<ChatModel> added(std::make_move_iterator(entries.begin() + qsizetype(old)),
                                     std::make_move_iterator(entries.end()));
        // Cut back to the old length, so the assignment below leaves the row count as it was until
        // beginInsertRows() announces the growth.
        entries.resize(old);
        if (changed) {
            _entries = std::move(entries);
            if (old > 0) emit dataChanged(index(0), index(int(old) - 1));
        }
        // The last row is inclusive: 20 old and 10 added entries give rows 20 to 29, and a loader
        // row moves from 20 to 30.
        beginInsertRows({}, int(old), int(old + added.size()) - 1);
        _entries.insert(_entries.end(), std::make_move_iterator(added.begin()),
                        std::make_move_iterator(added.end()));
        endInsertRows();
    } else if (changed) {
        _entries = std::move(entries);
        emit dataChanged(index(0), index(int(old) - 1));
    }
}

void PaRowsModel::setBottomLoader(bool on) {
    if (on == _bottomLoader) return;
    // The loader row comes right after the last entry and has no entry of its own.
    const int row = int(_entries.size());
    if (on) {
        beginInsertRows({}, row, row);
        _bottomLoader = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, row, row);
        _bottomLoader = false;
        endRemoveRows();
    }
}

const ChatModel* PaRowsModel::entryAt(const QModelIndex& index) const {
    // The loader row's index is valid but lies one past the entries, so it yields null here;
    // callers use that to tell it from a real row. The pointer goes into the vector and must not
    // be kept across apply().
    if (!index.isValid() || index.row() < 0 || size_t(index.row()) >= _entries.size())
        return nullptr;
    return &_entries[size_t(index.row())];
}

int PaRowsModel::rowCount(const QModelIndex& parent) const {
    // A flat list: rows have no children.
    if (parent.isValid()) return 0;
    return int(_entries.size()) + (_bottomLoader ? 1 : 0);
}

QVariant PaRowsModel::data(const QModelIndex& index, int role) const {
    const ChatModel* entry = entryAt(index);
    if (!entry || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) return {};
    return entry->name.value_or(QString());
}

// The delegate: the kit's deal row, the loader row, and a focus ring on the
// row the keyboard moved to.
class PaRowDelegate : public ZuvaPaRowDelegate {
public:
    PaRowDelegate(PactorasListView* view, QListView* list, PaRowsModel* model)
        : ZuvaPaRowDelegate(
              list, [model](const QModelIndex& i) { return model->entryAt(i); }, list),
          _view(view),
          _list(list),
          _model(model) {}

    void setChatRows(ChatListRows* rows) { _chatRows = rows; }
    // The id is kept here as well as in the base class, because the chat rows and the ring colour
    // need it in paint().
    void setSelectedId(std::optional<QString> paID) {
        _selectedId = paID;
        setSelectedDealId(std::move(paID));
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (const ChatModel* entry = chatEntryAt(index)) {
            const bool focused = index == _list->currentIndex() && _list->hasFocus();
            const bool selected = _selectedId && entry->paID == _selectedId;
            // Chat rows get no focus ring; the focused current row is painted as hovered instead.
            const bool hovered = focused || (option.state & QStyle::State_MouseOver);
            _chatRows->paint(*painter, QRectF(option.rect), *entry, {selected, hovered}, _list);
            return;
        }
        ZuvaPaRowDelegate::paint(painter, option, index);
        const ChatModel* entry = _model->entryAt(index);
        // The ring goes on top of the finished deal row, and only while the keyboard is what moves
        // the current row.
        if (!entry || index != _list->currentIndex() || !_view->showsKeyboardRow()) return;
        const ZuvaTokens& t = zuva(_list);
        const bool selected = _selectedId && entry->paID == _selectedId;
        // The ring colour is chosen against the background it lies on, which differs for a
        // selected row.
        const Argb under = selected ? t.panel2 : t.paper2;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(zuva_contrast::focusOn(t, under).color(), st::keyboardRingWidth));
        painter->setBrush(Qt::NoBrush);
        // A stroke is centred on its path, so half its width is added to keep the outer edge at
        // the inset: an inset of 2 with a width of 2 puts the path at 3.
        const qreal inset = st::keyboardRingInset + st::keyboardRingWidth / 2.0;
        painter->drawRoundedRect(QRectF(option.rect).adjusted(inset, inset, -inset, -inset - 1),
                                 st::keyboardRingRadius, st::keyboardRingRadius);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Must come first, as the loader row has no entry for the other two branches to measure.
        if (!_model->entryAt(index)) return {option.rect.width(), st::bottomLoaderRowHeight};
        if (const ChatModel* entry = chatEntryAt(index))
            return {option.rect.width(), _chatRows->rowHeight(*entry, _list)};
        return ZuvaPaRowDelegate::sizeHint(option, index);
    }

private:
    // The entry when the chat list's rows paint it.
    const ChatModel* chatEntryAt(const QModelIndex& index) const {
        // Null for the loader row, for deals, and for everything while no chat rows are set; those
        // cases go to the base delegate.
        const ChatModel* entry = _model->entryAt(index);
        return entry && !entry->isPactora && _chatRows ? entry : nullptr;
    }

    PactorasListView* _view;
    QListView* _list;
    PaRowsModel* _model;
    ChatListRows* _chatRows = nullptr;
    std::optional<QString> _selectedId;
};

// The view.

PactorasListView::PactorasListView(HomeDealsState& state, Options options, QWidget* parent)
    : QWidget(parent),
      _state(state),
      _options(std::move(options)),
      _stack(new QStackedLayout(this)),
      _list(new QListView),
      _model(new PaRowsModel(this)),
      _scroll(new QVariantAnimation(this)) {
    setObjectName(_options.storageKey);
    _stack->setContentsMargins({});

    _list->setObjectName(QStringLiteral("paList"));
    setUpPaintedList(_list, {.seeThrough = false});
    _list->setFocusPolicy(Qt::StrongFocus);
    _list->setModel(_model);
    _delegate = new PaRowDelegate(this, _list, _model);
    _list->setItemDelegate(_delegate);
    _delegate->setOnTap([this](const QModelIndex& index) { tapAt(index); });
    _delegate->setOnLongPress([this](const QModelIndex& index) { longPressAt(index); });
    _delegate->setOnContextMenu([this](const QModelIndex& index, QPoint at) {
        contextMenuAt(index, QRect(at, QSize(1, 1)));
    });
    // Keys and focus changes reach the list itself, mouse presses its viewport, so both are
    // watched.
    _list->installEventFilter(this);
    _list->viewport()->installEventFilter(this);
    _stack->addWidget(_list);

    _loader = new ZuvaDroneLoaderCentered(st::bigLoaderSize);
    _loader->setObjectName(QStringLiteral("paListLoader"));
    _stack->addWidget(_loader);

    _empty = new QWidget;
    _empty->setObjectName(QStringLiteral("paListEmpty"));
    auto* column = new QVBoxLayout(_empty);
    column->setContentsMargins(st::emptyPadding);
    column->setSpacing(st::emptyGap);
    column->addStretch(1);
    _emptyIcon = new TabIcon(ZuvaIcons::deals, st::emptyIconSize, [](const QWidget* w) {
        return zuva(w).inkMute.withOpacity(st::emptyIconOpacity);
    });
    column->addWidget(_emptyIcon, 0, Qt::AlignHCenter);
    _emptyLabel = new ZuvaText({}, sansStyle(st::emptyTextSize, 500), &ZuvaTokens::inkMute);
    _emptyLabel->setAlignment(Qt::AlignHCenter);
    _emptyLabel->setObjectName(QStringLiteral("paListEmptyText"));
    column->addWidget(_emptyLabel);
    column->addStretch(1);
    _stack->addWidget(_empty);

    // Without scrolling there is no guard, which is why followPages() tests for it.
    if (_options.scrollable) {
        _toTop = new ScrollToTopButton(_list, this);
        _guard = new NearEndGuard(_list, [this] { checkNearEnd(); });
    }

    _scroll->setDuration(int(st::scrollToTopDuration.count()));
    _scroll->setEasingCurve(ZuvaCurves::easeOutCubic());
    connect(_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { _list->verticalScrollBar()->setValue(value.toInt()); });

    QScrollBar* bar = _list->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &PactorasListView::scrolled);
    connect(bar, &QScrollBar::rangeChanged, this,
            [this](int, int maximum) { rangeChanged(maximum); });
    // A scroll the user makes wins over the position still to come back to.
    connect(bar, &QScrollBar::actionTriggered, this, [this] { _restore.reset(); });
    // Only remembered here: the list has no rows yet, so its scroll range could not hold the
    // offset. rangeChanged() applies it later.
    if (const int saved = _state.scrollOffset(_options.storageKey); saved > 0) _restore = saved;

    // Needs the model, delegate and all three pages in place, so it ends the constructor.
    present();
}

PactorasListView::~PactorasListView() = default;

void PactorasListView::setEntries(std::vector<ChatModel> entries) {
    if (entries == _entries) return;
    _entries = std::move(entries);
    present();
}

void PactorasListView::setLoading(bool loading) {
    if (loading == _loading) return;
    _loading = loading;
    present();
}

void PactorasListView::setBottomLoader(bool on) {
    if (on == _bottomLoaderOn) return;
    _bottomLoaderOn = on;
    present();
}

void PactorasListView::setEmptyTexts(const QString& empty, const QString& noResults) {
    if (empty == _options.emptyText && noResults == _options.noResultsText) return;
    _options.emptyText = empty;
    _options.noResultsText = noResults;
    present();
}

void PactorasListView::setViewerId(std::optional<QString> mongoUserId) {
    if (mongoUserId == _viewerId) return;
    _viewerId = mongoUserId;
    _delegate->setViewerId(std::move(mongoUserId));
}

void PactorasListView::setSelectedDealId(std::optional<QString> paID) {
    if (paID == _selectedId) return;
    _selectedId = paID;
    _delegate->setSelectedId(std::move(paID));
    // A selected row may be of another height.
    _list->doItemsLayout();
}

void PactorasListView::setChatRows(std::unique_ptr<ChatListRows> rows) {
    _chatRows = std::move(rows);
    // The delegate only borrows the rows; the view owns them. Passing null sends entries that are
    // not deals back to the base delegate.
    _delegate->setChatRows(_chatRows.get());
    if (_chatRows) {
        // Takes the rows now in the model, which a search may have narrowed, not the full entry
        // list.
        _chatRows->setEntries(_model->entries());
        _chatRows->setOnRowChanged([this](const QString&) { _list->viewport()->update(); });
    }
    _list->doItemsLayout();
}

void PactorasListView::refilter() {
    present();
}

QString PactorasListView::matchText(const ChatModel& entry) {
    // A deal with id 12 and title Lamp gives "pa 12 - lamp", so a search can match the prefix, the
    // id or the title. Missing parts count as empty.
    if (entry.isPactora) {
        return (QStringLiteral("PA ") + entry.paID.value_or(QString()) + QStringLiteral(" - ") +
                entry.productTitle.value_or(QString()))
            .toLower();
    }
    return entry.name.value_or(QString()).toLower();
}

void PactorasListView::present() {
    std::vector<ChatModel> shown;
    // Search mode with nothing typed counts as not searching: all entries show, and an empty list
    // gets the ordinary empty text.
    const bool searching = _state.searchMode() && !_state.searchText().isEmpty();
    if (searching && !_options.alreadyFiltered) {
        // The text as typed, blanks included.
        const QString needle = _state.searchText().toLower();
        for (const ChatModel& entry : _entries)
            if (matchText(entry).contains(needle)) shown.push_back(entry);
    } else {
        shown = _entries;
    }

    // The chat rows keep what they loaded only for the entries shown.
    if (_chatRows) _chatRows->setEntries(shown);
    if (shown.empty()) {
        // The loader row goes too, so an empty list has no rows at all.
        _model->setBottomLoader(false);
        _model->apply({});
        // The full-page loader appears only when there is nothing to show; rows already present
        // stay visible during a load.
        if (_loading) {
            _stack->setCurrentWidget(_loader);
            return;
        }
        _emptyIcon->setIcon(searching ? ZuvaIcons::noResults : ZuvaIcons::deals);
        _emptyLabel->setText(searching ? _options.noResultsText : _options.emptyText);
        _stack->setCurrentWidget(_empty);
        return;
    }
    // The order matters: entries first, then the loader row behind them, then the widget, which
    // needs that row to exist.
    _model->apply(std::move(shown));
    _model->setBottomLoader(_bottomLoaderOn);
    placeBottomLoader();
    _stack->setCurrentWidget(_list);
}

void PactorasListView::placeBottomLoader() {
    if (!_model->hasBottomLoader()) return;
    const QModelIndex last = _model->index(_model->rowCount() - 1);
    // The view ties the widget to its row, so it follows when new entries push the loader down and
    // can be kept. Once the row was removed or the model reset, the lookup no longer finds it and
    // a new one is made.
    if (_bottomLoader && _list->indexWidget(last) == _bottomLoader) return;
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("paListBottomLoader"));
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins({});
    layout->addWidget(new ZuvaDroneLoader(st::bottomLoaderSize), 0, Qt::AlignCenter);
    _list->setIndexWidget(last, holder);
    _bottomLoader = holder;
}

bool PactorasListView::showsRows() const {
    return _stack->currentWidget() == _list;
}

bool PactorasListView::showsLoader() const {
    return _stack->currentWidget() == _loader;
}

bool PactorasListView::showsEmpty() const {
    return _stack->currentWidget() == _empty;
}

QString PactorasListView::emptyText() const {
    return _emptyLabel->text();
}

void PactorasListView::tapAt(const QModelIndex& index) {
    const ChatModel* entry = _model->entryAt(index);
    // Catches the loader row and also an invalid index, as when Enter is pressed with no current
    // row.
    if (!entry) return;
    setCurrentInPlace(_list, index);
    if (onTap) onTap(*entry);
}

void PactorasListView::longPressAt(const QModelIndex& index) {
    const ChatModel* entry = _model->entryAt(index);
    // Only deals have row actions.
    if (!entry || !entry->isPactora || !entry->paID) return;
    setCurrentInPlace(_list, index);
    if (onLongPress) onLongPress(*entry);
}

// A pointer passes a 1 by 1 area at its position and the Menu key the whole row's rectangle, so
// the menu can be placed beside either. Without a menu handler the long-press handler serves
// instead.
void PactorasListView::contextMenuAt(const QModelIndex& index, const QRect& area) {
    const ChatModel* entry = _model->entryAt(index);
    if (!entry || !entry->isPactora || !entry->paID) return;
    setCurrentInPlace(_list, index);
    if (onContextMenu) {
        onContextMenu(*entry, _list->viewport(), area);
    } else if (onLongPress) {
        onLongPress(*entry);
    }
}

bool PactorasListView::showsKeyboardRow() const {
    // The flag is set by navigation keys and by Tab focus, and cleared by a mouse press, so
    // clicking a row leaves no ring.
    return _keyboardMoved && _list->hasFocus() && _list->currentIndex().isValid();
}

void PactorasListView::scrollToTop(bool animated) {
    // A pending offset is dropped, or the next range change would pull the list back down. The
    // running animation stops for the same reason before a direct jump.
    _restore.reset();
    _scroll->stop();
    QScrollBar* bar = _list->verticalScrollBar();
    if (!animated || bar->value() == 0) {
        bar->setValue(0);
        return;
    }
    _scroll->setStartValue(bar->value());
    _scroll->setEndValue(0);
    _scroll->start();
}

void PactorasListView::followPages(bool loadingMore, qsizetype loaded) {
    if (_guard) _guard->follow(loadingMore, loaded);
}

void PactorasListView::scrolled(int value) {
    // While an offset is pending or being applied, the bar's value is only provisional; saving it
    // would overwrite the real one, for instance with 0 before the rows arrive.
    if (_restoring || _restore) return;
    _state.setScrollOffset(_options.storageKey, value);
}

void PactorasListView::checkNearEnd() {
    // Runs as the guard's callback. Positions set by a restore do not count as the user nearing
    // the end.
    if (_restoring || !onNearEnd || _model->entries().empty() || _guard->stalled()) return;
    const QScrollBar* bar = _list->verticalScrollBar();
    // With a maximum of 2000 and a value of 1700, 300 pixels remain, and more is asked for if the
    // look-ahead distance is at least that. A maximum of 0 means nothing to scroll and asks for
    // nothing.
    if (bar->maximum() > 0 && bar->maximum() - bar->value() <= st::pageAheadDistance) {
        // The count is handed over before the callback runs, since the callback may itself change
        // the entries.
        _guard->asking(qsizetype(_model->entries().size()));
        onNearEnd();
    }
}

void PactorasListView::rangeChanged(int maximum) {
    if (!_restore || maximum <= 0) return;
    // Goes as far as the range allows. A saved 900 with a maximum of 400 moves to 400 and stays
    // pending; when more rows raise the maximum to 1200, it lands on 900 and is done.
    const int target = std::min(*_restore, maximum);
    if (target == *_restore) _restore.reset();
    // setValue() signals at once, so the flag keeps scrolled() and checkNearEnd() from acting on
    // this move.
    _restoring = true;
    _list->verticalScrollBar()->setValue(target);
    _restoring = false;
}

bool PactorasListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                tapAt(_list->currentIndex());
                // Consumed, so the list view does not handle the same key as an activation of its
                // own.
                return true;
            case Qt::Key_Menu: {
                // The row's menu beside the row itself.
                const QModelIndex current = _list->currentIndex();
                contextMenuAt(current, _list->visualRect(current));
                return true;
            }
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Home:
            case Qt::Key_End:
                // Moving by keyboard overrides a pending offset just as a scroll does. The key is
                // then left to the list, which does the actual move.
                _restore.reset();
                _keyboardMoved = true;
                // Starting from nowhere, the first key lands on the first row.
                if (!_list->currentIndex().isValid() && _model->rowCount() > 0) {
                    _list->setCurrentIndex(_model->index(0));
                    return true;
                }
                break;
            default:
                break;
        }
    }
    // Only notes the press; the event still goes on to the viewport.
    if (watched == _list->viewport() && event->type() == QEvent::MouseButtonPress)
        _keyboardMoved = false;
    if (watched == _list && event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus gained by a click or from code leaves the flag as it was.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) _keyboardMoved = true;
    }
    // The ring and the chat rows' highlight depend on focus, so they are repainted when it comes
    // or goes.
    if (watched == _list && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        _list->viewport()->update();
    return QWidget::eventFilter(watched, event);
}

void PactorasListView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The range may have settled while the view was hidden, with no further change to come, so the
    // pending offset is tried against the present maximum.
    if (_restore) rangeChanged(_list->verticalScrollBar()->maximum());
}

}  // namespace vornex::pactoras_tab
