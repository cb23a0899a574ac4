#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QListView>
#include <QStyledItemDelegate>
#include <optional>
#include <vector>

#include "core/theme/list_text_cut.h"
#include "features/newsfeed/widgets/newsfeed_long_text.h"
#include "features/newsfeed/widgets/newsfeed_pictures.h"

namespace vornex {

class Clock;

// What one row of the comments list shows.
struct NewsfeedCommentRow {
    QString callSign;
    std::optional<QString> dpURL;
    QString comment;
    QDateTime date;

    bool operator==(const NewsfeedCommentRow&) const = default;
};

// How old a comment is, as its row says: "just now" under a minute, then
// whole minutes "m", hours "h", days "d" up to six, whole weeks "w" after.
QString newsfeedCommentAge(const QDateTime& date, const QDateTime& now);

// The rows, oldest first. Qt::DisplayRole is the comment's text.
class NewsfeedCommentModel : public QAbstractListModel {
public:
    enum Role { callSignRole = Qt::UserRole + 1, dateRole };

    using QAbstractListModel::QAbstractListModel;

    void setRows(std::vector<NewsfeedCommentRow> rows);
    void append(NewsfeedCommentRow row);
    const std::vector<NewsfeedCommentRow>& rows() const { return _rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<NewsfeedCommentRow> _rows;
};

// Paints a row: the avatar with the call sign's initial, the call sign on
// one line, the age, and the text under them, 14 px from the row above. A
// text taller than the list can show is cut, with "Read more" under it that
// opens the whole. Texts are laid out once per width and kept, so a long
// list is measured once and a paint lays nothing out.
class NewsfeedCommentDelegate : public QStyledItemDelegate {
public:
    NewsfeedCommentDelegate(QListView* list, const NewsfeedCommentModel* model, const Clock& clock);

    // After a change of the rows or of the theme.
    void forgetHeights();

    // The "Read more" of a row in the viewport; empty where its text shows whole.
    QRectF moreBox(const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Laid {
        std::optional<ListTextCut> text;  // none for an empty text
        QPointF textTopLeft;              // relative to the row's top left
        QRectF more;                      // relative to the row's top left; empty when shown whole
        int height = 0;
    };
    const NewsfeedCommentRow* rowAt(const QModelIndex& index) const;
    const Laid* laidOut(int row) const;
    // The row whose "Read more" is under a point, or -1.
    int moreAt(const QPoint& viewportPos) const;
    int rowHeight(int row) const;
    int textWidth() const;
    // The call sign's line, measured once per theme.
    int nameLineHeight() const;
    QImage photo(const QString& url, qreal dpr) const;

    QListView* _list;
    QWidget* _viewport;
    const NewsfeedCommentModel* _model;
    const Clock& _clock;
    mutable int _heightsWidth = -1;
    mutable int _heightsMax = -1;                    // the viewport's height they were laid out for
    mutable std::vector<std::optional<Laid>> _laid;  // none where not laid out yet
    int _hoverMore = -1;
    int _pressedMore = -1;
    mutable int _nameLineHeight = -1;
    mutable NewsfeedPictures _pictures;
};

// The comments as a list of painted rows.
class NewsfeedCommentList : public QListView {
public:
    explicit NewsfeedCommentList(const Clock& clock, QWidget* parent = nullptr);

    NewsfeedCommentModel* commentModel() const { return _model; }
    NewsfeedCommentDelegate* delegate() const { return _delegate; }
    void setRows(std::vector<NewsfeedCommentRow> rows);
    void append(NewsfeedCommentRow row);
    // Scrolls to the last row once the list has laid it out.
    void scrollToEndWhenLaidOut();

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void updateGeometries() override;

private:
    NewsfeedCommentModel* _model;
    NewsfeedCommentDelegate* _delegate;
    bool _scrollToEnd = false;
};

}  // namespace vornex
