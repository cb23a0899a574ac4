#pragma once

#include <qcoro/qcorotask.h>
#include <QColor>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "data/models/message_model.h"

namespace vornex {

class AppImageMemoryCache;
struct AppTheme;
struct ChatColors;
class ListTextCut;
class ZuvaTween;

// The rows of a message's options sheet, in their order.
enum class MessageOption { readMore, copy, reply, edit, remove };

// One message as the timeline shows it.
struct BubbleItem {
    MessageModel message;
    bool isMe = false;
    bool showAvatar = false;
    bool isHighlighted = false;
    // The quoted message's content once looked up; none while looking, when
    // it is not stored, or without content ("..." is shown).
    std::optional<QString> quote;
};

// Decoded pictures for painted bubbles: what has arrived, else a request
// whose arrival repaints `view`.
class BubblePictures {
public:
    explicit BubblePictures(QWidget* view, AppImageMemoryCache* cache = nullptr);

    enum class Phase { loading, loaded, failed };
    struct Picture {
        Phase phase = Phase::loading;
        QImage image;
        qreal opacity = 1;  // while fading in
    };
    // The picture of `source` decoded for `box`: an address, or with
    // `ownFile` a file of this computer that the user sent.
    Picture picture(const QString& source, QSize box, bool ownFile = false);

private:
    QPointer<QWidget> _view;
    AppImageMemoryCache* _cache;
    QSet<QString> _failed;
    QHash<QString, QElapsedTimer> _arrived;
};

// Measures and paints one bubble, for the delegate and the widget alike.
namespace bubble_painting {

// The colours own or incoming bubbles paint with in one theme. Every ink on
// a bubble is the design's where it reads (zuva_contrast::inkOn) on the
// quote's and the file's boxes, which are the most tinted ground a text
// stands on, else its hue at the nearest lightness that does.
struct Colours {
    QColor base;  // the chat's own background, under the bubble
    QColor fill;
    QColor text, accent, secondary, time, quoteStripe, quoteInk;
    QColor quoteFill, fileFill;              // over the fill
    QColor faintMark, readMark, failedMark;  // the status marks of own bubbles
};
Colours coloursOf(bool isMe, const AppTheme& theme, const ChatColors& chat);

struct Layout {
    QRectF avatar;  // empty when the avatar is not drawn
    QRectF bubble;
    QRectF quote;  // empty without a reply
    QRectF content;
    QRectF footer;
    int height = 0;
    std::shared_ptr<const ListTextCut> text;  // the text or caption, laid out once
    QPointF textTopLeft;
    bool cut = false;  // the text is shown cut
    QRectF more;       // "Read more" under a cut text, which opens the whole; else empty
};

// A bubble taller than `areaHeight` (what its list shows at once; 0: no
// bound) has its text cut to what the rest of the bubble leaves, "Read more"
// under it.
Layout layout(const BubbleItem& item, int width, const QWidget* themeSource, int areaHeight = 0);
// `highlight` blends the border and fill from their resting look (0) to the
// highlighted one (1).
void paint(QPainter& painter, const QPoint& origin, const BubbleItem& item, const Layout& layout,
           const QWidget* themeSource, BubblePictures& pictures, double highlight);

// The quote's text: the quoted content, else "...".
QString quoteText(const BubbleItem& item);
// The text a file message shows: the metadata's name, else the last segment
// of a local path, else "File"; and its size.
QString fileName(const MessageModel& message);
qint64 fileSize(const MessageModel& message);

}  // namespace bubble_painting

// The timeline's delegate: draws the BubbleItem that `itemOf` gives for a row.
// Size hints are kept per message and width and measured again only when the
// message or the width changes.
class MessageBubbleDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using ItemOf = std::function<const BubbleItem*(const QModelIndex&)>;

    MessageBubbleDelegate(QWidget* view, ItemOf itemOf, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The row's layout as painted; empty without an item.
    bubble_painting::Layout layoutAt(const QModelIndex& index) const;

    int measuredCount() const { return _measured; }

private:
    struct Measure {
        int width = 0;
        int areaHeight = 0;
        BubbleItem item;
        bubble_painting::Layout layout;
    };
    const bubble_painting::Layout& _layout(const BubbleItem& item, int width) const;
    int _areaHeight() const;

    QWidget* _view;
    ItemOf _itemOf;
    mutable BubblePictures _pictures;
    mutable QHash<QString, Measure> _sizes;
    mutable int _measured = 0;
};

// The bubble as a widget (the gallery, and a screen that shows one alone): the
// painted bubble, with the options sheet on a right-click, the context-menu
// key or a press held 500 ms, and Ctrl+C copying its text.
class MessageBubble : public QWidget {
    Q_OBJECT

public:
    using Action = std::function<void(const MessageModel&)>;

    MessageBubble(BubbleItem item, Action onReply, Action onEdit, Action onDelete,
                  QWidget* parent = nullptr);

    const BubbleItem& item() const { return _item; }
    void setItem(BubbleItem item);
    bubble_painting::Layout layout() const;
    ZuvaTween& highlightTween() const { return *_highlight; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // The rows of the options sheet for this message.
    QList<MessageOption> options() const;
    QCoro::Task<> showOptions();
    QCoro::Task<> confirmDelete();

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void _copy();

    BubbleItem _item;
    mutable std::optional<std::pair<QSize, bubble_painting::Layout>> _laid;
    Action _onReply;
    Action _onEdit;
    Action _onDelete;
    ZuvaTween* _highlight;
    BubblePictures _pictures;
    QTimer _longPress;
};

// The options sheet's panel: a row per option ("Read more", "Copy", "Reply",
// "Edit", "Delete"), named by its title, which closes the sheet with its
// option (as an int).
class MessageOptionsSheet : public QWidget {
    Q_OBJECT

public:
    explicit MessageOptionsSheet(const QList<MessageOption>& options, QWidget* parent = nullptr);
    QList<QWidget*> rows() const { return _rows; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QWidget*> _rows;
};

// A confirmation: the title over the text, then "Cancel" and the red action;
// closes with true for the action, false for "Cancel".
QWidget* confirmDialog(const QString& objectName, const QString& title, const QString& text,
                       const QString& action);
// "Delete Message?": closes with true for "Delete", false for "Cancel".
QWidget* deleteMessageDialog();

// The options of a message, for its bubble and for a timeline's row alike:
// the sheet's rows, then the chosen action; "Delete" asks first.
// "Read more" leads them when the text is shown cut (`textCut`: by its height)
// and opens the whole text under `senderName`.
QList<MessageOption> messageOptions(const BubbleItem& item, bool textCut = false);
QCoro::Task<> showMessageOptions(QWidget* context, BubbleItem item, bool textCut,
                                 QString senderName, MessageBubble::Action onReply,
                                 MessageBubble::Action onEdit, MessageBubble::Action onDelete);
QCoro::Task<> confirmMessageDelete(QWidget* context, MessageModel message,
                                   MessageBubble::Action onDelete);

}  // namespace vornex
