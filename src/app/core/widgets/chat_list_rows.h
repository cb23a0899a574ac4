#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "data/models/chat_model.h"

class QPainter;
class QRectF;
class QWidget;

namespace vornex {

// The rows of chat-list entries that are not deals (direct and group chats),
// which the chat feature paints inside a list another feature owns; the
// screen table's chatListRows builds them. What a row shows besides its entry
// (the other member, the last message) is loaded once per chat id and kept
// while the entry is in the list, so a row always shows its own entry's data.
class ChatListRows {
public:
    struct RowState {
        bool selected = false;
        bool hovered = false;
    };

    virtual ~ChatListRows() = default;

    // The entries the list holds now; what was kept for any other goes, and
    // a late answer for one of those is dropped.
    virtual void setEntries(const std::vector<ChatModel>& entries) = 0;
    virtual int rowHeight(const ChatModel& entry, const QWidget* themeSource) const = 0;
    // Starts loading the entry's data the first time it is painted.
    virtual void paint(QPainter& painter, const QRectF& rect, const ChatModel& entry,
                       const RowState& state, const QWidget* themeSource) = 0;

    // Told when what a row shows changed (its data or its picture arrived).
    void setOnRowChanged(std::function<void(const QString& chatId)> onRowChanged) {
        _onRowChanged = std::move(onRowChanged);
    }

protected:
    void rowChanged(const QString& chatId) const {
        if (_onRowChanged) _onRowChanged(chatId);
    }

private:
    std::function<void(const QString&)> _onRowChanged;
};

}  // namespace vornex
