/*
 * Shows one chat's pictures, videos, audio and files as a grid of painted tiles. A watch on the
 * message provider calls refresh(), which filters the messages, hands them to the model and
 * switches between the empty panel and the grid. The delegate looks up the message behind each
 * index in the model, asks thumbnailOf() what to draw and fetches pictures as it paints. The grid
 * works out the square cell on resize and shares it with the delegate, and a picked tile pushes a
 * preview page.
 */
#include "features/chat/screens/media_gallery_screen.h"

#include <QAbstractListModel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "core/navigation/navigator.h"
#include "core/theme/app_theme.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_painted_list.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/chat/chat_style.h"
#include "features/chat/providers/message_provider.h"
#include "features/chat/screens/media_preview_screen.h"
#include "features/chat/widgets/message_bubble.h"
#include "features/chat/widgets/picking_list_view.h"
#include "platform/state/widget_watch.h"

namespace vornex {

namespace st = chat_style;

class MediaGalleryScreen::Model : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Keeps the rows when only their content changed.
    void setMessages(const std::vector<MessageModel>& messages) {
        // Rows are the same only if the ids agree place by place, so a, b against b, a leads to a
        // reset. The size test must come first: std::equal with three iterators would read past
        // the end of a shorter _messages.
        const bool sameRows =
            messages.size() == _messages.size() &&
            std::equal(messages.begin(), messages.end(), _messages.begin(),
                       [](const MessageModel& a, const MessageModel& b) { return a.id == b.id; });
        if (sameRows) {
            // A plain dataChanged lets the view keep its scroll position and current tile, which a
            // model reset would drop.
            _messages = messages;
            // An empty model has no first or last index to report.
            if (!_messages.empty()) emit dataChanged(index(0), index(rowCount() - 1));
            return;
        }
        beginResetModel();
        _messages = messages;
        endResetModel();
    }
    // The pointer leads into _messages and holds only until the next setMessages(), so callers use
    // it at once. An invalid index or a row past the end gives null.
    const MessageModel* at(const QModelIndex& i) const {
        return i.isValid() && i.row() < int(_messages.size()) ? &_messages[i.row()] : nullptr;
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(_messages.size());
    }
    QVariant data(const QModelIndex& i, int role) const override {
        const MessageModel* m = at(i);
        if (!m) return {};
        // The delegate paints from the message itself, so no display text is offered, only the id
        // and a text for screen readers.
        if (role == Qt::UserRole) return m->id;
        if (role == Qt::AccessibleTextRole) return storedString(m->type);
        return {};
    }

private:
    std::vector<MessageModel> _messages;
};

namespace {

using Thumbnail = MediaGalleryScreen::Thumbnail;

ZuvaIcon iconOf(Thumbnail::Icon icon) {
    switch (icon) {
        case Thumbnail::Icon::image:
            return st::imageIcon;
        case Thumbnail::Icon::videoCollection:
            return st::videoCollectionIcon;
        case Thumbnail::Icon::musicNote:
            return st::musicNoteIcon;
        case Thumbnail::Icon::file:
            return st::fileIcon;
    }
    return st::fileIcon;
}

// A square tile per message, the gap to the next one right and below it.
class TileDelegate : public QStyledItemDelegate {
public:
    using ItemOf = std::function<const MessageModel*(const QModelIndex&)>;

    TileDelegate(QListView* view, ItemOf itemOf)
        : QStyledItemDelegate(view), _view(view), _itemOf(std::move(itemOf)), _pictures(view) {}

    // Side of the square cell in pixels, written by GalleryGrid when it is resized and returned by
    // sizeHint(); 0 until then.
    int cell = 0;

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const MessageModel* m = _itemOf(index);
        if (!m) return;
        const ZuvaTokens& t = zuva(_view);
        // The gap comes off the cell's right and bottom: with a gap of 2, a cell of 100 holds a
        // tile of 98.
        const QRectF tile = QRectF(option.rect).adjusted(0, 0, -st::galleryGap, -st::galleryGap);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(tile, st::galleryTileRadius, st::galleryTileRadius);
        // Rounds the corners of everything painted from here on, pictures included.
        p->setClipPath(clip);
        p->fillRect(tile, QColor(appTheme(_view).colorScheme.surface));
        const Thumbnail thumb = MediaGalleryScreen::thumbnailOf(*m);
        // True when the icon has to stand in for a picture: from the start without a source, or
        // further down once loading has failed.
        bool plain = thumb.source.isEmpty();
        ZuvaIcon icon = iconOf(thumb.icon);
        if (!plain) {
            const BubblePictures::Picture picture = _pictures.picture(
                thumb.source, tile.size().toSize(), MediaPreviewScreen::pictureIsOwnFile(*m));
            if (picture.phase == BubblePictures::Phase::loaded) {
                p->setOpacity(picture.opacity);
                const QImage& image = picture.image;
                // Covering the tile: the middle of the picture, cut to a square.
                const qreal side = std::min(image.width(), image.height());
                // A picture of 400 by 300 has side 300, so the part from x 50 to 350 is drawn and
                // 50 is cut off left and right.
                const QRectF from((image.width() - side) / 2, (image.height() - side) / 2, side,
                                  side);
                p->drawImage(tile, image, from);
                // Back to full strength, so that a picture still fading in does not dim the play
                // mark.
                p->setOpacity(1);
            } else if (picture.phase == BubblePictures::Phase::loading) {
                const qreal size = std::min<qreal>(st::galleryLoaderSize, tile.width());
                paintDroneLoader(*p, tile.center() - QPointF(size / 2, size / 2), size, 0,
                                 t.voltageDim, t.voltage, t.voltageDeep);
            } else {
                plain = true;
                // Only an image turns into the broken picture; a video whose source fails keeps
                // its own icon.
                if (m->type == MessageType::image) icon = ZuvaIcons::brokenImage;
            }
        }
        if (plain) paintZuvaIcon(*p, tile, icon, st::galleryTileIcon, t.inkMute);
        // Painted after the picture or icon so that it lies on top of either.
        if (thumb.playMark)
            paintZuvaIcon(*p, tile, st::playCircleIcon, st::galleryPlayIcon,
                          QColor::fromRgba(st::previewInk));
        if (option.state & QStyle::State_HasFocus) {
            p->setClipping(false);
            // The pen is 2 wide and centred on its line, so moving the line in by 1 puts the
            // ring's outer edge on the tile's edge.
            p->setPen(QPen(QColor(t.voltage), 2));
            p->setBrush(Qt::NoBrush);
            p->drawRoundedRect(tile.adjusted(1, 1, -1, -1), st::galleryTileRadius,
                               st::galleryTileRadius);
        }
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {cell, cell};
    }

private:
    QListView* _view;
    ItemOf _itemOf;
    // Mutable because the const paint() looks pictures up through it.
    mutable BubblePictures _pictures;
};

// The grid: three square columns filling the width, the cell following it.
class GalleryGrid : public PickingListView {
public:
    // Null until the delegate is assigned after construction, hence the test in resizeEvent().
    TileDelegate* tiles = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override {
        PickingListView::resizeEvent(event);
        // With three columns a viewport 301 wide gives (301 - 1) / 3 = 100, and one 300 wide gives
        // 99. The lower bound of 1 keeps the cell valid while the viewport has no width.
        const int width = viewport()->width();
        // One pixel spare: a row that fills the width exactly wraps its last tile.
        const int cell = std::max(1, (width - 1) / st::galleryColumns);
        // A change of height alone leaves the cell as it was and costs no new layout. The delegate
        // gets its size first, because the layout asks sizeHint() for it.
        if (tiles && tiles->cell != cell) {
            tiles->cell = cell;
            setGridSize({cell, cell});
            doItemsLayout();
        }
    }
};

}  // namespace

std::vector<MessageModel> MediaGalleryScreen::mediaOf(const std::vector<MessageModel>& messages,
                                                      const QString& chatId) {
    std::vector<MessageModel> media;
    for (const MessageModel& m : messages) {
        // Text, contact, call and system messages never become tiles.
        const bool kind = m.type == MessageType::image || m.type == MessageType::video ||
                          m.type == MessageType::audio || m.type == MessageType::file;
        // The message state may hold another chat's messages by now.
        if (kind && !m.isDeleted && m.chatId == chatId) media.push_back(m);
    }
    return media;
}

// Only images and videos can have a source. A video without content falls back to its icon but
// keeps the play mark, and audio and files are drawn as icons from the start.
MediaGalleryScreen::Thumbnail MediaGalleryScreen::thumbnailOf(const MessageModel& m) {
    switch (m.type) {
        case MessageType::image:
            return {MediaPreviewScreen::pictureOf(m), false, Thumbnail::Icon::image};
        case MessageType::video:
            return {m.content.value_or(QString()), true, Thumbnail::Icon::videoCollection};
        case MessageType::audio:
            return {{}, false, Thumbnail::Icon::musicNote};
        default:
            return {{}, false, Thumbnail::Icon::file};
    }
}

MediaGalleryScreen::MediaGalleryScreen(ProviderContainer& container, QString chatId,
                                       QWidget* parent)
    : ZuvaPageFrame(QStringLiteral("Media & Files"), new QWidget, parent),
      _container(container),
      _chatId(std::move(chatId)),
      _stack(new QStackedLayout(body())) {
    setObjectName(QStringLiteral("MediaGalleryScreen"));
    setProperty("chatId", _chatId);
    _stack->setContentsMargins({});

    _empty = new QWidget;
    _empty->setObjectName(QStringLiteral("mediaEmpty"));
    auto* empty = new QVBoxLayout(_empty);
    empty->setContentsMargins(st::emptyPadding);
    empty->setSpacing(st::galleryEmptyGap);
    // This stretch and the one at the end share the spare height, which centres the panel
    // vertically.
    empty->addStretch(1);
    empty->addWidget(
        new ZuvaIconView(st::photoLibraryIcon, st::galleryEmptyIcon, &ZuvaTokens::inkMute), 0,
        Qt::AlignHCenter);
    auto* title = new ZuvaText(QStringLiteral("No media yet"), &ZuvaTextStyles::headline);
    title->setAlignment(Qt::AlignHCenter);
    empty->addWidget(title);
    auto* line = new ZuvaText(
        QStringLiteral("Photos, videos, and files shared in this chat will appear here"),
        &ZuvaTextStyles::body, &ZuvaTokens::inkMute);
    line->setAlignment(Qt::AlignHCenter);
    empty->addWidget(line);
    empty->addStretch(1);
    // Added first, so the empty panel is page 0 and the grid page 1; refresh() selects them by
    // these numbers.
    _stack->addWidget(_empty);

    auto* gridPage = new QWidget;
    auto* margin = new QVBoxLayout(gridPage);
    // Each tile already leaves a gap on its right, so the right margin is smaller by that much:
    // with a margin of 16 and a gap of 2, 14 + 2 matches the 16 on the left.
    margin->setContentsMargins(st::galleryMargin, st::galleryMargin,
                               st::galleryMargin - st::galleryGap, 0);
    auto* grid = new GalleryGrid;
    _grid = grid;
    _grid->setObjectName(QStringLiteral("mediaGrid"));
    _grid->setViewMode(QListView::IconMode);
    _grid->setMovement(QListView::Static);
    _grid->setResizeMode(QListView::Adjust);
    // Lets the view take one size hint for all the tiles, which holds because every cell has the
    // same size.
    _grid->setUniformItemSizes(true);
    _grid->setSpacing(0);
    setUpPaintedList(_grid, {.selectable = true, .horizontalBar = true});
    // A wrapping list keeps room for a scroll bar it may show, which would
    // leave the third column no room; the wheel and the keys still scroll.
    _grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _grid->setAttribute(Qt::WA_TranslucentBackground);
    // The grid is the parent and deletes the model; setModel() alone would not take ownership.
    _model = new Model(_grid);
    _grid->setModel(_model);
    // Reads through the model, so a painted tile matches the row the view is asking about.
    grid->tiles = new TileDelegate(_grid, [this](const QModelIndex& i) { return _model->at(i); });
    _grid->setItemDelegate(grid->tiles);
    grid->onPick = [this](const QModelIndex& i) {
        if (const MessageModel* m = _model->at(i)) showMediaPreview(*m);
    };
    margin->addWidget(_grid);
    _stack->addWidget(gridPage);

    auto* watch = new WidgetWatch(this, _container, [this] { refresh(); });
    watch->watch(messageProvider);
    // The first fill. It has to come after the model and both pages of the stack exist, since
    // refresh() uses them all.
    refresh();
}

bool MediaGalleryScreen::showsEmptyPanel() const {
    return _stack->currentWidget() == _empty;
}

void MediaGalleryScreen::refresh() {
    // _media and the model get the same list, so a row number means the same message in both.
    _media = mediaOf(_container.read(messageProvider).messages, _chatId);
    _model->setMessages(_media);
    _stack->setCurrentIndex(_media.empty() ? 0 : 1);
}

void MediaGalleryScreen::showMediaPreview(const MessageModel& message) {
    // Without a navigator above this page no preview is created.
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(new MediaPreviewScreen(message));
}

}  // namespace vornex
