/*
 * Keeps laid out texts in a hash by text, each with a short list of variants that is searched in
 * order. The theme generation is checked on each request, so stale layouts are dropped when next
 * asked for and not at the moment the theme changes.
 */
#include "core/theme/prepared_text_cache.h"

#include <QHash>
#include <algorithm>
#include <vector>

#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_style.h"

namespace vornex {

struct PreparedTextCache::Entries {
    struct Entry {
        ZuvaTextStyle style;
        qreal width;
        int maxLines;
        TextRuns runs;
        PreparedText prepared;
    };
    int capacity;
    int count = 0;
    quint64 generation = themeGeneration();
    QHash<QString, std::vector<Entry>> byText;
};

// A capacity below 1 is raised to 1.
PreparedTextCache::PreparedTextCache(int capacity)
    : _entries(std::make_unique<Entries>(Entries{std::max(1, capacity)})) {}

PreparedTextCache::~PreparedTextCache() = default;

PreparedText PreparedTextCache::get(const QString& text, const ZuvaTextStyle& style, qreal width,
                                    int maxLines, const TextRuns& runs) {
    Entries& e = *_entries;
    // A theme put in place or fonts refreshed can change how a style lays out.
    if (e.generation != themeGeneration()) {
        clear();
        e.generation = themeGeneration();
    }
    auto found = e.byText.find(text);
    if (found != e.byText.end()) {
        // Widths are compared exactly, so 100 and 100.5 are separate entries.
        for (const Entries::Entry& entry : *found)
            if (entry.width == width && entry.maxLines == maxLines && entry.style == style &&
                entry.runs == runs)
                return entry.prepared;
    }
    // A full cache is emptied as a whole: with a capacity of 512, the 513th variant becomes the
    // only one. Clearing invalidates the iterator, so it is reset before the insertion below.
    if (e.count >= e.capacity) {
        e.byText.clear();
        e.count = 0;
        found = e.byText.end();
    }
    if (found == e.byText.end()) found = e.byText.insert(text, {});
    ++e.count;
    found->push_back(
        {style, width, maxLines, runs, PreparedText(text, style, width, maxLines, runs)});
    // Returned by value, so the caller's text does not depend on the entry surviving a later
    // clear.
    return found->back().prepared;
}

// Leaves the generation alone; get() updates it after calling this.
void PreparedTextCache::clear() {
    _entries->byText.clear();
    _entries->count = 0;
}

}  // namespace vornex
