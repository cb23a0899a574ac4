#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>
#include <vector>

#include "features/newsfeed/models/newsfeed_post_view.h"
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

// Where the post's parts sit in its row.
struct NewsfeedPostRowLayout {
    qreal width = 0;
    int height = 0;
    QRectF authorRow;
    QRectF avatar;
    QRectF name;
    QRectF age;
    QRectF content;
    std::vector<std::pair<int, QRectF>> images;  // shown pictures by index; failed ones take none
    QRectF like;
    QRectF comment;
    qreal divider = 0;
};

// Paints the rows of the single post. The author row and the like action
// are the parts a click reaches.
class NewsfeedPostDelegate final : public QStyledItemDelegate {
public:
    enum class Part { none, author, like };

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
    int commentHeight(const NewsfeedPostComment& comment) const;
    void paintPost(QPainter& p, const QRect& row) const;
    void paintComment(QPainter& p, const QRect& row, const NewsfeedPostComment& comment) const;
    void paintNoComments(QPainter& p, const QRect& row) const;
    Part partAt(const QPoint& viewportPos) const;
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
    Part _hover = Part::none;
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
