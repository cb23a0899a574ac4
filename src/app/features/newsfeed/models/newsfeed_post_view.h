#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/json/json.h"

namespace vornex {

// One comment of the single post screen.
struct NewsfeedPostComment {
    QString callSign;  // "Pilot" when the object has none
    QString dpURL;     // "" without a photo
    QString text;      // "comment", else "text", else ""

    bool operator==(const NewsfeedPostComment&) const = default;
};

// What the single post screen shows of the raw post object the service
// gave. Reading never fails: anything missing or of another kind reads as
// empty (the call sign as "Pilot").
struct NewsfeedPostView {
    QString content;
    QString callSign;
    QString slug;
    QString dpURL;
    QString author;      // the author's backend id, or ""
    QString dateText;    // "date" when it is a non-empty text
    QStringList images;  // "imageURL" first, then "images" ("uri", else "url", of objects)
    QStringList likers;
    std::vector<NewsfeedPostComment> comments;  // the comment objects, in order

    static NewsfeedPostView of(const Json& post);

    bool likedBy(const QString& userId) const { return likers.contains(userId); }

    // How old the post is: "" for a date that does not parse, whole days
    // "d ago" from one day on, whole hours "h ago" from one hour, "just now"
    // under a minute, else whole minutes "m ago".
    static QString ageOf(const QString& dateText, const QDateTime& now);

    bool operator==(const NewsfeedPostView&) const = default;
};

}  // namespace vornex
