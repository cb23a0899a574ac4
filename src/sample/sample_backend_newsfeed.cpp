#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtEndian>
#include <algorithm>
#include <limits>

#include "platform/images/picture_gate.h"
#include "sample/sample_backend.h"
#include "sample/sample_backend_call.h"
#include "sample/sample_limits.h"
#include "sample/sample_tokens.h"

namespace vornex::sample {

namespace {

constexpr int postIdBytes = 12;
constexpr int uploadNameBytes = 8;

// A page carries a few comments of each post; the post's own route has them all.
Json postsJson(const std::vector<const SamplePost*>& posts, const SampleWorld& world) {
    Json list = Json::array();
    for (const SamplePost* post : posts)
        list.push_back(SampleNewsfeed::postJson(*post, world, commentsOnFeedPage));
    return list;
}

// The width and height a PNG's first chunk (IHDR) states; empty without one.
QSize claimedPngSize(const QByteArray& bytes) {
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.size() < 24 || !bytes.startsWith(signature) || bytes.mid(12, 4) != "IHDR") return {};
    const auto side = [&](int at) {
        return int(std::min<quint32>(qFromBigEndian<quint32>(bytes.constData() + at),
                                     quint32(std::numeric_limits<int>::max())));
    };
    return {side(16), side(20)};
}

// "jpg" or "png" for a picture in one of those formats whose header states a
// size within the bounds; refused otherwise. Only the header is read here.
QString pictureFormat(const QByteArray& bytes) {
    // Said in the words the decoding check uses, where Qt's reader would only
    // fail to read a lossless or hierarchical frame.
    if (const QString kind = platform::unsupportedJpegKind(bytes); !kind.isEmpty())
        refuse(415, kind);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const QString kind = format == "jpeg" || format == "jpg" ? QStringLiteral("jpg")
                         : format == "png"                   ? QStringLiteral("png")
                                                             : QString();
    if (kind.isEmpty()) refuse(415, QStringLiteral("The file is not a JPEG or PNG picture"));
    // Decoding allocates the size the header claims, so that size is checked
    // first. Qt's reader tells no size for a PNG that ends after its header:
    // the header's own figures are read then.
    const QSize size = kind == QLatin1String("png") ? claimedPngSize(bytes) : reader.size();
    if (qint64(size.width()) > maxPictureSide || qint64(size.height()) > maxPictureSide ||
        qint64(size.width()) * size.height() > maxPicturePixels)
        refuse(413, QStringLiteral("The picture is too large"));
    if (!reader.canRead() || size.isEmpty())
        refuse(415, QStringLiteral("The file is not a JPEG or PNG picture"));
    return kind;
}

}  // namespace

SamplePost& SampleBackend::newsfeedPostFor(const Call& call) {
    SamplePost* post = _world.newsfeed().post(call.segment);
    if (!post) refuse(404, QStringLiteral("Post not found"));
    return *post;
}

// Read with or without a session, as the real service allows.
HttpResponse SampleBackend::newsfeedPage(Call& call) {
    call.text("uid");
    return HttpResponse::json(200,
                              Json{{"res", postsJson(_world.newsfeed().page(call.page), _world)}});
}

HttpResponse SampleBackend::newsfeedPost(Call& call) {
    call.optionalText("uid");
    return HttpResponse::json(200, SampleNewsfeed::postJson(newsfeedPostFor(call), _world));
}

HttpResponse SampleBackend::likeNewsfeedPost(Call& call) {
    const SamplePilot& liker = call.actingFor("uid", _world);
    const qint64 like = call.integer("like");
    if (like != 0 && like != 1) refuse(400, QStringLiteral("\"like\" must be 1 or 0"));
    SamplePost& post = newsfeedPostFor(call);
    if (like == 1 && !post.likers.contains(liker.id)) post.likers << liker.id;
    if (like == 0) post.likers.removeAll(liker.id);
    return HttpResponse::json(200, SampleNewsfeed::postJson(post, _world));
}

HttpResponse SampleBackend::commentOnNewsfeedPost(Call& call) {
    const SamplePilot& commenter = call.actingFor("uid", _world);
    const QString text = call.nonEmptyText("comment");
    // The name and photo shown are the commenter's own, whatever the body says.
    call.text("callSign");
    call.optionalText("dpURL");
    call.optionalText("owner");
    SamplePost& post = newsfeedPostFor(call);
    if (qsizetype(post.comments.size()) >= maxCommentsPerPost)
        refuse(400, QStringLiteral("This post takes no more comments"));
    post.comments.push_back({commenter.id, text, _clock.now()});
    return HttpResponse::json(200, SampleNewsfeed::postJson(post, _world));
}

HttpResponse SampleBackend::createNewsfeedPost(Call& call) {
    const SamplePilot& author = call.actingFor("author", _world);
    call.text("callSign");
    const QString content = call.text("content");
    const QStringList images = call.optionalTextList("images").value_or(QStringList());
    call.optionalText("slug");
    call.optionalText("dpURL");
    if (content.trimmed().isEmpty() && images.isEmpty())
        refuse(400, QStringLiteral("A post needs text or a picture"));
    SamplePost post;
    post.id = QString::fromLatin1(randomBytes(postIdBytes).toHex());
    post.authorId = author.id;
    post.content = content;
    post.images = images;
    post.date = _clock.now();
    auto& posts = _world.newsfeed().posts();
    posts.insert(posts.begin(), std::move(post));
    return HttpResponse::json(201, SampleNewsfeed::postJson(posts.front(), _world));
}

// Kept among the world's pictures and served from there.
HttpResponse SampleBackend::uploadNewsfeedImage(Call& call) {
    keepUploadedPicture(call, [](const QString& address) {
        return HttpResponse::json(200, Json{{"url", toStd(address)}});
    });
    return HttpResponse::json(202, Json::object());
}

void SampleBackend::keepUploadedPicture(Call& call, PictureAnswer answer) {
    const QList<HttpPart> parts = call.request.multipartParts();
    const auto file = std::find_if(parts.begin(), parts.end(),
                                   [](const HttpPart& part) { return part.name == "file"; });
    if (file == parts.end()) refuse(400, QStringLiteral("\"file\" is missing"));
    const QString format = pictureFormat(file->body);
    if (_settings.picturesFolder.isEmpty()) refuse(503, QStringLiteral("Uploads are not kept"));
    call.upload = Call::Upload{file->body, format, std::move(answer)};
}

QString SampleBackend::storeUploadedPicture(const QByteArray& bytes, const QString& format) {
    const QString name =
        QStringLiteral("upload-%1.%2")
            .arg(QString::fromLatin1(randomBytes(uploadNameBytes).toHex()), format);
    QFile stored(QDir(_settings.picturesFolder).filePath(name));
    if (!stored.open(QIODevice::WriteOnly) || stored.write(bytes) != bytes.size())
        refuse(500, QStringLiteral("The picture could not be kept"));
    return baseUrl() + picturesPath + name;
}

}  // namespace vornex::sample
