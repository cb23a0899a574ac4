#pragma once

#include <QtGlobal>
#include <memory>

#include "core/theme/zuva_text_layout.h"

namespace vornex {

// Prepared texts kept by text, style, width, lines and runs, for painters that
// draw the same texts on every paint (the rows of a list): each is laid out
// once. When more than `capacity` are kept, or a theme is put in place or the
// fonts refreshed (themeGeneration), the cache starts anew.
class PreparedTextCache {
public:
    explicit PreparedTextCache(int capacity = 512);
    ~PreparedTextCache();
    PreparedTextCache(const PreparedTextCache&) = delete;
    PreparedTextCache& operator=(const PreparedTextCache&) = delete;

    PreparedText get(const QString& text, const ZuvaTextStyle& style, qreal width = -1,
                     int maxLines = 0, const TextRuns& runs = {});
    // Forgets every text (the fonts behind the styles changed).
    void clear();

private:
    struct Entries;
    std::unique_ptr<Entries> _entries;
};

}  // namespace vornex
