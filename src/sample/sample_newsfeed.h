#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/json/json.h"

namespace vornex::sample {

class SampleWorld;

// Shown with its author's call sign and photo.
struct SampleComment {
    QString authorId;
    QString text;
    QDateTime date;
};

struct SamplePost {
    QString id;
    QString authorId;
    QString content;
    QStringList images;  // addresses
    // How older clients sent pictures, kept so the app reads every form: one
    // under "imageURL", and "images" objects with a "uri" or only a "url".
    QString imageURL;
    std::vector<std::pair<const char*, QString>> imageObjects;  // key, address
    QDateTime date;
    QStringList likers;                   // user ids
    std::vector<SampleComment> comments;  // oldest first
    bool typeFlag = false;
    bool question = false;
};

// The news feed of the sample world, newest post first.
class SampleNewsfeed {
public:
    static constexpr int pageSize = 15;

    // The posts of the data file, by the world's pilots, with their times
    // counted back from `now` and their photos drawn into `imagesFolder`.
    // Throws SampleDataError.
    static SampleNewsfeed fromJson(const Json& json, const SampleWorld& world, const QDateTime& now,
                                   const QString& imagesFolder);

    std::vector<SamplePost>& posts() { return _posts; }
    const std::vector<SamplePost>& posts() const { return _posts; }
    SamplePost* post(const QString& id);

    // A page, numbered from 1; empty past the last.
    std::vector<const SamplePost*> page(qint64 number) const;

    // A post as the service sends it, with its author's call sign, photo
    // and handle, its likers, its comments (only the newest `shownComments`
    // of them when given) and their count.
    static Json postJson(const SamplePost& post, const SampleWorld& world,
                         std::optional<size_t> shownComments = std::nullopt);

private:
    std::vector<SamplePost> _posts;
};

}  // namespace vornex::sample
