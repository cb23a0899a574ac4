#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>
#include <vector>

#include "core/theme/list_text_cut.h"
#include "features/newsfeed/models/newsfeed_post_view.h"
#include "features/newsfeed/widgets/newsfeed_long_text.h"
#include "features/newsfeed/widgets/newsfeed_pictures.h"

namespace vornex {

class Clock;

// The single post and its comments as one list: the post's row first, then
// a row per comment, or one row saying there are none.
class NewsfeedPostModel final : public QAbstractListModel {
public:
    enum class Kind { post, comment, noComments };

    using QAbstractListModel::QAbstractListModel;

    // Comments added at the end are inserted; the post's row changes in place.
    void setView(std::optional<NewsfeedPostView> view);
    const std::optional<NewsfeedPostView>& view() const { return _view; }
    std::optional<Kind> kindAt(const QModelIndex& index) const;
    const NewsfeedPostComment* commentAt(const QModelIndex& index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    static int rowsOf(const std::optional<NewsfeedPostView>& view);

    std::optional<NewsfeedPostView> _view;
};

// Where the post's parts sit in its row. Its text is laid out here once,
// cut to a screenful, with "Read more" under it when cut.
struct NewsfeedPostRowLayout {
    qreal width = 0;
    qreal maxHeight = 0;
    int height = 0;
    QRectF authorRow;
    QRectF avatar;
    QRectF name;
    QRectF age;
    std::optional<ListTextCut> text;
    QRectF content;                              // the shown part of the text
    QRectF more;                                 // empty when the text is shown whole
    std::vector<std::pair<int, QRectF>> images;  // shown pictures by index; failed ones take none
    QRectF like;
    QRectF comment;
    qreal divider = 0;
};

// Paints the rows of the single post. The author row, the like action and
// "Read more" under a cut text are the parts a click reaches; "Read more"
// opens the whole text here.
class NewsfeedPostDelegate final : public QStyledItemDelegate {
public:
    enum class Part { none, author, like, more };

    NewsfeedPostDelegate(QListView* list, NewsfeedPostModel* model, const Clock& clock);

    void setOnPart(std::function<void(Part)> onPart) { _onPart = std::move(onPart); }
    // Liked by the sender, and the like disabled while busy.
    void setLikeState(bool liked, bool busy);
    void forgetLayouts();
    const NewsfeedPostRowLayout* postLayout() const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qreal columnLeft() const;
    qreal columnWidth() const;
    // A comment's text as its row shows it, laid out once per width.
    struct CommentText {
        qreal width = 0;
        qreal maxHeight = 0;
        std::optional<ListTextCut> shown;  // none for an empty text
        QRectF more;                       // relative to the row's top left
        int height = 0;
    };
    const CommentText& commentText(int comment) const;
    qreal viewportHeight() const;
    void paintPost(QPainter& p, const QRect& row) const;
    void paintComment(QPainter& p, const QRect& row, const QModelIndex& index) const;
    void paintNoComments(QPainter& p, const QRect& row) const;
    // The part under a point, and the row it is in.
    Part partAt(const QPoint& viewportPos, QModelIndex* index = nullptr) const;
    void openMore(const QModelIndex& index) const;
    void picturesArrived();

    QListView* _list;
    // The viewport filtered, known without asking the list: its last events
    // come while the list is being destroyed.
    QWidget* _viewport;
    NewsfeedPostModel* _model;
    const Clock& _clock;
    std::function<void(Part)> _onPart;
    bool _liked = false;
    bool _busy = false;
    mutable NewsfeedPictures _pictures;
    mutable std::optional<NewsfeedPostRowLayout> _postLayout;
    mutable std::optional<NewsfeedPostView> _laidOutView;
    mutable std::vector<std::optional<CommentText>> _commentTexts;
    Part _hover = Part::none;
    QPersistentModelIndex _hoverIndex;
    Part _pressed = Part::none;
};

class NewsfeedPostList final : public QListView {
public:
    NewsfeedPostList(const Clock& clock, QWidget* parent = nullptr);

    NewsfeedPostModel* postModel() const { return _model; }
    NewsfeedPostDelegate* delegate() const { return _delegate; }

protected:
    bool event(QEvent* event) override;

private:
    NewsfeedPostModel* _model;
    NewsfeedPostDelegate* _delegate;
};

}  // namespace vornex
