#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace vornex {

// A message's reactions: each emoji with the ids of the users who reacted
// with it, in the order the emoji were given (a document's or a reply's
// order; an emoji added later goes to the end). The chips of a message are
// drawn in this order, so they stay where they are when someone reacts.
class MessageReactions {
public:
    using Entry = std::pair<QString, QStringList>;
    using const_iterator = std::vector<Entry>::const_iterator;
    using iterator = std::vector<Entry>::iterator;
    using value_type = Entry;

    MessageReactions() = default;
    // An emoji given twice keeps its first place and its last list.
    MessageReactions(std::initializer_list<Entry> entries) {
        for (const Entry& entry : entries) (*this)[entry.first] = entry.second;
    }

    bool empty() const { return _entries.empty(); }
    qsizetype size() const { return qsizetype(_entries.size()); }
    void clear() { _entries.clear(); }

    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }
    iterator begin() { return _entries.begin(); }
    iterator end() { return _entries.end(); }

    const_iterator find(const QString& emoji) const {
        return std::find_if(begin(), end(), [&](const Entry& e) { return e.first == emoji; });
    }
    bool contains(const QString& emoji) const { return find(emoji) != end(); }
    // The emoji's list, added empty at the end when the emoji is new.
    QStringList& operator[](const QString& emoji) {
        auto found = std::find_if(begin(), end(), [&](const Entry& e) { return e.first == emoji; });
        if (found != end()) return found->second;
        return _entries.emplace_back(emoji, QStringList()).second;
    }

    // Equal when the same emoji hold the same users in the same order.
    friend bool operator==(const MessageReactions&, const MessageReactions&) = default;

private:
    std::vector<Entry> _entries;
};

}  // namespace vornex
