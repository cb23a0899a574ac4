#pragma once

#include <QString>

namespace vornex {

// Rewrites addresses of the image CDN so that it delivers a resized WebP picture.
class ImageUrlTransformer {
public:
    // Any address that is not the configured CDN's, or that cannot be
    // handled, comes back unchanged; one that pictures are never loaded from
    // (see ImageCache::accepts) gives the empty text.
    static QString transform(const QString& url, int width, int height);
    static QString transform(const QString& url, int width, int height, const QString& cdnHost);
};

}  // namespace vornex
