/*
 * Shows the feed as one list whose rows are painted cards, with a real widget only in the loader
 * row. Posts enter through setPosts and go to the model; the delegate lays each one out when a
 * size, a paint or a pointer position asks for it and keeps the result by post id. Sizes, painting
 * and hit tests read that same layout, so a click lands on what was drawn. Events of the list and
 * its viewport pass through the delegate's event filter, which turns them into a part of a card
 * and then into a handler call or the full text.
 */
#include "features/newsfeed/widgets/newsfeed_feed_list.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/theme/theme_host.h"
#include "core/utils/time_ago.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_painted_list.h"
#include "features/newsfeed/newsfeed_style.h"
#include "features/newsfeed/widgets/newsfeed_list_setup.h"
#include "features/newsfeed/widgets/newsfeed_long_text.h"

namespace vornex {

namespace st = newsfeed_style;

// The model.

void NewsfeedFeedModel::apply(QList<NewsfeedPost> posts) {
    const auto sameId = [](const NewsfeedPost& a, const NewsfeedPost& b) { return a.id == b.id; };
    const qsizetype old = _posts.size();
    // The size is compared first because std::equal reads as many new posts as there are old ones.
    // Going from a, b to a, b, c keeps the places and inserts row 2; going to c, a, b or to a
    // alone resets. An empty feed always keeps its places, so a first load is an insert.
    const bool keepsPlaces =
        posts.size() >= old && std::equal(_posts.begin(), _posts.end(), posts.begin(), sameId);
    if (!keepsPlaces) {
        beginResetModel();
        _posts = std::move(posts);
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < old; ++i) {
        // An equal post emits nothing, so its row is neither measured nor painted again.
        if (_posts[i] == posts[i]) continue;
        _posts[i] = posts[i];
        emit dataChanged(index(int(i)), index(int(i)));
    }
    if (posts.size() > old) {
        // The new rows go in front of the loader row if there is one: with 10 posts and a loader
        // at row 10, 5 more become rows 10 to 14 and the loader moves to 15.
        beginInsertRows({}, int(old), int(posts.size()) - 1);
        _posts.append(posts.mid(old));
        endInsertRows();
    }
}

void NewsfeedFeedModel::setLoaderRow(bool on) {
    if (on == _loaderRow) return;
    // The loader's row number is the count of posts, whether it is being added or removed.
    // rowCount reads the flag, so the flag may change only between the begin and end calls.
    const int row = int(_posts.size());
    if (on) {
        beginInsertRows({}, row, row);
        _loaderRow = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, row, row);
        _loaderRow = false;
        endRemoveRows();
    }
}

const NewsfeedPost* NewsfeedFeedModel::postAt(const QModelIndex& index) const {
    // The loader row's number equals the count of posts, so the range check turns it away. Callers
    // take null as "not a card" and need no test of their own for the loader or for an invalid
    // index.
    if (!index.isValid() || index.model() != this || index.row() >= _posts.size()) return nullptr;
    return &_posts[index.row()];
}

QModelIndex NewsfeedFeedModel::indexOf(const QString& id) const {
    for (qsizetype i = 0; i < _posts.size(); ++i)
        if (_posts[i].id == id) return index(int(i));
    return {};
}

int NewsfeedFeedModel::rowCount(const QModelIndex& parent) const {
    // A flat list has no children, so a valid parent must report no rows.
    return parent.isValid() ? 0 : int(_posts.size()) + (_loaderRow ? 1 : 0);
}

QVariant NewsfeedFeedModel::data(const QModelIndex& index, int role) const {
    const NewsfeedPost* post = postAt(index);
    if (!post) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return post->callSign + QStringLiteral(": ") + post->content.value_or(QString());
    return {};
}

// The delegate.

NewsfeedCardDelegate::NewsfeedCardDelegate(QListView* list, NewsfeedFeedModel* model,
                                           const Clock& clock)
    : QStyledItemDelegate(list),
      _list(list),
      _viewport(list->viewport()),
      _model(model),
      _clock(clock),
      _pictures(this, [list] { list->viewport()->update(); }) {
    // Without tracking, moves arrive only while a button is held and hover would not work. The
    // filter goes on both objects because mouse events reach the viewport, while keys and focus
    // reach the list.
    list->viewport()->setMouseTracking(true);
    list->viewport()->installEventFilter(this);
    list->installEventFilter(this);
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) { rowsChanged(from, to); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        // Posts gone from the feed leave no layouts behind.
        _cache.clear();
        _hoverIndex = QPersistentModelIndex();
        _pressIndex = QPersistentModelIndex();
    });
}

void NewsfeedCardDelegate::setViewerId(std::optional<QString> userId) {
    if (userId == _viewerId) return;
    _viewerId = std::move(userId);
    _list->viewport()->update();
}

void NewsfeedCardDelegate::forgetLayouts() {
    _cache.clear();
}

qreal NewsfeedCardDelegate::rowWidth() const {
    // At least 1, as a viewport that has not been given its size may be 0 wide.
    return std::max(1, _list->viewport()->width());
}

// Returns the cached layout while the width, the height limit and the whole post still match, and
// otherwise makes a new one in its place. Comparing the post itself means that a changed post
// cannot be painted with its old layout. The pointer leads into the hash, so use it before the
// next call that may insert or clear.
const NewsfeedCardLayout* NewsfeedCardDelegate::layoutAt(const QModelIndex& index) const {
    const NewsfeedPost* post = _model->postAt(index);
    if (!post) return nullptr;
    const qreal width = rowWidth();
    // A card is never taller than the list can show at once.
    const qreal height = _list->viewport()->height();
    auto found = _cache.find(post->id);
    if (found != _cache.end() && found->layout.rowWidth == width &&
        found->layout.maxHeight == height && found->post == *post)
        return &found->layout;
    ++_layoutsMade;
    found = _cache.insert(post->id, {*post, NewsfeedCardLayout::of(*post, width, height, _list)});
    return &found->layout;
}

void NewsfeedCardDelegate::rowsChanged(const QModelIndex& from, const QModelIndex& to) {
    for (int row = from.row(); row <= to.row(); ++row) {
        const QModelIndex index = _model->index(row);
        const NewsfeedPost* post = _model->postAt(index);
        if (!post) continue;
        const auto cached = _cache.constFind(post->id);
        // Read before layoutAt, which overwrites the cached entry. With nothing cached, -1 differs
        // from any real height and the list is told.
        const int before = cached == _cache.cend() ? -1 : cached->layout.height;
        const NewsfeedCardLayout* now = layoutAt(index);
        // Only a row whose height changed needs the list laid out again.
        if (now && now->height != before) emit sizeHintChanged(index);
    }
}

QSize NewsfeedCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const NewsfeedCardLayout* layout = layoutAt(index);
    // A row without a layout is the loader row, which has a fixed height.
    return {int(rowWidth()), layout ? layout->height : st::moreLoaderRow};
}

void NewsfeedCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const NewsfeedPost* post = _model->postAt(index);
    const NewsfeedCardLayout* layout = layoutAt(index);
    if (!post || !layout) return;
    NewsfeedCardLook look;
    look.liked = post->likedBy(_viewerId);
    // Worked out on each paint and not part of the layout, so a passing minute or another viewer
    // needs a repaint but no new measuring.
    look.time = timeAgo(post->date, _clock);
    if (index == _hoverIndex) look.hover = _hover;
    if (index == _list->currentIndex() && _list->hasFocus()) look.focus = _keyboardPart;
    NewsfeedCard::paint(*painter, option.rect.topLeft(), *post, *layout, look, _pictures, _list);
}

// Layouts are in the row's own coordinates, so the row's place in the viewport is taken off first.
// `index` is set even when no part is hit, and may then be invalid or the loader row.
NewsfeedCardHit NewsfeedCardDelegate::hitAt(const QPoint& viewportPos, QModelIndex* index) const {
    const QModelIndex at = _list->indexAt(viewportPos);
    if (index) *index = at;
    const NewsfeedCardLayout* layout = layoutAt(at);
    if (!layout) return {};
    const QRect rect = _list->visualRect(at);
    return layout->hitAt(QPointF(viewportPos - rect.topLeft()));
}

void NewsfeedCardDelegate::updatePart(const QModelIndex& index, const NewsfeedCardHit& hit) const {
    const NewsfeedCardLayout* layout = layoutAt(index);
    if (!layout || hit.isNone()) return;
    const QRect rect = _list->visualRect(index);
    _list->viewport()->update(layout->boxOf(hit).translated(rect.topLeft()).toAlignedRect());
}

void NewsfeedCardDelegate::setHover(const QModelIndex& index, NewsfeedCardHit hit) {
    if (QPersistentModelIndex(index) == _hoverIndex && hit == _hover) return;
    // The old part is repainted before the fields change, since its box is found from them; the
    // new part follows after. Either call does nothing when there is no part.
    updatePart(_hoverIndex, _hover);
    _hoverIndex = index;
    _hover = hit;
    updatePart(_hoverIndex, _hover);
    if (hit.isNone())
        _list->viewport()->unsetCursor();
    else
        _list->viewport()->setCursor(Qt::PointingHandCursor);
}

void NewsfeedCardDelegate::activate(const QModelIndex& index, const NewsfeedCardHit& hit) {
    const NewsfeedPost* found = _model->postAt(index);
    if (!found) return;
    // The handler may change the model: it gets its own copy.
    const NewsfeedPost post = *found;
    switch (hit.part) {
        case NewsfeedCardHit::Part::like:
            if (_handlers.like) _handlers.like(post);
            break;
        case NewsfeedCardHit::Part::comment:
            if (_handlers.comment) _handlers.comment(post);
            break;
        case NewsfeedCardHit::Part::image:
            if (_handlers.image) _handlers.image(post, hit.image);
            break;
        case NewsfeedCardHit::Part::more:
            // The keyboard may stand on it from a row that had one.
            if (const NewsfeedCardLayout* layout = layoutAt(index);
                layout && !layout->more.isEmpty())
                NewsfeedReadMore::open(_list, post.content.value_or(QString()).trimmed(),
                                       post.callSign);
            break;
        case NewsfeedCardHit::Part::none:
            break;
    }
}

// Returns true for a key it used, which keeps the list from handling it too. Up, Down and the rest
// return false and move through the rows as usual.
bool NewsfeedCardDelegate::key(QKeyEvent* event) {
    const QModelIndex current = _list->currentIndex();
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right: {
            // Like, comment and, under a cut text, "Read more", in turn.
            using Part = NewsfeedCardHit::Part;
            const NewsfeedCardLayout* layout = layoutAt(current);
            std::vector<Part> parts{Part::like, Part::comment};
            if (layout && !layout->more.isEmpty()) parts.insert(parts.begin(), Part::more);
            auto at = std::find(parts.begin(), parts.end(), _keyboardPart.part);
            // A part that this row lacks, such as "Read more" carried over from another row,
            // counts as the first one.
            const int i = at == parts.end() ? 0 : int(at - parts.begin());
            // Left is a step forward by one less than the count, which keeps the remainder from
            // going negative. With three parts, Left from 0 gives (0 + 2) % 3 = 2, the last.
            const int step = event->key() == Qt::Key_Right ? 1 : int(parts.size()) - 1;
            _keyboardPart = {parts[size_t((i + step) % int(parts.size()))]};
            if (current.isValid()) _list->viewport()->update(_list->visualRect(current));
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (!_model->postAt(current)) return false;
            activate(current, _keyboardPart);
            return true;
        default:
            return false;
    }
}

bool NewsfeedCardDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _list) {
        if (event->type() == QEvent::KeyPress) return key(static_cast<QKeyEvent*>(event));
        // The keyboard's mark is painted only while the list has focus, so it has to appear or
        // vanish here.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            _viewport->update();
        return false;
    }
    if (watched != _viewport) return false;
    switch (event->type()) {
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            QModelIndex index;
            const NewsfeedCardHit hit = hitAt(mouse->position().toPoint(), &index);
            // Over a card but off its parts the index is dropped as well, so moving across plain
            // areas changes nothing and repaints nothing.
            setHover(hit.isNone() ? QModelIndex() : index, hit);
            return false;
        }
        case QEvent::Leave:
            setHover({}, {});
            return false;
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) return false;
            QModelIndex index;
            _pressed = hitAt(mouse->position().toPoint(), &index);
            _pressIndex = index;
            // The loader row never becomes current by a click.
            if (_model->postAt(index)) setCurrentInPlace(_list, index);
            // A press on a part stops here; one beside the parts goes on to the list.
            return !_pressed.isNone();
        }
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton || _pressed.isNone()) return false;
            QModelIndex index;
            const NewsfeedCardHit there = hitAt(mouse->position().toPoint(), &index);
            // The press is cleared before anything is activated, so a handler that changes the
            // feed or runs events finds no press pending.
            const NewsfeedCardHit pressed = std::exchange(_pressed, {});
            const QPersistentModelIndex pressIndex =
                std::exchange(_pressIndex, QPersistentModelIndex());
            // A click counts only if it ends on the part and row where it began. The persistent
            // index follows its row when others are inserted, and turns invalid on a reset, which
            // cancels the click.
            if (there == pressed && QPersistentModelIndex(index) == pressIndex) {
                // The keyboard carries on from the clicked part. Images are left out because the
                // arrow keys never step onto them.
                if (pressed.part != NewsfeedCardHit::Part::image) _keyboardPart = pressed;
                activate(index, pressed);
            }
            return true;
        }
        default:
            return false;
    }
}

// The list.

NewsfeedFeedList::NewsfeedFeedList(const Clock& clock, QWidget* parent)
    : QListView(parent),
      _model(new NewsfeedFeedModel(this)),
      _delegate(new NewsfeedCardDelegate(this, _model, clock)) {
    setUpNewsfeedList(*this, _model, _delegate, st::footerHeight * 2);
    setFocusPolicy(Qt::StrongFocus);
}

void NewsfeedFeedList::setPosts(QList<NewsfeedPost> posts, bool loadingMore) {
    _model->apply(std::move(posts));
    // Follows apply, so that a new loader row is placed after the posts just added.
    _model->setLoaderRow(loadingMore);
    placeMoreLoader();
}

void NewsfeedFeedList::placeMoreLoader() {
    if (!_model->hasLoaderRow()) return;
    const QModelIndex last = _model->index(_model->rowCount() - 1);
    // The pointer alone does not tell whether the loader still sits in this row, so the row is
    // asked as well; after a reset it has to be given a new one.
    if (_moreLoader && indexWidget(last) == _moreLoader) return;
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("newsfeedMoreLoader"));
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins({});
    layout->addWidget(new ZuvaDroneLoader(st::moreLoader), 0, Qt::AlignCenter);
    // The view takes ownership of the holder, and the guarded pointer goes null once it is
    // deleted.
    setIndexWidget(last, holder);
    _moreLoader = holder;
}

bool NewsfeedFeedList::event(QEvent* event) {
    if (event->type() == themeChangeEvent()) {
        // The cache does not compare themes, so old layouts would still match. They are dropped
        // before the list asks for sizes again.
        _delegate->forgetLayouts();
        scheduleDelayedItemsLayout();
    }
    return QListView::event(event);
}

}  // namespace vornex
