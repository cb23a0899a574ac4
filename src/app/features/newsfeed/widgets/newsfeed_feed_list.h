#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QListView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>

#include "features/newsfeed/models/newsfeed_post.h"
#include "features/newsfeed/widgets/newsfeed_card.h"
#include "features/newsfeed/widgets/newsfeed_pictures.h"

namespace vornex {

class Clock;

// The feed's rows: one per post, in order, and the loader row after them
// while a further page loads. Changes go by id: rows that keep their place
// keep it (a changed post is a data change of its row), posts added at the
// end are inserted, anything else resets the list.
class NewsfeedFeedModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void apply(QList<NewsfeedPost> posts);
    void setLoaderRow(bool on);
    bool hasLoaderRow() const { return _loaderRow; }
    const QList<NewsfeedPost>& posts() const { return _posts; }
    // None for the loader row.
    const NewsfeedPost* postAt(const QModelIndex& index) const;
    QModelIndex indexOf(const QString& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<NewsfeedPost> _posts;
    bool _loaderRow = false;
};

// Paints the posts as cards. Layouts are kept per post id at the list's
// width and made again when that post changes; a row whose height changed
// is laid out again by the list. The pointer's and the keyboard's parts get
// their feedback here, and a click or Enter on a part calls its handler.
class NewsfeedCardDelegate final : public QStyledItemDelegate {
public:
    struct Handlers {
        std::function<void(const NewsfeedPost&)> like;
        std::function<void(const NewsfeedPost&)> comment;
        std::function<void(const NewsfeedPost&, int image)> image;
    };

    NewsfeedCardDelegate(QListView* list, NewsfeedFeedModel* model, const Clock& clock);

    void setHandlers(Handlers handlers) { _handlers = std::move(handlers); }
    // The user the like actions are shown for; none paints no post liked.
    void setViewerId(std::optional<QString> userId);
    // After a theme change.
    void forgetLayouts();

    const NewsfeedCardLayout* layoutAt(const QModelIndex& index) const;
    // The part the keyboard is on in the current row.
    NewsfeedCardHit keyboardPart() const { return _keyboardPart; }
    NewsfeedPictures& pictures() { return _pictures; }
    // How many layouts were made so far (tests).
    int layoutsMade() const { return _layoutsMade; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        NewsfeedPost post;
        NewsfeedCardLayout layout;
    };
    qreal rowWidth() const;
    void rowsChanged(const QModelIndex& from, const QModelIndex& to);
    NewsfeedCardHit hitAt(const QPoint& viewportPos, QModelIndex* index) const;
    void setHover(const QModelIndex& index, NewsfeedCardHit hit);
    void updatePart(const QModelIndex& index, const NewsfeedCardHit& hit) const;
    bool key(QKeyEvent* event);
    void activate(const QModelIndex& index, const NewsfeedCardHit& hit);

    QListView* _list;
    // The viewport filtered, known without asking the list: its last events
    // come while the list is being destroyed.
    QWidget* _viewport;
    NewsfeedFeedModel* _model;
    const Clock& _clock;
    Handlers _handlers;
    std::optional<QString> _viewerId;
    mutable NewsfeedPictures _pictures;
    mutable QHash<QString, Entry> _cache;
    mutable int _layoutsMade = 0;
    QPersistentModelIndex _hoverIndex;
    NewsfeedCardHit _hover;
    QPersistentModelIndex _pressIndex;
    NewsfeedCardHit _pressed;
    NewsfeedCardHit _keyboardPart{NewsfeedCardHit::Part::like};
};

// The feed as one list of painted cards, with the loader row at its end.
class NewsfeedFeedList final : public QListView {
public:
    NewsfeedFeedList(const Clock& clock, QWidget* parent = nullptr);

    NewsfeedFeedModel* feedModel() const { return _model; }
    NewsfeedCardDelegate* delegate() const { return _delegate; }
    void setPosts(QList<NewsfeedPost> posts, bool loadingMore);
    // The loader of the loader row, while there is one.
    QWidget* moreLoader() const { return _moreLoader; }

protected:
    bool event(QEvent* event) override;

private:
    void placeMoreLoader();

    NewsfeedFeedModel* _model;
    NewsfeedCardDelegate* _delegate;
    QPointer<QWidget> _moreLoader;
};

}  // namespace vornex
