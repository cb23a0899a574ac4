/*
 * Shows a post's comments as a list whose rows are measured once, cached by the delegate and
 * painted from that cache. The list hands rows to the model, the view asks the delegate for
 * heights, and paint, hover and clicks on "Read more" use the same laid-out row. The cache is
 * keyed by row number, so it must be forgotten whenever rows are replaced or the theme changes,
 * while a comment added at the end leaves the earlier entries valid.
 */
#include "features/newsfeed/widgets/newsfeed_comment_list.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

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

// All of these are in seconds except daysAsDays, which is the last count of days still written in
// days.
constexpr qint64 minute = 60;
constexpr qint64 hour = 60 * minute;
constexpr qint64 day = 24 * hour;
constexpr qint64 daysAsDays = 6;

ZuvaTextStyle nameStyle(const QWidget* w) {
    ZuvaTextStyle style = zuvaText(w).body;
    style.size = st::nameSize;
    style.weight = 700;
    style.lineHeight = st::commentLineHeight;
    style.color = zuva(w).ink;
    return style;
}

ZuvaTextStyle ageStyle(const QWidget* w) {
    ZuvaTextStyle style = zuvaText(w).caption;
    style.size = st::ageSize;
    style.color = zuva(w).inkMute;
    return style;
}

// laidOut cuts the text with this style and paint draws that cut as it is, so a change of font or
// colour shows only after forgetHeights().
ZuvaTextStyle commentStyle(const QWidget* w) {
    ZuvaTextStyle style = zuvaText(w).body;
    style.size = st::commentSize;
    style.lineHeight = st::commentLineHeight;
    style.color = zuva(w).ink;
    return style;
}

}  // namespace

// Each unit is rounded down: 59 seconds is "just now", 3599 seconds is "59m", 6 days and 23 hours
// is "6d", 7 days is "1w" and 20 days is "2w". A date ahead of now gives negative seconds and so
// reads "just now" too, which covers clocks that differ a little.
QString newsfeedCommentAge(const QDateTime& date, const QDateTime& now) {
    const qint64 seconds = date.secsTo(now);
    if (seconds < minute) return QStringLiteral("just now");
    if (seconds < hour) return QString::number(seconds / minute) + QLatin1Char('m');
    if (seconds < day) return QString::number(seconds / hour) + QLatin1Char('h');
    const qint64 days = seconds / day;
    if (days <= daysAsDays) return QString::number(days) + QLatin1Char('d');
    return QString::number(days / 7) + QLatin1Char('w');
}

// A full reset, so the view drops its positions and selection. Call it through
// NewsfeedCommentList::setRows, which clears the delegate's cache first.
void NewsfeedCommentModel::setRows(std::vector<NewsfeedCommentRow> rows) {
    beginResetModel();
    _rows = std::move(rows);
    endResetModel();
}

// Announces one new row at the end, so the view keeps the existing rows and its scroll position.
void NewsfeedCommentModel::append(NewsfeedCommentRow row) {
    const int at = int(_rows.size());
    beginInsertRows({}, at, at);
    _rows.push_back(std::move(row));
    endInsertRows();
}

// Rows have no children, so a valid parent gives 0, as Qt asks of a flat model.
int NewsfeedCommentModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant NewsfeedCommentModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(_rows.size())) return {};
    const NewsfeedCommentRow& row = _rows[size_t(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return row.comment;
        case callSignRole:
            return row.callSign;
        case dateRole:
            return row.date;
        default:
            return {};
    }
}

// The delegate is both painter and event filter: it watches the viewport because that is the
// widget that receives the list's mouse events. The pictures get a callback that repaints the
// whole viewport, not a single row.
NewsfeedCommentDelegate::NewsfeedCommentDelegate(QListView* list, const NewsfeedCommentModel* model,
                                                 const Clock& clock)
    : QStyledItemDelegate(list),
      _list(list),
      _viewport(list->viewport()),
      _model(model),
      _clock(clock),
      _pictures(this, [this] { _viewport->update(); }) {
    // "Read more" answers the pointer.
    _viewport->setMouseTracking(true);
    _viewport->installEventFilter(this);
}

// Sets every cached measure back to unmeasured, so the next laidOut call starts afresh. It doesn't
// ask for a new layout itself; the caller must cause one.
void NewsfeedCommentDelegate::forgetHeights() {
    _laid.clear();
    _heightsWidth = -1;
    _heightsMax = -1;
    _nameLineHeight = -1;
}

// Measured on first use and kept until forgetHeights(). It doesn't depend on the name, so every
// row places its text at the same distance below its top.
int NewsfeedCommentDelegate::nameLineHeight() const {
    if (_nameLineHeight < 0)
        _nameLineHeight =
            int(std::ceil(measureText(QStringLiteral("Ag"), nameStyle(_list), -1, 1).height()));
    return _nameLineHeight;
}

// Checks the model as well as the range, so an index from another model gives null instead of the
// wrong comment.
const NewsfeedCommentRow* NewsfeedCommentDelegate::rowAt(const QModelIndex& index) const {
    const auto& rows = _model->rows();
    if (index.model() != _model || index.row() < 0 || index.row() >= int(rows.size()))
        return nullptr;
    return &rows[size_t(index.row())];
}

int NewsfeedCommentDelegate::textWidth() const {
    // The viewport lies inside the list's padding already.
    return std::max(1, _list->viewport()->width() - st::commentAvatar - st::avatarGap);
}

// Returns the row's cached layout, making it on first use, or null for a row out of range. The
// pointer lasts only until the cache is next cleared or resized, so it must not be kept.
const NewsfeedCommentDelegate::Laid* NewsfeedCommentDelegate::laidOut(int row) const {
    const auto& rows = _model->rows();
    if (row < 0 || row >= int(rows.size())) return nullptr;
    const int width = textWidth();
    const int maxHeight = _list->viewport()->height();
    // The text's line breaks depend on the width and its cut on the viewport's height, so a change
    // in either drops all rows.
    if (width != _heightsWidth || maxHeight != _heightsMax) {
        _laid.clear();
        _heightsWidth = width;
        _heightsMax = maxHeight;
    }
    // After an append this adds an empty entry and keeps the others. Rows replaced by the same
    // number of rows would go unnoticed here, which is why setRows calls forgetHeights().
    if (_laid.size() != rows.size()) _laid.resize(rows.size());
    std::optional<Laid>& laid = _laid[size_t(row)];
    if (!laid) {
        laid.emplace();
        // No row taller than the list shows at once.
        const qreal textTop = (row > 0 ? st::rowGap : 0) + nameLineHeight() + st::nameTextGap;
        // A room of 0 means no limit, so it is used only when the viewport has no height yet;
        // otherwise at least 1 is asked for, or a tiny viewport would show the whole text.
        const qreal room = maxHeight > 0 ? std::max<qreal>(1, maxHeight - textTop) : 0;
        qreal bottom = textTop;
        if (const QString& comment = rows[size_t(row)].comment; !comment.isEmpty()) {
            laid->text = ListTextCut::of(comment, commentStyle(_list), width, room);
            laid->textTopLeft = QPointF(st::commentAvatar + st::avatarGap, textTop);
            if (laid->text->cut())
                laid->more = laid->text->readMore().translated(laid->textTopLeft);
            bottom += laid->text->height();
        }
        // A short or empty comment still gets the avatar's full height. The gap above counts in
        // both values, for each row but the first.
        laid->height =
            std::max(int(std::ceil(bottom)), st::commentAvatar + (row > 0 ? st::rowGap : 0));
    }
    return &*laid;
}

int NewsfeedCommentDelegate::rowHeight(int row) const {
    const Laid* laid = laidOut(row);
    return laid ? laid->height : 0;
}

QSize NewsfeedCommentDelegate::sizeHint(const QStyleOptionViewItem&,
                                        const QModelIndex& index) const {
    return {_list->viewport()->width(), rowHeight(index.row())};
}

QImage NewsfeedCommentDelegate::photo(const QString& url, qreal dpr) const {
    // A photo that failed keeps the initial rather than being asked for on
    // every repaint.
    return _pictures.get(url, {st::commentAvatar, st::commentAvatar}, dpr).image;
}

void NewsfeedCommentDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const NewsfeedCommentRow* row = rowAt(index);
    if (!row) return;
    QPainter& p = *painter;
    p.save();
    // The positions here repeat those of laidOut: the gap above, the name line, then the text.
    // Changing one without the other would put "Read more" away from the area that answers the
    // click.
    const QRectF box = option.rect;
    const qreal top = box.top() + (index.row() > 0 ? st::rowGap : 0);
    const QRectF avatar(box.left(), top, st::commentAvatar, st::commentAvatar);
    ZuvaAvatar::paint(p, avatar, newsfeedInitialOf(row->callSign),
                      photo(row->dpURL.value_or(QString()), AppImagePainting::pixelRatio(p)), 1,
                      _list);

    const qreal left = avatar.right() + st::avatarGap;
    const qreal width = std::max<qreal>(1, box.right() - left);
    const int lineHeight = nameLineHeight();
    const QString age = newsfeedCommentAge(row->date, _clock.now());
    const ZuvaTextStyle ageLook = ageStyle(_list);
    const qreal ageWidth = std::ceil(measureText(age, ageLook, -1, 1).width());
    const ZuvaTextStyle nameLook = nameStyle(_list);
    // The age keeps its full width and the name gives way. In a width of 200 with an age of 20 and
    // a gap of 8, the name gets at most 172.
    const qreal nameWidth =
        std::min(std::ceil(measureText(row->callSign, nameLook, -1, 1).width()) + 1,
                 std::max<qreal>(0, width - ageWidth - st::nameAgeGap));
    drawText(p, QRectF(left, top, nameWidth, lineHeight), row->callSign, nameLook,
             Qt::AlignLeft | Qt::AlignVCenter, 1);
    drawText(p, QRectF(left + nameWidth + st::nameAgeGap, top, ageWidth + 1, lineHeight), age,
             ageLook, Qt::AlignLeft | Qt::AlignVCenter, 1);
    const qreal textTop = top + lineHeight + st::nameTextGap;
    if (const Laid* laid = laidOut(index.row())) {
        if (laid->text) {
            laid->text->draw(p, QPointF(left, textTop));
            NewsfeedReadMore::paint(p, *laid->text, QPointF(left, textTop),
                                    _hoverMore == index.row(), _list);
        }
    }
    p.restore();
}

// In the viewport's coordinates, and empty when the index is of another model or the text is shown
// whole.
QRectF NewsfeedCommentDelegate::moreBox(const QModelIndex& index) const {
    const Laid* laid = index.model() == _model ? laidOut(index.row()) : nullptr;
    if (!laid || laid->more.isEmpty()) return {};
    return laid->more.translated(_list->visualRect(index).topLeft());
}

// Turns the pointer's position into one relative to the row, since the cached box is too. Gives -1
// when the pointer is on no row or beside "Read more".
int NewsfeedCommentDelegate::moreAt(const QPoint& viewportPos) const {
    const QModelIndex index = _list->indexAt(viewportPos);
    const Laid* laid = index.isValid() ? laidOut(index.row()) : nullptr;
    if (!laid || laid->more.isEmpty()) return -1;
    const QPoint at = viewportPos - _list->visualRect(index).topLeft();
    return laid->more.contains(at) ? index.row() : -1;
}

bool NewsfeedCommentDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (watched != _viewport) return false;
    switch (event->type()) {
        case QEvent::MouseMove: {
            const int row = moreAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            // The pointer moves far more often than it changes rows, so the cursor and the repaint
            // are left alone until the answer differs.
            if (row == _hoverMore) return false;
            _hoverMore = row;
            if (row >= 0)
                _viewport->setCursor(Qt::PointingHandCursor);
            else
                _viewport->unsetCursor();
            _viewport->update();
            return false;
        }
        case QEvent::Leave:
            if (_hoverMore >= 0) _viewport->update();
            _hoverMore = -1;
            return false;
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) return false;
            _pressedMore = moreAt(mouse->position().toPoint());
            // A press on "Read more" is kept from the list; any other press goes on to it as
            // usual.
            return _pressedMore >= 0;
        }
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const int pressed = std::exchange(_pressedMore, -1);
            if (mouse->button() != Qt::LeftButton || pressed < 0) return false;
            // Opens only if the button comes up over the same row's "Read more", so dragging off
            // it cancels. A match also proves that the row still exists, which makes the access
            // below valid.
            if (moreAt(mouse->position().toPoint()) == pressed) {
                const NewsfeedCommentRow& row = _model->rows()[size_t(pressed)];
                NewsfeedReadMore::open(_list, row.comment, row.callSign);
            }
            return true;
        }
        default:
            return false;
    }
}

// The delegate is given _model, so _model has to be initialised before it. The viewport margins
// make the padding, which is why the delegate measures the viewport and subtracts no padding.
NewsfeedCommentList::NewsfeedCommentList(const Clock& clock, QWidget* parent)
    : QListView(parent),
      _model(new NewsfeedCommentModel(this)),
      _delegate(new NewsfeedCommentDelegate(this, _model, clock)) {
    setUpNewsfeedList(*this, _model, _delegate, st::rowGap * 2);
    setFocusPolicy(Qt::NoFocus);
    setViewportMargins(st::listPadding);
}

void NewsfeedCommentList::setRows(std::vector<NewsfeedCommentRow> rows) {
    // Must come before the model's reset, as the view may ask for heights as soon as the reset
    // ends and would get those of the old rows.
    _delegate->forgetHeights();
    _model->setRows(std::move(rows));
}

void NewsfeedCommentList::append(NewsfeedCommentRow row) {
    _model->append(std::move(row));
}

// Only notes the wish: right after an append the scroll bar's maximum is still that of the old
// rows. updateGeometries carries it out.
void NewsfeedCommentList::scrollToEndWhenLaidOut() {
    _scrollToEnd = true;
    scheduleDelayedItemsLayout();
}

void NewsfeedCommentList::updateGeometries() {
    QListView::updateGeometries();
    // The base call has just set the scroll range, so the maximum now counts the new row. A hidden
    // or flat list keeps the wish for a later layout.
    if (!_scrollToEnd || !isVisible() || viewport()->height() <= 0) return;
    _scrollToEnd = false;
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

// Leaves room for one avatar within the padding, so the list can't be squeezed to nothing.
QSize NewsfeedCommentList::minimumSizeHint() const {
    return {0, st::commentAvatar + st::listPadding.top() + st::listPadding.bottom()};
}

bool NewsfeedCommentList::event(QEvent* event) {
    // New fonts change the heights and the cut texts hold the old colours, so both are made again;
    // the event still goes on to the base class.
    if (event->type() == themeChangeEvent()) {
        _delegate->forgetHeights();
        scheduleDelayedItemsLayout();
    }
    return QListView::event(event);
}

}  // namespace vornex
