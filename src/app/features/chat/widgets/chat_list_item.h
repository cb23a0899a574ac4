#pragma once

#include <QHash>
#include <QImage>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

#include "core/theme/argb.h"
#include "core/widgets/chat_list_rows.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "data/models/chat_model.h"
#include "features/chat/providers/chat_row_data.h"
#include "platform/async/alive_token.h"

namespace vornex {

class Clock;
class ProviderContainer;
class ZuvaTween;

// One entry of the chat list: a deal, a direct chat or a group chat, with its
// avatar, title, last message, time and a step chip, or the muted and pinned
// marks and the unread badge. The row is a painter over an entry and its
// loaded data, so the list's rows and this widget paint the same thing; its
// height depends on the theme's text alone.
class ChatListItem : public ZuvaInkWell {
    Q_OBJECT

public:
    enum class Kind { deal, direct, group };

    // What the row shows, worked out from the entry and its data.
    struct View {
        Kind kind = Kind::direct;
        QString title;
        QString preview;
        QString timeLabel;  // empty without a last message time
        bool unread = false;
        QString stepChip;  // a deal's "1/11" … "11/11" or "Complete"; empty for none
        bool brightStep = false;
        bool muted = false;
        bool pinned = false;
        QString badge;     // the unread count, empty when nothing is unread
        QString photoUrl;  // the avatar's picture; empty for none
        QString initials;  // the other user's, once loaded
        bool online = false;
        bool selected = false;

        bool operator==(const View&) const = default;
    };

    // The avatar's picture: there once loaded, or known to have failed.
    struct Photo {
        std::optional<QImage> image;
        bool failed = false;
    };

    // The painted state besides the view.
    struct State {
        bool hovered = false;
        bool pressed = false;
        double surfaceProgress = 1;  // of the 200-ms surface change
        std::optional<Argb> fromSurface;
        Photo photo;
    };

    ChatListItem(ChatModel chat, QString currentUserId, std::optional<QString> currentUserMongoId,
                 std::function<void()> onTap, bool isSelected = false, QWidget* parent = nullptr);
    ~ChatListItem() override;

    // Loads the row's data once; an answer for an item that is gone is dropped.
    void load(ChatRowLoader loader);
    void setRowData(ChatListRowData data);
    void setSelected(bool selected);
    // The clock of the time label (gallery, tests).
    void setClock(const Clock& clock);

    const ChatModel& chat() const { return _chat; }
    const ChatListRowData& rowData() const { return _data; }
    const View& view() const { return _view; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // "PA " + deal id + " - " + title for a deal; the group's name; the other
    // user's name, "Loading..." or "Unknown User" for a direct chat.
    static QString titleOf(const ChatModel& chat, const ChatListRowData& data);
    static QString previewOf(const ChatModel& chat, const ChatListRowData& data,
                             const std::optional<QString>& currentUserMongoId);
    // From step 11 on, "Complete"; before, the step counted from 1 of 11.
    static QString stepChipText(qint64 step);
    static QString badgeText(qint64 unreadCount);
    static View viewOf(const ChatModel& chat, const ChatListRowData& data,
                       const std::optional<QString>& currentUserMongoId, bool selected,
                       const Clock& clock);

    static int rowHeight(const QWidget* themeSource);
    static void paint(QPainter& painter, const QRectF& rect, const View& view, const State& state,
                      const QWidget* themeSource);
    // The avatar's picture from the image cache, when it is there; otherwise
    // it is loaded and `arrived` is called once it is.
    static Photo photo(const View& view, qreal dpr, QObject* receiver,
                       std::function<void()> arrived);
    // The surface under the row's content.
    static Argb surfaceOf(const View& view, const QWidget* themeSource);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    ChatModel _chat;
    QString _currentUserId;
    std::optional<QString> _currentUserMongoId;
    bool _selected;
    bool _loadStarted = false;
    const Clock* _clock;
    ChatListRowData _data;
    View _view;
    ZuvaTween* _surface;
    Argb _fromSurface = 0;
};

// The chat list's direct and group rows inside a list another feature owns
// (the deals tab's list), painted as ChatListItem paints. Each chat's data is
// loaded once, when its row is first painted, and kept by chat id while the
// entry is in the list.
class ChatListItemRows final : public ChatListRows {
public:
    // The signed-in user the rows are drawn for.
    struct Viewer {
        QString uid;  // empty when nobody is signed in
        std::optional<QString> mongoUserId;
    };

    ChatListItemRows(ChatRowLoader loader, std::function<Viewer()> viewer, const Clock& clock);
    ~ChatListItemRows() override;

    // Over the container's loader, signed-in user and clock.
    static std::unique_ptr<ChatListRows> forContainer(ProviderContainer& container);

    void setEntries(const std::vector<ChatModel>& entries) override;
    int rowHeight(const ChatModel& entry, const QWidget* themeSource) const override;
    void paint(QPainter& painter, const QRectF& rect, const ChatModel& entry, const RowState& state,
               const QWidget* themeSource) override;

    // The entry's view as painted now (tests); starts its load like a paint.
    ChatListItem::View viewOf(const ChatModel& entry, bool selected = false);
    // What is kept for the chat; none before its first paint or once it left.
    std::optional<ChatListRowData> rowData(const QString& chatId) const;

private:
    void _load(const ChatModel& entry);

    ChatRowLoader _loader;
    std::function<Viewer()> _viewer;
    const Clock& _clock;
    QSet<QString> _entries;
    QHash<QString, ChatListRowData> _data;
    std::unique_ptr<QObject> _receiver;  // of picture arrivals, gone with the rows
    AliveGuard _alive;
};

}  // namespace vornex
