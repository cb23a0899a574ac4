#include "core/services/image_url_transformer.h"

#include <QStringList>
#include <QUrl>

#include "core/config/app_config.h"
#include "platform/images/image_cache.h"

namespace vornex {
namespace {

constexpr int cdnQuality = 80;
constexpr auto cdnFormat = "f-webp";

const QString& configuredCdnHost() {
    static const QString host = QUrl(AppConfig::instance().imageCdnUrl).host();
    return host;
}

}  // namespace

QString ImageUrlTransformer::transform(const QString& url, int width, int height) {
    return transform(url, width, height, configuredCdnHost());
}

QString ImageUrlTransformer::transform(const QString& url, int width, int height,
                                       const QString& cdnHost) {
    if (url.isEmpty()) return url;
    QUrl parsed(url);
    if (!parsed.isValid()) return url;
    // An address from outside data that pictures are never loaded from gives no picture.
    if (!platform::ImageCache::accepts(parsed)) return {};
    if (cdnHost.isEmpty()) return url;
    // The host itself decides: another site's address may well name the CDN in its query.
    if (parsed.host().compare(cdnHost, Qt::CaseInsensitive) != 0) return url;

    // Segments stay percent-encoded, so that an encoded "/" inside one survives.
    QString path = parsed.path(QUrl::FullyEncoded);
    if (path.startsWith(u'/')) path.remove(0, 1);
    if (path.isEmpty()) return url;
    QStringList segments = path.split(u'/');

    const QString transformation = QStringLiteral("tr:w-%1,h-%2,q-%3,%4")
                                       .arg(width)
                                       .arg(height)
                                       .arg(cdnQuality)
                                       .arg(QLatin1String(cdnFormat));
    qsizetype existing = -1;
    for (qsizetype i = 1; i < segments.size(); ++i) {
        if (segments[i].startsWith(QLatin1String("tr:"))) {
            existing = i;
            break;
        }
    }
    if (existing >= 0) {
        segments[existing] = transformation;
    } else {
        segments.insert(1, transformation);
    }
    parsed.setPath(u'/' + segments.join(u'/'), QUrl::TolerantMode);
    return parsed.toString(QUrl::FullyEncoded);
}

}  // namespace vornex
