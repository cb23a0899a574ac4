/*
 * Shows one post and its comments as a list whose rows are painted by a delegate instead of being
 * built from widgets. The model maps an optional view to rows and reports a change as an insert,
 * an in-place change or a reset. The delegate measures the post and the comment texts, caches the
 * result, and reads the same geometry for size hints, painting and hit testing, so a change to one
 * of these has to reach the others. Mouse events come through a filter on the viewport, where a
 * press and a release on the same part open a text or call the owner back.
 */
#include "features/newsfeed/widgets/newsfeed_post_list.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_avatar.h"
#include "features/newsfeed/newsfeed_style.h"
#include "features/newsfeed/widgets/newsfeed_card.h"
#include "features/newsfeed/widgets/newsfeed_list_setup.h"
#include "platform/async/clock.h"

namespace vornex {

namespace st = newsfeed_style;

namespace {

// Serves both measuring in the layouts and drawing, so a change of size or weight here moves the
// boxes along with the text.
ZuvaTextStyle nameStyle(const QWidget* w, double size) {
    return zuvaText(w).body.withSize(size).withWeight(st::boldWeight).withColor(zuva(w).ink);
}

ZuvaTextStyle ageStyle(const QWidget* w) {
    return zuvaText(w).caption.withSize(st::cardTimeSize).withColor(zuva(w).inkMute);
}

ZuvaTextStyle textStyle(const QWidget* w, double size) {
    ZuvaTextStyle style = zuvaText(w).body.withSize(size).withColor(zuva(w).ink);
    style.lineHeight = st::cardTextLineHeight;
    return style;
}

ZuvaTextStyle emptyStyle(const QWidget* w) {
    return zuvaText(w).body.withSize(st::postEmptySize).withColor(zuva(w).inkMute);
}

// Measures a sample with a capital and a descender, so the height does not depend on the text
// shown; rounding up keeps a fractional line from being cut.
qreal lineOf(const ZuvaTextStyle& style) {
    return std::ceil(measureText(QStringLiteral("Ag"), style, -1, 1).height());
}

}  // namespace

// The model.

int NewsfeedPostModel::rowsOf(const std::optional<NewsfeedPostView>& view) {
    // No view gives no rows. A view without comments still gives 2, the post and the "none" row;
    // one with 3 comments gives 4.
    if (!view) return 0;
    return 1 + std::max<int>(1, int(view->comments.size()));
}

// Picks the smallest signal that fits the change, and an equal view sends none. The delegate drops
// its cached layouts on modelReset and on dataChanged, so each path that stores a new view ends in
// one of them.
void NewsfeedPostModel::setView(std::optional<NewsfeedPostView> view) {
    if (view == _view) return;
    // The longer size is tested first because std::equal reads as many comments from the new list
    // as the old one has. Strictly longer also means that an unchanged list does not count as
    // appended.
    const bool appends =
        _view && view && view->comments.size() > _view->comments.size() &&
        std::equal(_view->comments.begin(), _view->comments.end(), view->comments.begin());
    // A comment that was removed, edited or reordered also lands here, since only an unchanged
    // start with more after it can be told to the list as an insert.
    if (!_view || !view || (!appends && view->comments != _view->comments)) {
        beginResetModel();
        _view = std::move(view);
        endResetModel();
        return;
    }
    // Both values describe the old comments and must be read before _view is touched.
    const bool hadNone = _view->comments.empty();
    const int first = 1 + int(_view->comments.size());
    if (appends) {
        // The "none" row sits at row 1, where the first comment will go, so it is taken out before
        // the comments are inserted.
        if (hadNone) {
            beginRemoveRows({}, 1, 1);
            _view->comments.clear();
            endRemoveRows();
        }
        // The last row is inclusive. Going from 2 comments to 5 inserts rows 3 to 5; going from
        // none to 5 inserts rows 1 to 5.
        const int from = hadNone ? 1 : first;
        beginInsertRows({}, from, 1 + int(view->comments.size()) - 1);
        _view = std::move(view);
        endInsertRows();
    } else {
        // The comments are equal here, so the number of rows stays the same and the new view can
        // be stored without an insert or a removal.
        _view = std::move(view);
    }
    // Sent after an append too, because the post's row paints the number of comments.
    emit dataChanged(index(0), index(0));
}

std::optional<NewsfeedPostModel::Kind> NewsfeedPostModel::kindAt(const QModelIndex& index) const {
    // An invalid index, one of another model or one past the last row has no kind, which callers
    // use as their test for a usable row.
    if (!index.isValid() || index.model() != this || !_view || index.row() >= rowsOf(_view))
        return std::nullopt;
    if (index.row() == 0) return Kind::post;
    return _view->comments.empty() ? Kind::noComments : Kind::comment;
}

const NewsfeedPostComment* NewsfeedPostModel::commentAt(const QModelIndex& index) const {
    if (kindAt(index) != Kind::comment) return nullptr;
    // Row 1 holds comment 0. The pointer leads into _view, so it must not be kept across setView.
    return &_view->comments[size_t(index.row() - 1)];
}

int NewsfeedPostModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rowsOf(_view);
}

QVariant NewsfeedPostModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    // An index without a kind is sent to the noComments case, which asks kindAt again and returns
    // an empty value for it.
    switch (kindAt(index).value_or(Kind::noComments)) {
        case Kind::post:
            return _view->content;
        case Kind::comment:
            return commentAt(index)->text;
        case Kind::noComments:
            return kindAt(index) ? QStringLiteral("No comments yet") : QVariant();
    }
    return {};
}

// The delegate.

NewsfeedPostDelegate::NewsfeedPostDelegate(QListView* list, NewsfeedPostModel* model,
                                           const Clock& clock)
    : QStyledItemDelegate(list),
      _list(list),
      _viewport(list->viewport()),
      _model(model),
      _clock(clock),
      _pictures(this, [this] { picturesArrived(); }) {
    // Without tracking, move events come only while a button is held, and hovering would change
    // neither the look nor the cursor.
    list->viewport()->setMouseTracking(true);
    list->viewport()->installEventFilter(this);
    connect(model, &QAbstractItemModel::modelReset, this, [this] { forgetLayouts(); });
    // Row 0 is the one whose height a changed post can alter; sizeHintChanged makes the list ask
    // for it again.
    connect(model, &QAbstractItemModel::dataChanged, this, [this] {
        forgetLayouts();
        emit sizeHintChanged(_model->index(0));
    });
}

// Affects colours and opacity only, so a repaint is enough and the layouts stay.
void NewsfeedPostDelegate::setLikeState(bool liked, bool busy) {
    if (liked == _liked && busy == _busy) return;
    _liked = liked;
    _busy = busy;
    _list->viewport()->update();
}

// Needed for changes the cache checks cannot see, such as new theme fonts: those checks compare
// width, viewport height and the view, or for comments their count.
void NewsfeedPostDelegate::forgetLayouts() {
    _postLayout.reset();
    _laidOutView.reset();
    _commentTexts.clear();
}

qreal NewsfeedPostDelegate::viewportHeight() const {
    return _list->viewport()->height();
}

void NewsfeedPostDelegate::picturesArrived() {
    // A picture that arrived or failed changes the post's height.
    _postLayout.reset();
    // Only the post's row grows with its pictures. Comment rows reserve a fixed avatar size, so
    // their cached texts stay and the repaint is enough for them.
    emit sizeHintChanged(_model->index(0));
    _list->viewport()->update();
}

// The width left inside the padding once the viewport is limited to the post's maximum; at least
// 1, so that text is not laid out at zero or a negative width in a tiny window.
qreal NewsfeedPostDelegate::columnWidth() const {
    const qreal available = std::min<qreal>(_list->viewport()->width(), st::postMaxWidth);
    return std::max<qreal>(1, available - st::postPadding.left() - st::postPadding.right());
}

qreal NewsfeedPostDelegate::columnLeft() const {
    const qreal available = std::min<qreal>(_list->viewport()->width(), st::postMaxWidth);
    // Centres the limited column on a whole coordinate: for a viewport of 1001 and a limit of 600,
    // the spare 401 halves to 200.5 and becomes 200 before the padding is added.
    return std::floor((_list->viewport()->width() - available) / 2) + st::postPadding.left();
}

// Lays the post out from top to bottom with a running y, in coordinates relative to the row, or
// returns null without a view. The result points into the cache, so it holds only until the next
// relayout or forgetLayouts.
const NewsfeedPostRowLayout* NewsfeedPostDelegate::postLayout() const {
    const auto& view = _model->view();
    if (!view) return nullptr;
    const qreal width = columnWidth();
    const qreal maxHeight = viewportHeight();
    // The state of the pictures is not compared here, which is why picturesArrived has to drop the
    // layout itself.
    if (_postLayout && _postLayout->width == width && _postLayout->maxHeight == maxHeight &&
        _laidOutView == view)
        return &*_postLayout;
    NewsfeedPostRowLayout layout;
    layout.width = width;
    layout.maxHeight = maxHeight;
    const qreal left = columnLeft();
    qreal y = st::postPadding.top();
    layout.avatar = QRectF(left, y, st::postAvatar, st::postAvatar);
    const ZuvaTextStyle name = nameStyle(_list, st::cardNameSize);
    const qreal nameHeight = lineOf(name);
    const qreal ageHeight = view->dateText.isEmpty() ? 0 : lineOf(ageStyle(_list));
    const qreal textLeft = layout.avatar.right() + st::cardAvatarGap;
    // Centres name and age beside the avatar. With an avatar of 40, a name of 18, a gap of 2 and
    // an age of 14, the text starts 3 below the avatar's top; a taller block starts level with it.
    const qreal textTop =
        y + std::max<qreal>(0, (st::postAvatar - nameHeight - st::cardNameTimeGap - ageHeight) / 2);
    // The extra 1 leaves slack for rounding so that a name that fits is not shortened; a long one
    // stops at the column's right edge.
    const qreal nameWidth =
        std::min(std::ceil(measureText(view->callSign, name, -1, 1).width()) + 1,
                 std::max<qreal>(1, left + width - textLeft));
    layout.name = QRectF(textLeft, textTop, nameWidth, nameHeight);
    layout.age = QRectF(textLeft, layout.name.bottom() + st::cardNameTimeGap,
                        std::max<qreal>(1, left + width - textLeft), ageHeight);
    // Ends at the name's right edge, so the empty space after a short name is not clickable.
    layout.authorRow = QRectF(left, y, layout.name.right() - left, st::postAvatar);
    y += st::postAvatar;

    if (!view->content.isEmpty()) {
        // A screenful: what the viewport leaves beside the author row, the
        // actions and "Read more".
        const qreal chrome =
            st::postPadding.top() + st::postAvatar + 4 * st::cardSectionGap + st::postActionsHeight;
        // A viewport of 600 with 150 of other parts leaves 450 for the text. One smaller than
        // those parts still leaves 1, and 0 is passed only when the viewport has no height.
        const qreal room = maxHeight > 0 ? std::max<qreal>(1, maxHeight - chrome) : 0;
        const ListTextCut shown =
            ListTextCut::of(view->content, textStyle(_list, st::cardTextSize), width, room);
        y += st::cardSectionGap;
        // The box covers only the shown part, while y moves on by the whole height of the cut
        // text. The "Read more" box comes relative to the text and is shifted into the row's
        // coordinates.
        layout.content = QRectF(left, y, width, shown.partSize().height());
        if (shown.cut()) layout.more = shown.readMore().translated(left, y);
        y += shown.height();
        layout.text = shown;
    }
    const qreal dpr = _list->devicePixelRatioF();
    for (int i = 0; i < int(view->images.size()); ++i) {
        const NewsfeedPictures::Picture picture =
            _pictures.get(view->images[i], st::postImageRequest, dpr);
        // A loaded picture keeps its proportions: 1600 by 900 in a column of 600 gives 337.5,
        // rounded to 338. One still loading reserves a height from a fixed aspect, and the row is
        // laid out again when it comes.
        qreal height = 0;
        if (picture.status == NewsfeedPictures::Status::loaded && picture.image.width() > 0)
            height = std::round(width * picture.image.height() / picture.image.width());
        else if (picture.status == NewsfeedPictures::Status::loading)
            height = std::round(width / st::singleImageAspect);
        if (height <= 0) continue;  // a picture that failed takes no space
        y += st::postImageGap;
        // The index is stored because skipped pictures shift the positions: if the second of three
        // fails, the boxes belong to images 0 and 2.
        layout.images.push_back({i, QRectF(left, y, width, height)});
        y += height;
    }
    y += st::cardSectionGap;
    const QString likes = QString::number(view->likers.size());
    const QString comments = QString::number(view->comments.size());
    const qreal actionsLeft = left - st::footerActionPadding;
    const qreal actionTop = y + (st::postActionsHeight - st::footerHeight) / 2.0;
    layout.like =
        QRectF(actionsLeft, actionTop, NewsfeedFooterAction::width(likes, _list), st::footerHeight);
    layout.comment = QRectF(layout.like.right() + st::footerActionGap, actionTop,
                            NewsfeedFooterAction::width(comments, _list), st::footerHeight);
    y += st::postActionsHeight + st::cardSectionGap;
    layout.divider = y;
    y += st::cardSectionGap;
    // Row sizes are whole numbers, so the height is rounded up to keep the last fraction inside
    // the row.
    layout.height = int(std::ceil(y));
    _postLayout = layout;
    // A copy, not a pointer, because the model replaces its view in place and a pointer would then
    // compare equal to itself.
    _laidOutView = view;
    return &*_postLayout;
}

// Needs a view and a comment number within its list, as neither is checked before indexing. The
// reference leads into _commentTexts and is void once the slots are dropped.
const NewsfeedPostDelegate::CommentText& NewsfeedPostDelegate::commentText(int comment) const {
    const auto& view = _model->view();
    const qreal width = columnWidth();
    const qreal maxHeight = viewportHeight();
    const size_t count = view ? view->comments.size() : 0;
    // A different number of comments drops all slots. An edit that keeps the number is caught by
    // the model's signals instead.
    if (_commentTexts.size() != count) _commentTexts.assign(count, std::nullopt);
    std::optional<CommentText>& entry = _commentTexts[size_t(comment)];
    if (entry && entry->width == width && entry->maxHeight == maxHeight) return *entry;
    // Starts from an empty entry so that a text cut at the old width leaves no "Read more" box
    // behind.
    entry.emplace();
    entry->width = width;
    entry->maxHeight = maxHeight;
    const qreal textLeft = columnLeft() + st::postCommentAvatar + st::avatarGap;
    const qreal textWidth =
        std::max<qreal>(1, columnWidth() - st::postCommentAvatar - st::avatarGap);
    const qreal textTop = lineOf(nameStyle(_list, st::nameSize)) + st::nameTextGap;
    // The name line and the gap under the row are taken off the viewport height, so that a cut
    // comment is kept to about a screenful.
    const qreal chrome = textTop + st::postCommentGap;
    const qreal room = maxHeight > 0 ? std::max<qreal>(1, maxHeight - chrome) : 0;
    qreal bottom = textTop;
    if (const QString& text = view->comments[size_t(comment)].text; !text.isEmpty()) {
        entry->shown = ListTextCut::of(text, textStyle(_list, st::commentSize), textWidth, room);
        if (entry->shown->cut())
            entry->more = entry->shown->readMore().translated(textLeft, textTop);
        bottom += entry->shown->height();
    }
    // The row is never shorter than its avatar: with an avatar of 36, text ending at 20 and a gap
    // of 12, it is 48 high.
    entry->height = int(std::max<qreal>(st::postCommentAvatar, bottom)) + st::postCommentGap;
    return *entry;
}

QSize NewsfeedPostDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const int width = _list->viewport()->width();
    switch (_model->kindAt(index).value_or(NewsfeedPostModel::Kind::noComments)) {
        case NewsfeedPostModel::Kind::post:
            // The second call is answered from the cache the first one filled.
            return {width, postLayout() ? postLayout()->height : 0};
        case NewsfeedPostModel::Kind::comment:
            return {width, commentText(index.row() - 1).height};
        case NewsfeedPostModel::Kind::noComments:
            return {width, int(lineOf(emptyStyle(_list))) + st::postCommentGap * 2};
    }
    return {};
}

void NewsfeedPostDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const auto kind = _model->kindAt(index);
    if (!kind) return;
    // The row painters move the origin and change render hints; restoring keeps that from leaking
    // into the next row.
    painter->save();
    switch (*kind) {
        case NewsfeedPostModel::Kind::post:
            paintPost(*painter, option.rect);
            break;
        case NewsfeedPostModel::Kind::comment:
            paintComment(*painter, option.rect, index);
            break;
        case NewsfeedPostModel::Kind::noComments:
            paintNoComments(*painter, option.rect);
            break;
    }
    painter->restore();
}

void NewsfeedPostDelegate::paintPost(QPainter& p, const QRect& row) const {
    const NewsfeedPostRowLayout* layout = postLayout();
    const auto& view = _model->view();
    if (!layout || !view) return;
    const ZuvaTokens& tokens = zuva(_list);
    // The post's layout is relative to its row, so the origin moves there once and the boxes are
    // used as they are.
    p.translate(row.topLeft());
    p.setRenderHint(QPainter::Antialiasing);
    const qreal dpr = AppImagePainting::pixelRatio(p);
    const NewsfeedPictures::Picture photo =
        _pictures.get(view->dpURL, layout->avatar.size().toSize(), dpr);
    ZuvaAvatar::paint(p, layout->avatar, newsfeedInitialOf(view->callSign), photo.image, 1, _list);
    // An author without a slug does not light up, matching the cursor test in eventFilter.
    const bool authorHovered = _hover == Part::author && !view->slug.isEmpty();
    ZuvaTextStyle name = nameStyle(_list, st::cardNameSize);
    if (authorHovered) name = name.withColor(tokens.voltageText);
    drawText(p, layout->name, view->callSign, name, Qt::AlignLeft | Qt::AlignVCenter, 1);
    // The age is worked out on each paint, so it is as fresh as the last repaint; the layout
    // depends only on whether there is a date.
    if (!view->dateText.isEmpty())
        drawText(p, layout->age, NewsfeedPostView::ageOf(view->dateText, _clock.now()),
                 ageStyle(_list), Qt::AlignLeft | Qt::AlignVCenter, 1);
    if (layout->text) {
        // The row is compared as well as the part, because comments have a "Read more" of their
        // own.
        layout->text->draw(p, layout->content.topLeft());
        NewsfeedReadMore::paint(p, *layout->text, layout->content.topLeft(),
                                _hover == Part::more && _hoverIndex == _model->index(0), _list);
    }

    const bool dark = appTheme(_list).isDark();
    for (const auto& [i, box] : layout->images) {
        const NewsfeedPictures::Picture picture =
            _pictures.get(view->images[i], st::postImageRequest, dpr);
        if (picture.status == NewsfeedPictures::Status::loaded) {
            NewsfeedPictures::drawInBands(
                p, box.topLeft(),
                _pictures.covered(picture.image, box.size(), dpr, NewsfeedPictures::allCorners,
                                  st::postImageRadius));
            continue;
        }
        // The clip must end with this picture, or the actions and the divider painted later would
        // be cut to its box.
        p.save();
        p.setClipPath(
            NewsfeedPictures::outline(box, NewsfeedPictures::allCorners, st::postImageRadius));
        AppImagePainting::paintPlaceholder(p, box, dark);
        p.restore();
    }

    // The busy opacity is undone before the comment count is painted, so only the like looks
    // disabled.
    p.save();
    if (_busy) p.setOpacity(st::busyOpacity);
    NewsfeedFooterAction::paint(
        p, layout->like, ZuvaIcons::like, _liked, QString::number(view->likers.size()),
        _liked ? tokens.voltageText : tokens.inkMute, _hover == Part::like && !_busy, false, _list);
    p.restore();
    NewsfeedFooterAction::paint(p, layout->comment, ZuvaIcons::comment, false,
                                QString::number(view->comments.size()), tokens.inkMute, false,
                                false, _list);
    p.fillRect(QRectF(columnLeft(), layout->divider, layout->width, st::dividerThickness),
               tokens.line.color());
}

// Works in viewport coordinates without moving the origin, unlike paintPost. The index must be a
// comment's, which paint has checked, since commentAt gives null for other rows.
void NewsfeedPostDelegate::paintComment(QPainter& p, const QRect& row,
                                        const QModelIndex& index) const {
    const NewsfeedPostComment& comment = *_model->commentAt(index);
    const CommentText& text = commentText(index.row() - 1);
    const qreal left = columnLeft();
    const qreal top = row.top();
    const QRectF avatar(left, top, st::postCommentAvatar, st::postCommentAvatar);
    const NewsfeedPictures::Picture photo =
        _pictures.get(comment.dpURL, avatar.size().toSize(), AppImagePainting::pixelRatio(p));
    p.setRenderHint(QPainter::Antialiasing);
    ZuvaAvatar::paint(p, avatar, newsfeedInitialOf(comment.callSign), photo.image, 1, _list);
    const qreal textLeft = avatar.right() + st::avatarGap;
    const qreal width = std::max<qreal>(1, left + columnWidth() - textLeft);
    const ZuvaTextStyle name = nameStyle(_list, st::nameSize);
    const qreal nameHeight = lineOf(name);
    drawText(p, QRectF(textLeft, top, width, nameHeight), comment.callSign, name,
             Qt::AlignLeft | Qt::AlignVCenter, 1);
    // The same sum as in commentText, which placed the "Read more" box by it; the two must stay
    // equal or clicks miss the painted words.
    const qreal textTop = top + nameHeight + st::nameTextGap;
    if (text.shown) {
        text.shown->draw(p, QPointF(textLeft, textTop));
        NewsfeedReadMore::paint(p, *text.shown, QPointF(textLeft, textTop),
                                _hover == Part::more && _hoverIndex == index, _list);
    }
}

void NewsfeedPostDelegate::paintNoComments(QPainter& p, const QRect& row) const {
    drawText(p, QRectF(columnLeft(), row.top(), columnWidth(), row.height()),
             QStringLiteral("No comments yet"), emptyStyle(_list), Qt::AlignLeft | Qt::AlignVCenter,
             1);
}

// Finds the part from the same cached layouts that are painted. The row is reported even when no
// part is hit, so hover can follow it.
NewsfeedPostDelegate::Part NewsfeedPostDelegate::partAt(const QPoint& viewportPos,
                                                        QModelIndex* found) const {
    const QModelIndex index = _list->indexAt(viewportPos);
    if (found) *found = index;
    const auto kind = _model->kindAt(index);
    const QPoint rowTop = _list->visualRect(index).topLeft();
    if (kind == NewsfeedPostModel::Kind::comment) {
        const QRectF more = commentText(index.row() - 1).more;
        // Only y is made relative to the row, as a comment's boxes already count x from the
        // viewport's left edge.
        return more.contains(QPointF(viewportPos.x(), viewportPos.y() - rowTop.y())) ? Part::more
                                                                                     : Part::none;
    }
    if (kind != NewsfeedPostModel::Kind::post) return Part::none;
    const NewsfeedPostRowLayout* layout = postLayout();
    if (!layout) return Part::none;
    const QPointF at = viewportPos - rowTop;
    if (layout->more.contains(at)) return Part::more;
    if (layout->authorRow.contains(at)) return Part::author;
    if (layout->like.contains(at)) return Part::like;
    return Part::none;
}

// Returning true keeps an event from the viewport and so from the list's own mouse handling; moves
// and leaves are passed on.
bool NewsfeedPostDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (watched != _viewport) return false;
    switch (event->type()) {
        case QEvent::MouseMove: {
            QModelIndex index;
            const Part part =
                partAt(static_cast<QMouseEvent*>(event)->position().toPoint(), &index);
            // The row counts too: moving from one comment's "Read more" to another's keeps the
            // part but must repaint both.
            if (part != _hover || QPersistentModelIndex(index) != _hoverIndex) {
                _hover = part;
                _hoverIndex = index;
                const bool active =
                    (part == Part::author && _model->view() && !_model->view()->slug.isEmpty()) ||
                    (part == Part::like && !_busy) || part == Part::more;
                if (active)
                    _list->viewport()->setCursor(Qt::PointingHandCursor);
                else
                    _list->viewport()->unsetCursor();
                _list->viewport()->update();
            }
            return false;
        }
        case QEvent::Leave:
            _hover = Part::none;
            _hoverIndex = QPersistentModelIndex();
            _list->viewport()->update();
            return false;
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) return false;
            // Remembers where the press began. A press on no part goes on to the list as usual.
            _pressed = partAt(mouse->position().toPoint());
            return _pressed != Part::none;
        }
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Cleared before the checks, so the release of another button ends the press as well.
            const Part pressed = std::exchange(_pressed, Part::none);
            if (mouse->button() != Qt::LeftButton || pressed == Part::none) return false;
            QModelIndex index;
            // Releasing on a different part cancels the click, yet the event is still consumed
            // because its press was.
            if (partAt(mouse->position().toPoint(), &index) != pressed) return true;
            // The callback gets author or like even while the like is busy or the author has no
            // slug; those states change only the look here, so the receiver has to check them.
            if (pressed == Part::more)
                openMore(index);
            else if (_onPart)
                _onPart(pressed);
            return true;
        }
        default:
            return false;
    }
}

// Passes the full text from the model, not the cut one. A row that is neither post nor comment
// yields a null comment and opens nothing.
void NewsfeedPostDelegate::openMore(const QModelIndex& index) const {
    if (_model->kindAt(index) == NewsfeedPostModel::Kind::post)
        NewsfeedReadMore::open(_list, _model->view()->content, _model->view()->callSign);
    else if (const NewsfeedPostComment* comment = _model->commentAt(index))
        NewsfeedReadMore::open(_list, comment->text, comment->callSign);
}

// The list.

NewsfeedPostList::NewsfeedPostList(const Clock& clock, QWidget* parent)
    : QListView(parent),
      _model(new NewsfeedPostModel(this)),
      _delegate(new NewsfeedPostDelegate(this, _model, clock)) {
    // The header declares _model before _delegate, so the model exists when the delegate's
    // constructor connects to it. The list is the parent of both and deletes them.
    setUpNewsfeedList(*this, _model, _delegate, st::footerHeight * 2);
    setFocusPolicy(Qt::NoFocus);
}

bool NewsfeedPostList::event(QEvent* event) {
    if (event->type() == themeChangeEvent()) {
        // Theme fonts and colours are baked into the cached texts, so these are dropped first and
        // the sizes asked for again in the delayed layout.
        _delegate->forgetLayouts();
        scheduleDelayedItemsLayout();
    }
    return QListView::event(event);
}

}  // namespace vornex
