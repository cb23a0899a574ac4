/*
 * Turns a post object of the feed into a NewsfeedPost. `fromJson` sends each member through a
 * small reader that either settles for a default or, for the plain text members, throws, so one
 * odd count or picture does not cost the whole post. The date rule stands apart as
 * `readNewsfeedDate`, and takes a clock so that its fallback time can be controlled. A post is
 * then changed by copying it with `copyWith`.
 */
#include "features/newsfeed/models/newsfeed_post.h"

#include <cmath>

#include "core/utils/iso_date.h"
#include "data/models/model_reading.h"

namespace vornex {

using namespace modelread;

namespace {

// The reals that truncate to a 64-bit integer: from -2^63 up to, not
// including, 2^63. Converting any other real is undefined.
constexpr double lowestWhole = -9223372036854775808.0;
// The highest 64-bit integer, 2^63 - 1, has no exact double and would round up to this value,
// hence an excluded bound.
constexpr double pastHighestWhole = 9223372036854775808.0;

// A count as the server may send it: an integer as it is, another number
// truncated, else its text form read as a decimal integer. None when nothing
// usable is there.
std::optional<qint64> countOf(const Json* value) {
    if (!value) return std::nullopt;
    // Integers are taken before the path through double, which holds them exactly only up to 2^53.
    if (const std::optional<qint64> whole = integerOf(*value)) return whole;
    if (value->is_number()) {
        const double real = value->get<double>();
        // Must come before the cast. 3.9 passes and becomes 3, -0.5 becomes 0, while 1e19 gives
        // none and lets the caller's fallback apply.
        if (!std::isfinite(real) || real < lowestWhole || real >= pastHighestWhole)
            return std::nullopt;
        return qint64(real);
    }
    const std::optional<QString> text = textForm(*value);
    return text ? parseWholeNumber(*text, false) : std::nullopt;
}

std::optional<QString> nonEmptyText(const Json* value) {
    // `get_ref` to a string throws on any other kind of value, so the kind is checked first.
    if (!value || !value->is_string()) return std::nullopt;
    QString text = toQString(value->get_ref<const std::string&>());
    if (text.isEmpty()) return std::nullopt;
    return text;
}

// An item of "images": a text, or an object with a "picture" object holding
// the "uri", or with a "uri" of its own.
std::optional<QString> imageOf(const Json& item) {
    if (!item.is_object()) return nonEmptyText(&item);
    const Json* picture = present(item, "picture");
    const Json* inner = picture && picture->is_object() ? present(*picture, "uri") : nullptr;
    // The item's own "uri" is tried only when "picture" yields none; a "uri" found there that is
    // empty or not text drops the item.
    return nonEmptyText(inner ? inner : present(item, "uri"));
}

QStringList imagesOf(const Json& json) {
    QStringList images;
    if (const Json* list = present(json, "images"); list && list->is_array())
        for (const Json& item : *list)
            if (std::optional<QString> image = imageOf(item)) images << *image;
    // Also reached when "images" is a list but none of its items gave a usable address.
    if (images.isEmpty())
        if (std::optional<QString> single = nonEmptyText(present(json, "imageURL")))
            images << *single;
    return images;
}

QStringList textItems(const Json* list) {
    QStringList texts;
    if (!list || !list->is_array()) return texts;
    for (const Json& item : *list)
        if (item.is_string()) texts << toQString(item.get_ref<const std::string&>());
    return texts;
}

// Only a JSON true counts; 1 or "true" reads as false.
bool isTrue(const Json& json, std::string_view key) {
    const Json* value = jsonMember(json, key);
    return value && value->is_boolean() && value->get<bool>();
}

}  // namespace

QDateTime readNewsfeedDate(const Json* value, const Clock& clock) {
    if (value && value->is_string()) {
        if (std::optional<QDateTime> parsed =
                isodate::parse(toQString(value->get_ref<const std::string&>())))
            return parsed->toLocalTime();
    } else if (const std::optional<qint64> milliseconds =
                   value ? integerOf(*value) : std::nullopt) {
        try {
            return localFromEpochMilliseconds(*milliseconds);
        } catch (const ModelReadError&) {
            // Outside the dates that can be held: the current time instead.
        }
    }
    // With a running clock, two reads of the same undated post can differ in `date` and so compare
    // unequal.
    return clock.now().toLocalTime();
}

NewsfeedPost NewsfeedPost::fromJson(const Json& json, const Clock& clock) {
    requireObject(json, "post");
    NewsfeedPost post;
    const Json* id = present(json, "_id");
    if (!id) id = present(json, "id");
    post.id = id ? textForm(*id).value_or(QString()) : QString();
    post.author = optionalText(json, "author");
    const std::optional<QString> callSign = optionalText(json, "callSign");
    // Trimming serves the test only: a blank call sign becomes "Pilot", but " Ada " is kept with
    // its spaces.
    post.callSign =
        callSign && !callSign->trimmed().isEmpty() ? *callSign : QStringLiteral("Pilot");
    post.dpURL = optionalText(json, "dpURL");
    post.slug = optionalText(json, "slug");
    post.date = readNewsfeedDate(present(json, "date"), clock);
    post.content = optionalText(json, "content");
    post.images = imagesOf(json);
    // Both spellings are read before one is chosen, so a "youtubeLink" of the wrong kind throws
    // even beside a good "ytlink".
    const std::optional<QString> ytlink = optionalText(json, "ytlink");
    const std::optional<QString> youtubeLink = optionalText(json, "youtubeLink");
    post.ytlink = ytlink ? ytlink : youtubeLink;
    post.likers = textItems(present(json, "likers"));
    // A count that was sent wins even when it disagrees with the list: 0 with three likers stays
    // 0. Without one, the three text ids give 3.
    post.likeCount = countOf(present(json, "likeCount")).value_or(post.likers.size());
    const Json* comments = present(json, "comments");
    post.commentCount = countOf(present(json, "commentCount"))
                            .value_or(comments && comments->is_array() ? comments->size() : 0);
    post.bookmarked = isTrue(json, "bookmarked");
    post.typeFlag = isTrue(json, "type");
    post.question = isTrue(json, "question");
    post.isPoll = isTrue(json, "isPoll");
    return post;
}

// The fields are independent: a new `likers` does not adjust `likeCount`, so a like has to pass
// both.
NewsfeedPost NewsfeedPost::copyWith(const Changes& changes) const {
    NewsfeedPost copy = *this;
    if (changes.likeCount) copy.likeCount = *changes.likeCount;
    if (changes.likers) copy.likers = *changes.likers;
    if (changes.commentCount) copy.commentCount = *changes.commentCount;
    return copy;
}

bool NewsfeedPost::likedBy(const std::optional<QString>& userId) const {
    return userId && likers.contains(*userId);
}

}  // namespace vornex
