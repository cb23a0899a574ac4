/*
 * Builds the sample news feed from the data file and turns its posts into the JSON that is sent
 * out. fromJson resolves every pilot key against the world, draws the photos and sorts once; page
 * and postJson then rely on that order and do no sorting of their own. Posts keep only pilot ids,
 * so postJson looks names and photos up in the world each time it runs.
 */
#include "sample/sample_newsfeed.h"

#include <QColor>
#include <algorithm>
#include <cstdint>
#include <span>

#include "core/utils/iso_date.h"
#include "sample/sample_data.h"
#include "sample/sample_images.h"
#include "sample/sample_world.h"

namespace vornex::sample {

namespace {

using namespace data;

// The reference points into the world and is good only as long as the world's pilots stay put.
// fail has to throw here, or the null pointer would be dereferenced.
const SamplePilot& pilot(const SampleWorld& world, const QString& key, const QString& where) {
    const SamplePilot* found = world.pilotByKey(key);
    if (!found) fail(where, QStringLiteral("no pilot is called \"%1\"").arg(key));
    return *found;
}

// Starts from an explicit array, so an empty list is sent as [] and not as null.
Json texts(const QStringList& values) {
    Json array = Json::array();
    for (const QString& value : values) array.push_back(toStd(value));
    return array;
}

}  // namespace

SampleNewsfeed SampleNewsfeed::fromJson(const Json& json, const SampleWorld& world,
                                        const QDateTime& now, const QString& imagesFolder) {
    SampleNewsfeed feed;
    int number = 0;
    for (const Json& item : list(json, "posts", QStringLiteral("posts"))) {
        const QString key = text(item, "key", QStringLiteral("a post"));
        const QString where = QStringLiteral("post ") + key;
        SamplePost post;
        // The number is padded to 16 decimal digits, so the first post gets
        // 6651c0de0000000000000001, 24 characters in all. Numbers follow the order of the data
        // file, before the sort by date, so moving a post in the file changes its id.
        post.id = QStringLiteral("6651c0de%1").arg(++number, 16, 10, QLatin1Char('0'));
        post.authorId = pilot(world, text(item, "by", where), where).id;
        post.content = optionalText(item, "text", where).value_or(QString());
        post.date = minutesBefore(now, item, "minutesAgo", where);
        post.typeFlag = flag(item, "type", where);
        post.question = flag(item, "question", where);
        int photo = 0;
        for (const Json& picture : list(item, "photos", where)) {
            const QString caption = text(picture, "caption", where);
            const QString glyph = text(picture, "glyph", where);
            const QColor colour(text(picture, "colour", where));
            if (!colour.isValid()) fail(where, QStringLiteral("\"colour\" is not a colour"));
            // The joined string holds everything the drawing depends on. The colour goes in as
            // name(), so "red" and "#ff0000" give the same string.
            const QString url = saveImage(
                imagesFolder, QStringLiteral("post-%1-%2.jpg").arg(key).arg(++photo),
                QStringList{QStringLiteral("photo"), caption, glyph, colour.name()}.join(u'|'),
                [&] { return images::photo(caption, glyph, colour); });
            // Each picture lands in exactly one of the three places. A post has a single imageURL,
            // so a second picture of that form replaces the first.
            const QString form = optionalText(picture, "as", where).value_or(QString());
            if (form == QLatin1String("imageURL"))
                post.imageURL = url;
            else if (form == QLatin1String("uri"))
                post.imageObjects.push_back({"uri", url});
            else if (form == QLatin1String("url"))
                post.imageObjects.push_back({"url", url});
            else if (form.isEmpty())
                post.images << url;
            else
                fail(where, QStringLiteral("\"as\" is not imageURL, uri or url"));
        }
        for (const Json& liker : list(item, "likedBy", where))
            post.likers << pilot(world, listText(liker, where), where).id;
        for (const Json& comment : list(item, "comments", where)) {
            const SamplePilot& from = pilot(world, text(comment, "from", where), where);
            post.comments.push_back({from.id, text(comment, "text", where),
                                     minutesBefore(now, comment, "minutesAgo", where)});
        }
        // Oldest first is what postJson needs to cut older comments off the front; comments of the
        // same time keep their order in the file.
        std::stable_sort(post.comments.begin(), post.comments.end(),
                         [](const auto& a, const auto& b) { return a.date < b.date; });
        feed._posts.push_back(std::move(post));
    }
    std::stable_sort(feed._posts.begin(), feed._posts.end(),
                     [](const SamplePost& a, const SamplePost& b) { return a.date > b.date; });
    return feed;
}

// Null when no post has the id. The pointer goes into the vector, so adding, removing or
// reordering posts makes it stale.
SamplePost* SampleNewsfeed::post(const QString& id) {
    auto it =
        std::find_if(_posts.begin(), _posts.end(), [&](const SamplePost& p) { return p.id == id; });
    return it == _posts.end() ? nullptr : &*it;
}

std::vector<const SamplePost*> SampleNewsfeed::page(qint64 number) const {
    std::vector<const SamplePost*> posts;
    // Checked before the multiplication, so a huge page number cannot overflow it. With 30 posts
    // the limit is 30 / 15 + 1 = 3; page 3 passes, but its first index is 30 and the loop adds
    // nothing.
    if (number < 1 || number > qint64(_posts.size()) / pageSize + 1) return posts;
    const size_t first = size_t(number - 1) * pageSize;
    for (size_t i = first; i < _posts.size() && i < first + pageSize; ++i)
        posts.push_back(&_posts[i]);
    return posts;
}

Json SampleNewsfeed::postJson(const SamplePost& post, const SampleWorld& world,
                              std::optional<size_t> shownComments) {
    const SamplePilot* author = world.pilotById(post.authorId);
    Json comments = Json::array();
    // How many of the oldest comments to skip: of 5 with 3 shown, 5 - 3 = 2; of 2 with 3 shown, 2
    // - 2 = 0. The min keeps the unsigned subtraction from wrapping, and without a limit nothing
    // is skipped.
    const size_t hidden =
        post.comments.size() - std::min(post.comments.size(), shownComments.value_or(SIZE_MAX));
    for (const SampleComment& c : std::span(post.comments).subspan(hidden)) {
        const SamplePilot* commenter = world.pilotById(c.authorId);
        // A commenter the world does not know still gets an entry, with an empty call sign and no
        // dpURL key.
        const QString callSign = commenter ? commenter->callSign : QString();
        const QString dpURL = commenter ? commenter->photoUrl : QString();
        Json comment{{"author", toStd(c.authorId)}, {"callSign", toStd(callSign)}};
        if (!dpURL.isEmpty()) comment["dpURL"] = toStd(dpURL);
        comment["comment"] = toStd(c.text);
        comment["date"] = toStd(isodate::write(c.date.toUTC()));
        comments.push_back(std::move(comment));
    }
    Json images = texts(post.images);
    // Object forms follow the plain addresses, so "images" may mix strings and objects and need
    // not keep the order of the data file.
    for (const auto& [key, url] : post.imageObjects) images.push_back(Json{{key, toStd(url)}});
    // commentCount is taken from the whole list, so it can be larger than the number of comments
    // sent.
    Json json{{"_id", toStd(post.id)},
              {"author", toStd(post.authorId)},
              {"callSign", toStd(author ? author->callSign : QString())},
              {"dpURL", toStd(author ? author->photoUrl : QString())},
              {"slug", toStd(author ? author->slug : QString())},
              {"date", toStd(isodate::write(post.date.toUTC()))},
              {"content", toStd(post.content)},
              {"images", std::move(images)},
              {"likers", texts(post.likers)},
              {"likeCount", post.likers.size()},
              {"comments", std::move(comments)},
              {"commentCount", post.comments.size()},
              {"type", post.typeFlag},
              {"question", post.question}};
    if (!post.imageURL.isEmpty()) json["imageURL"] = toStd(post.imageURL);
    return json;
}

}  // namespace vornex::sample
