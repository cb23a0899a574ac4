/*
 * Flattens a raw post object into the texts and lists that the single post screen shows. `of`
 * reads member by member and skips or blanks what does not fit, without throwing for a wrong kind
 * itself. The date stays as text, and `ageOf` parses it later against the time given.
 */
#include "features/newsfeed/models/newsfeed_post_view.h"

#include "core/utils/iso_date.h"
#include "data/models/model_reading.h"

namespace vornex {

namespace {

constexpr qint64 minute = 60;
constexpr qint64 hour = 60 * minute;
constexpr qint64 day = 24 * hour;

const QString noCallSign = QStringLiteral("Pilot");

QString textOf(const Json* value) {
    return value ? modelread::textForm(*value).value_or(QString()) : QString();
}

QString callSignOf(const Json& object) {
    const Json* value = modelread::present(object, "callSign");
    // The default stands in only for a member that is not found; one without a text form reads as
    // empty.
    return value ? textOf(value) : noCallSign;
}

// An object's "uri", else its "url"; any other item's text form.
QString imageOf(const Json& item) {
    if (!item.is_object()) return textOf(&item);
    // A "uri" that is found settles the item: if its text is empty, "url" is not tried and the
    // caller drops the picture.
    if (const Json* uri = modelread::present(item, "uri")) return textOf(uri);
    return textOf(modelread::present(item, "url"));
}

}  // namespace

NewsfeedPostView NewsfeedPostView::of(const Json& post) {
    NewsfeedPostView view;
    if (!post.is_object()) {
        view.callSign = noCallSign;
        return view;
    }
    view.content = modelread::textFormAt(post, "content");
    view.callSign = callSignOf(post);
    view.slug = modelread::textFormAt(post, "slug");
    view.dpURL = modelread::textFormAt(post, "dpURL");
    view.author = modelread::textFormAt(post, "author");
    if (const Json* date = modelread::present(post, "date"); date && date->is_string())
        view.dateText = textOf(date);

    // Read before "images" to lead the list. Duplicates are not removed, so an address given in
    // both places appears twice.
    if (const Json* single = modelread::present(post, "imageURL"); single && single->is_string()) {
        if (const QString url = textOf(single); !url.isEmpty()) view.images << url;
    }
    if (const Json* images = modelread::present(post, "images"); images && images->is_array()) {
        for (const Json& item : *images)
            if (const QString url = imageOf(item); !url.isEmpty()) view.images << url;
    }
    if (const Json* likers = modelread::present(post, "likers"); likers && likers->is_array()) {
        // Null is skipped, but an item without a text form still adds an empty entry.
        for (const Json& item : *likers)
            if (!item.is_null()) view.likers << textOf(&item);
    }
    if (const Json* comments = modelread::present(post, "comments");
        comments && comments->is_array()) {
        for (const Json& item : *comments) {
            if (!item.is_object()) continue;
            const Json* text = modelread::present(item, "comment");
            if (!text) text = modelread::present(item, "text");
            // A comment object with neither text member is kept with an empty text, so it still
            // counts as a row.
            view.comments.push_back(
                {callSignOf(item), modelread::textFormAt(item, "dpURL"), textOf(text)});
        }
    }
    return view;
}

QString NewsfeedPostView::ageOf(const QString& dateText, const QDateTime& now) {
    const std::optional<QDateTime> date = isodate::parse(dateText);
    if (!date) return {};
    const qint64 seconds = date->secsTo(now);
    // The units are tried from the largest down and the division drops the rest: 90000 seconds
    // give "1d ago", 7199 give "1h ago", 3599 give "59m ago". A date after `now` gives negative
    // seconds and ends as "just now".
    if (seconds >= day) return QString::number(seconds / day) + QStringLiteral("d ago");
    if (seconds >= hour) return QString::number(seconds / hour) + QStringLiteral("h ago");
    if (seconds < minute) return QStringLiteral("just now");
    return QString::number(seconds / minute) + QStringLiteral("m ago");
}

}  // namespace vornex
