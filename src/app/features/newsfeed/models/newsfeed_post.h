#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

#include "data/models/model_read_error.h"
#include "platform/async/clock.h"
#include "platform/json/json.h"

namespace vornex {

// One post of the news feed, as a page of the feed gives it.
struct NewsfeedPost {
    QString id;                     // empty when the object has none
    std::optional<QString> author;  // the author's backend user id
    QString callSign;
    std::optional<QString> dpURL;
    std::optional<QString> slug;
    QDateTime date;  // local time
    std::optional<QString> content;
    QStringList images;
    std::optional<QString> ytlink;
    qint64 likeCount = 0;
    QStringList likers;  // user ids
    qint64 commentCount = 0;
    bool bookmarked = false;
    bool typeFlag = false;
    bool question = false;
    bool isPoll = false;

    // Reads one post object. "author", "callSign", "dpURL", "slug",
    // "content", "ytlink" and "youtubeLink" must be text when present, else it
    // throws ModelReadError; every other field falls back to its default.
    static NewsfeedPost fromJson(const Json& json, const Clock& clock = Clock::system());

    struct Changes {
        std::optional<qint64> likeCount;
        std::optional<QStringList> likers;
        std::optional<qint64> commentCount;
    };
    NewsfeedPost copyWith(const Changes& changes) const;

    // Whether `userId` is among the likers; never for no user.
    bool likedBy(const std::optional<QString>& userId) const;

    bool operator==(const NewsfeedPost&) const = default;
};

// The date rule of posts and comments: ISO-8601 text or whole milliseconds
// since the epoch, in local time; the clock's time for anything else (null,
// text that does not parse, a number that is not a whole one or lies outside
// the dates that can be held).
QDateTime readNewsfeedDate(const Json* value, const Clock& clock);

}  // namespace vornex
