#pragma once

#include <QRectF>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>

#include "core/utils/last_message_preview.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "data/models/chat_model.h"

class QListView;
class QTimer;

namespace vornex {

class Clock;
class ZuvaPulse;
class ZuvaTween;
struct PactoraStepInfo;
struct ZuvaTokens;

// A deal's row in the deals list: thumb, "PA" pill, counterparty, amount,
// title, the last message and the step progress, or the deletion notice.
// The row is a painter over an entry, so the list's delegate and the widget
// paint the same thing; its height comes from font metrics alone. The
// scrubber dots of every row breathe with one shared pulse.
class ZuvaPaRow : public ZuvaInkWell {
public:
    // Progress is measured against the deal's own step list, as its room shows it.
    static constexpr int saleSteps = 11;
    static constexpr int exchangeSteps = 16;
    static constexpr auto longPressDelay = std::chrono::milliseconds(500);

    // What the row shows, worked out once from the entry.
    struct View {
        QString numberLabel;   // the deal id, or "—"
        QString itemTitle;     // trimmed title, or "—"
        QString amount;        // "₹1,50,000", or empty
        QString counterparty;  // empty without a viewer
        bool complete = false;
        bool cancelled = false;
        bool pendingDeletion = false;
        bool muted = false;
        bool unread = false;
        qint64 unreadCount = 0;
        int totalSteps = saleSteps;                 // of the deal's list
        int clampedStep = 0;                        // 0..totalSteps - 1
        const PactoraStepInfo* stepInfo = nullptr;  // only for a step within the list
        LastMessagePreview preview;
        QString imageUrl;  // trimmed; empty shows the label tile

        QString pillText() const { return QStringLiteral("PA ") + numberLabel; }
        QString badgeText() const;
        QString stepTitle() const;  // upper-cased, empty without step info
        QString stepCount() const;  // " · 4/11", " · 10/16"
        bool hasLastMessageLine() const { return preview.hasAnything(); }
        bool showsSayHello() const { return preview.content.isEmpty(); }
    };

    // The painted state besides the entry.
    struct State {
        bool selected = false;
        bool hovered = false;
        bool pressed = false;
        double pulse = 0;
        double backgroundProgress = 1;  // of the 200-ms background change
        std::optional<Argb> fromBackground;
        std::optional<QImage> thumbnail;  // the product picture, once loaded
        // What the row lies on: `paper` unless given (the deals list's is `paper2`).
        std::optional<Argb> surface;
        // The part of the row being repainted, when not all of it: the lines
        // and the thumb outside it are left out.
        std::optional<QRectF> area;
    };

    // The colours of the row's texts and the opaque backgrounds they sit
    // on. Every text reads at 4.5:1 or better on its own background.
    struct TextColors {
        Argb row;        // under the lines of text
        Argb tile;       // the thumb's and the pill's fill
        Argb chipFill;   // "Say hello"
        Argb badgeFill;  // the unread count
        bool unread;
        Argb thumb, pill, name, amount, title, prefix, content, chip, time, badge, step, stepCount,
            deletion;
    };

    ZuvaPaRow(ChatModel entry, std::optional<QString> viewerId, bool selected,
              std::function<void()> onTap, std::function<void()> onLongPress = {},
              QWidget* parent = nullptr);
    ~ZuvaPaRow() override;

    const ChatModel& entry() const { return _entry; }
    const View& view() const { return _view; }
    bool isSelected() const { return _selected; }
    void setSelected(bool selected);
    // The clock of the time labels (gallery, tests).
    void setClock(const Clock& clock);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static View viewOf(const ChatModel& entry, const std::optional<QString>& viewerId,
                       bool selected, const Clock& clock);
    static TextColors textColors(const ZuvaTokens& tokens, const View& view, bool selected,
                                 Argb surface);

    static int rowHeight(const QWidget* themeSource, const View& view);
    // The same from the entry alone, without building its texts.
    static int rowHeight(const QWidget* themeSource, const ChatModel& entry, bool selected);
    static void paint(QPainter& painter, const QRectF& rect, const View& view, const State& state,
                      const QWidget* themeSource);
    // The top line of a row painted in `rect`: where the pill, the
    // counterparty and the amount go (empty when not drawn), and the
    // counterparty as it shows there, with an ellipsis where it is cut.
    struct TopLine {
        QRectF pill, counterparty, amount;
        QString shownCounterparty;
    };
    static TopLine topLineOf(const QRectF& rect, const View& view, const QWidget* themeSource);
    // Where the scrubber's dot and halo are painted, or an empty rect.
    static QRectF pulseRect(const QRectF& rect, const View& view, const QWidget* themeSource);
    // The row's product picture from the image cache, when it is there;
    // otherwise it is loaded and `arrived` is called once it is.
    static std::optional<QImage> thumbnail(const View& view, qreal dpr, QObject* receiver,
                                           std::function<void()> arrived);
    // The pulse every row's dot breathes with.
    static ZuvaPulse& sharedPulse();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void rebuild();
    Argb backgroundOf(bool selected) const;

    ChatModel _entry;
    std::optional<QString> _viewerId;
    bool _selected;
    std::function<void()> _onLongPress;
    const Clock* _clock;
    View _view;
    ZuvaTween* _background;
    Argb _fromBackground = 0;
    QTimer* _longPress;
    bool _longPressed = false;
};

// The row for a QListView of thousands of deals. The entries come from the
// caller (no copies through QVariant); the selected deal is the one whose id
// is set. A click taps, a press held 500 ms long-presses, and a right-click
// asks for the row's menu at the pointer (a long press without a menu handler).
class ZuvaPaRowDelegate : public QStyledItemDelegate {
public:
    using EntryAt = std::function<const ChatModel*(const QModelIndex&)>;

    ZuvaPaRowDelegate(QListView* list, EntryAt entryAt, QObject* parent = nullptr);
    ~ZuvaPaRowDelegate() override;

    void setViewerId(std::optional<QString> viewerId);
    void setSelectedDealId(std::optional<QString> dealId);
    void setClock(const Clock& clock);
    void setOnTap(std::function<void(const QModelIndex&)> onTap);
    void setOnLongPress(std::function<void(const QModelIndex&)> onLongPress);
    // `at` is the pointer in the list's viewport.
    void setOnContextMenu(std::function<void(const QModelIndex&, QPoint at)> onContextMenu);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ZuvaPaRow::View viewAt(const QModelIndex& index) const;
    void repaintDots();

    QListView* _list;
    EntryAt _entryAt;
    std::optional<QString> _viewerId;
    std::optional<QString> _selectedDealId;
    const Clock* _clock;
    std::function<void(const QModelIndex&)> _onTap;
    std::function<void(const QModelIndex&)> _onLongPress;
    std::function<void(const QModelIndex&, QPoint)> _onContextMenu;
    QTimer* _longPress;
    QPersistentModelIndex _pressed;
    // What the viewport's paint event repaints: the list paints every row
    // under its bounding rect, the dots' frames only need their squares.
    QRegion _repainting;
};

}  // namespace vornex
