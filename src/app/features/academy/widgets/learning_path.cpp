/*
 * Draws lessons as a weaving path of circles grouped into category sections, and turns taps and
 * keys on a circle into calls of _onTap. setData() stores the inputs and drops the cached layouts;
 * the next call that needs geometry runs layoutFor(), where _buildSections() turns the lessons
 * into nodes and connectors, which are then placed with their text. Painting, hit testing, focus
 * scrolling and height queries read such a Layout, keyed by width and theme generation, so they
 * agree on where a circle sits. Nodes are numbered straight through the sections; hover, press and
 * focus are kept as these numbers, with -1 for none, so forget() must reset or clamp them when the
 * lessons change.
 */
#include "features/academy/widgets/learning_path.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <algorithm>
#include <array>
#include <cmath>

#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_shadow.h"
#include "features/academy/academy_style.h"
#include "features/academy/constants.h"
#include "features/academy/widgets/academy_parts.h"

namespace vornex {

namespace st = academy_style;

namespace {

// The usual categories, ranked by their place when the service names no order.
constexpr std::array<const char*, 6> knownCategories{"basics",      "racing",      "building",
                                                     "maintenance", "regulations", "advanced"};
// Ranks after the known categories, which take 0 to 5. Several unknown ids tie here and keep the
// order in which they first occur, because the sort is stable.
constexpr qint64 unknownRank = 999;

constexpr ZuvaIcon bossIcon{0xE89E};
constexpr ZuvaIcon lessonIcon{0xE62C};
constexpr ZuvaIcon playIcon{0xE3D0};
constexpr ZuvaIcon checkIcon{0xE182};
constexpr ZuvaIcon lockIcon{0xE2FA};
constexpr ZuvaIcon durationIcon{0xE19A};
constexpr ZuvaIcon rewardIcon{0xE6A2};
constexpr ZuvaIcon difficultyIcon{0xE62C};

// Raises the first character only and leaves the rest as it is: "racing" gives "Racing", "pre
// flight" gives "Pre flight".
QString _titleCase(const QString& id) {
    if (id.isEmpty()) return id;
    return id.left(1).toUpper() + id.mid(1);
}

// The sideways weave of the path, repeating every four nodes: centre, right, centre, left. With a
// step of 60 the indexes 0 to 4 give 0, 60, 0, -60, 0. The index starts again at 0 in each
// section, so a section opens on the centre line.
double _offsetForIndex(int k, double step) {
    switch (k % 4) {
        case 1:
            return step;
        case 3:
            return -step;
        default:
            return 0;
    }
}

// The lesson case breaks out to the return below the switch, so a value outside the enum also gets
// the lesson size.
qreal diameterOf(PathNodeKind kind) {
    switch (kind) {
        case PathNodeKind::boss:
            return st::bossDiameter;
        case PathNodeKind::checkpoint:
            return st::checkpointDiameter;
        case PathNodeKind::lesson:
            break;
    }
    return st::lessonDiameter;
}

// The glow takes the colour of the node's ring. Its blur and spread are also what layOutNode()
// adds around the circle as reach, so a change of the shadow here has to be matched there.
std::array<BoxShadow, 1> glowOf(Argb ring) {
    return {BoxShadow{ring.withOpacity(st::glowOpacity), {}, st::glowBlur, st::glowSpread}};
}

}  // namespace

// The sideways step grows with the width between two bounds. Since it depends on the width, node
// offsets belong to one layout and are worked out anew for each width.
double pathStepFor(double windowWidth) {
    return std::clamp(windowWidth * st::pathStepFactor, st::pathStepMin, st::pathStepMax);
}

QString _capitalize(const QString& text) {
    return _titleCase(text);
}

// Builds the sections in four steps: group the lessons, order the groups, find the one current
// lesson, then derive the kind, state and offset of each node. Categories without lessons get no
// section, and no lessons give an empty result.
std::vector<AcademySection> _buildSections(const std::vector<LearnCategory>& categories,
                                           const std::vector<Lesson>& lessons,
                                           const std::optional<PilotProgress>& progress,
                                           double windowWidth) {
    // Grouped by category, in the order the ids first occur.
    std::vector<QString> ids;
    // The groups hold pointers into `lessons`, which must stay unchanged until the function
    // returns. The hash has no useful order of its own, so `ids` carries the order of the
    // sections.
    QHash<QString, std::vector<const Lesson*>> groups;
    for (const Lesson& lesson : lessons) {
        auto it = groups.find(lesson.categoryId);
        if (it == groups.end()) {
            ids.push_back(lesson.categoryId);
            it = groups.insert(lesson.categoryId, {});
        }
        it->push_back(&lesson);
    }
    // A lesson without an order counts as 0 and so goes before those with a positive one. Equal
    // orders keep the sequence in which the lessons were passed in.
    for (auto& group : groups)
        std::stable_sort(group.begin(), group.end(), [](const Lesson* a, const Lesson* b) {
            return a->order.value_or(0) < b->order.value_or(0);
        });

    // Gives the first category with this id, or null when lessons name a category that the list
    // does not have; the callers then fall back to the id itself.
    const auto categoryOf = [&](const QString& id) -> const LearnCategory* {
        for (const LearnCategory& category : categories)
            if (category.id == id) return &category;
        return nullptr;
    };
    // An order from the category list wins, then the place in knownCategories, then unknownRank.
    // With an empty list "racing" ranks 1, "advanced" 5 and any other id outside the table 999.
    const auto orderFor = [&](const QString& id) -> qint64 {
        if (const LearnCategory* category = categoryOf(id)) return category->order;
        for (size_t i = 0; i < knownCategories.size(); ++i)
            if (id == QLatin1String(knownCategories[i])) return qint64(i);
        return unknownRank;
    };
    std::stable_sort(ids.begin(), ids.end(),
                     [&](const QString& a, const QString& b) { return orderFor(a) < orderFor(b); });

    const double step = pathStepFor(windowWidth);
    const QSet<QString> completed = progress ? progress->completedLessons : QSet<QString>();
    // The current lesson is the first in path order that is neither completed nor locked, so there
    // is at most one over all sections. A locked lesson is passed over rather than ending the
    // search, and the pointer stays null when each lesson is completed or locked.
    const Lesson* current = nullptr;
    for (const QString& id : ids) {
        for (const Lesson* lesson : groups[id])
            if (!completed.contains(lesson->id) && !lesson->isLocked) {
                current = lesson;
                break;
            }
        if (current) break;
    }

    std::vector<AcademySection> sections;
    sections.reserve(ids.size());
    for (const QString& id : ids) {
        // Every id came from the grouping above, so the lookup finds an existing entry and does
        // not insert one. That keeps the references into the hash valid.
        const std::vector<const Lesson*>& group = groups[id];
        AcademySection section;
        const LearnCategory* category = categoryOf(id);
        // The header falls back to the capitalised id and has no description when the category is
        // not in the list.
        section.header.title = category ? category->label : _titleCase(id);
        section.header.categoryId = id;
        section.header.lessonCount = int(group.size());
        // Counts within the group, not from the size of the completed set, so completed ids that
        // belong to other categories or to no listed lesson do not raise it. The result cannot
        // exceed lessonCount.
        section.header.completedCount =
            int(std::count_if(group.begin(), group.end(),
                              [&](const Lesson* l) { return completed.contains(l->id); }));
        if (category) section.header.description = category->description;
        const int count = int(group.size());
        for (int k = 0; k < count; ++k) {
            const Lesson& lesson = *group[size_t(k)];
            PathNode node;
            node.lesson = lesson;
            // The last lesson is tested first, so it is the boss even when its index is a multiple
            // of five or it is the only one. With 12 lessons the indexes 5 and 10 are checkpoints
            // and 11 is the boss; with 11 lessons index 10 is the boss and only 5 is a checkpoint.
            node.kind = k == count - 1        ? PathNodeKind::boss
                        : k > 0 && k % 5 == 0 ? PathNodeKind::checkpoint
                                              : PathNodeKind::lesson;
            // Completion outranks the lock, so a finished lesson that is flagged as locked still
            // shows as completed. The current lesson is matched by address, which marks one node
            // even if two lessons share an id.
            node.state = completed.contains(lesson.id) ? PathNodeStateUi::completed
                         : &lesson == current          ? PathNodeStateUi::current
                         : lesson.isLocked             ? PathNodeStateUi::locked
                                                       : PathNodeStateUi::available;
            node.offset = {_offsetForIndex(k, step)};
            node.categoryId = id;
            section.nodes.push_back(std::move(node));
            // A section of n nodes gets n - 1 connectors, and connectors[k] joins nodes k and k +
            // 1. layoutFor() relies on this pairing, and no connector crosses from one section to
            // the next.
            if (k + 1 < count) {
                const Lesson& next = *group[size_t(k + 1)];
                const bool nextDone = completed.contains(next.id);
                // A connector is done only when both its ends are. Otherwise the lesson it leads
                // to decides: it is locked when that lesson is locked and not completed, whatever
                // the state of the one it leaves.
                section.connectors.push_back(
                    {completed.contains(lesson.id) && nextDone, next.isLocked && !nextDone, id});
            }
        }
        sections.push_back(std::move(section));
    }
    return sections;
}

// Where everything sits for one width, with its text laid out.
struct LearningPathView::Layout {
    // `section` is an index into Layout::sections. The rectangles are in widget coordinates, and
    // `fraction` is the filled share of the bar, from 0 to 1.
    struct Header {
        int section;
        QRectF box;
        QRectF circle;
        PreparedText title;
        QRectF titleRect;
        std::optional<PreparedText> description;
        QRectF descriptionRect;
        PreparedText count;
        QRectF countRect;
        QRectF bar;
        double fraction;
    };
    struct Chip {
        ZuvaIcon icon;
        PreparedText text;
        QRectF iconRect;
        QRectF textRect;
    };
    // `node` points into the sections of the same Layout, so these must not be changed or
    // reallocated once the nodes are placed. Moving the unique_ptr that owns the Layout leaves the
    // pointers valid.
    struct Node {
        const PathNode* node;
        QRectF box;  // everything it paints, the glow included
        QRectF circle;
        QRectF pill;
        std::optional<PreparedText> pillText;
        PreparedText title;
        QRectF titleRect;
        std::optional<PreparedText> description;
        QRectF descriptionRect;
        std::vector<Chip> chips;
    };
    // Also points into the sections of its own Layout. fromX and toX are the centres of the two
    // circles it joins, between which paintEvent() spreads the dots.
    struct Connector {
        const PathConnector* connector;
        QRectF box;
        double fromX;
        double toX;
    };

    // Width and theme generation together are the cache key that layoutFor() compares. The -1
    // marks a Layout that has not been given a width yet.
    int width = -1;
    quint64 theme = 0;
    int height = 0;
    std::vector<AcademySection> sections;
    std::vector<Header> headers;
    std::vector<Node> nodes;
    std::vector<Connector> connectors;
};

namespace {

ZuvaTextStyle monoStyle(const QWidget* w, double size, int weight, Argb colour,
                        std::optional<double> spacing = {}) {
    return zuvaMonoText(zuvaText(w), size, weight, colour, spacing);
}

ZuvaTextStyle sansStyle(const QWidget* w, double size, int weight, Argb colour) {
    return zuvaSansText(zuvaText(w), size, weight, colour);
}

// Gives the chips in the order duration, reward, difficulty and leaves out those without a value.
// Duration 15, reward 2 and difficulty "easy" give "15m", "+2h" and "Easy"; zero numbers and an
// empty difficulty give no chip at all.
std::vector<std::pair<ZuvaIcon, QString>> chipsOf(const Lesson& lesson) {
    std::vector<std::pair<ZuvaIcon, QString>> chips;
    if (lesson.duration > 0)
        chips.emplace_back(durationIcon, QString::number(lesson.duration) + QLatin1Char('m'));
    if (lesson.flightHoursReward > 0)
        chips.emplace_back(rewardIcon,
                           QLatin1Char('+') + QString::number(lesson.flightHoursReward) + 'h');
    if (!lesson.difficulty.isEmpty())
        chips.emplace_back(difficultyIcon, _capitalize(lesson.difficulty));
    return chips;
}

// Lays one node out from `top`; gives where its block ends.
qreal layOutNode(LearningPathView::Layout::Node& item, const QWidget* w, int width, qreal top) {
    const ZuvaTokens& t = zuva(w);
    const PathNode& node = *item.node;
    const bool locked = node.state == PathNodeStateUi::locked;
    // Kept at 1 or more so that a widget narrower than its padding still gives the text a positive
    // width.
    const qreal contentWidth =
        std::max<qreal>(1, width - st::pathPadding.left() - st::pathPadding.right());
    const qreal blockWidth = std::min(st::nodeMaxWidth, contentWidth);
    const qreal centreX = width / 2.0 + node.offset.dx;
    // The text block follows the circle but is pushed back inside the widget. At width 300 with a
    // block of 200 and dx 80, the centre is 230 and the left edge would be 130, so it is clamped
    // to 100; the circle itself stays at 230. The inner max keeps the upper bound from falling
    // below 0, which std::clamp requires.
    const qreal blockLeft =
        std::clamp(centreX - blockWidth / 2, 0.0, std::max(0.0, width - blockWidth));
    const qreal d = diameterOf(node.kind);
    item.circle = QRectF(centreX - d / 2, top, d, d);
    qreal y = item.circle.bottom();
    // The badge is centred on the bottom edge of the circle, so half of it hangs below and the
    // text has to start that much lower.
    if (node.state == PathNodeStateUi::completed || locked) y += st::badgeSize / 2;
    // A current node is neither completed nor locked, so the pill and the badge do not compete for
    // the space under the circle.
    if (node.state == PathNodeStateUi::current) {
        PreparedText pill(
            QStringLiteral("START"),
            monoStyle(w, st::startPillSize, st::startPillWeight, st::white, st::startPillSpacing),
            -1, 1);
        const QSizeF size = pill.size();
        const QMarginsF& pad = st::startPillPadding;
        // The text size is rounded up before the padding is added, so removing the same padding in
        // paintEvent() leaves room for the whole text.
        const qreal pillWidth = std::ceil(size.width()) + pad.left() + pad.right();
        const qreal pillHeight = std::ceil(size.height()) + pad.top() + pad.bottom();
        item.pill = QRectF(centreX - pillWidth / 2, y + st::startPillGap, pillWidth, pillHeight);
        item.pillText = std::move(pill);
        y = item.pill.bottom();
    }
    y += st::nodeTitleGap;
    item.title =
        PreparedText(node.lesson.title, sansStyle(w, st::nodeTitleSize, st::nodeTitleWeight, t.ink),
                     blockWidth, 1);
    item.titleRect = QRectF(blockLeft, y, blockWidth, std::ceil(item.title.size().height()));
    y = item.titleRect.bottom();
    if (!node.lesson.description.isEmpty()) {
        y += st::nodeDescriptionGap;
        item.description.emplace(node.lesson.description,
                                 sansStyle(w, st::nodeDescriptionSize, 400, t.ink), blockWidth,
                                 st::nodeDescriptionLines);
        item.descriptionRect =
            QRectF(blockLeft, y, blockWidth, std::ceil(item.description->size().height()));
        y = item.descriptionRect.bottom();
    }
    // The chips, centred in rows that wrap within the block.
    const auto chips = chipsOf(node.lesson);
    if (!chips.empty()) {
        y += st::chipsGap;
        // The colour is fixed in the prepared text here, while the chip icons get theirs in
        // paintEvent(). Both places pick inkMute or inkSoft by the same test and need to change
        // together.
        const ZuvaTextStyle chipStyle =
            sansStyle(w, st::chipTextSize, st::chipTextWeight, locked ? t.inkMute : t.inkSoft);
        struct Sized {
            qreal width;
            qreal height;
        };
        std::vector<Sized> sizes;
        for (const auto& [icon, text] : chips) {
            item.chips.push_back({icon, PreparedText(text, chipStyle, -1, 1), {}, {}});
            const QSizeF size = item.chips.back().text.size();
            // The width of a chip is its icon, the gap and the text rounded up. The placing loop
            // takes icon and gap off again to get the width of the text.
            sizes.push_back({st::chipIconSize + st::chipIconGap + std::ceil(size.width()),
                             std::max<qreal>(st::chipIconSize, std::ceil(size.height()))});
        }
        size_t first = 0;
        // Fills each row with as many chips as fit. With a block of 200, a spacing of 8 and chips
        // of 80, 90 and 60, the first two take 178; the third would make 246 and starts a new row.
        // The first chip of a row is taken without a test, so one wider than the block gets its
        // own row and the loop still moves on.
        while (first < item.chips.size()) {
            size_t last = first;
            qreal rowWidth = sizes[first].width;
            qreal rowHeight = sizes[first].height;
            while (last + 1 < item.chips.size() &&
                   rowWidth + st::chipSpacing + sizes[last + 1].width <= blockWidth) {
                ++last;
                rowWidth += st::chipSpacing + sizes[last].width;
                rowHeight = std::max(rowHeight, sizes[last].height);
            }
            // For a chip wider than the block this term is negative, so the chip sticks out
            // equally on both sides.
            qreal x = blockLeft + (blockWidth - rowWidth) / 2;
            for (size_t i = first; i <= last; ++i) {
                auto& chip = item.chips[i];
                chip.iconRect = QRectF(x, y + (rowHeight - st::chipIconSize) / 2, st::chipIconSize,
                                       st::chipIconSize);
                chip.textRect =
                    QRectF(x + st::chipIconSize + st::chipIconGap, y,
                           sizes[i].width - st::chipIconSize - st::chipIconGap, rowHeight);
                x += sizes[i].width + st::chipSpacing;
            }
            y += rowHeight;
            first = last + 1;
            // The gap goes between rows only; after the last row y is the true end of the block.
            if (first < item.chips.size()) y += st::chipRowGap;
        }
    }
    // paintEvent() skips a node whose box misses the exposed area, so the box has to reach past
    // the circle by the glow. The overhang of the boss tag is added on the right for every kind of
    // node, which costs at most a needless repaint.
    const qreal reach = st::glowBlur + st::glowSpread;
    item.box = QRectF(
        QPointF(std::min(blockLeft, item.circle.left() - reach), item.circle.top() - reach),
        QPointF(std::max(blockLeft + blockWidth, item.circle.right() + reach + st::bossTagOverhang),
                std::max(y, item.circle.bottom() + reach)));
    // The end of the text is returned, not the bottom of the box, so the glow takes no extra room
    // in the column.
    return y;
}

}  // namespace

LearningPathView::LearningPathView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("learningPath"));
    // Without tracking, Qt sends move events only while a button is held, and the hover effect
    // needs them at other times too.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QSizePolicy policy = sizePolicy();
    // Makes parent layouts ask heightForWidth(), which matters because text and chips wrap
    // differently at each width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Defined here because unique_ptr<Layout> needs the complete Layout type to destroy it.
LearningPathView::~LearningPathView() = default;

void LearningPathView::setData(std::vector<LearnCategory> categories, std::vector<Lesson> lessons,
                               std::optional<PilotProgress> progress) {
    _categories = std::move(categories);
    _lessons = std::move(lessons);
    _progress = std::move(progress);
    forget();
}

// Drops whatever was derived from the previous lessons. Hover and press are cleared because their
// indexes may now mean other lessons. Focus is kept but clamped: index 4 becomes 2 when three
// lessons remain, and -1 when none do. The geometry update is needed because the height may
// differ.
void LearningPathView::forget() {
    _layout.reset();
    _measured.reset();
    _hovered = _pressed = -1;
    if (_focused >= nodeCount()) _focused = nodeCount() - 1;
    updateGeometry();
    update();
}

// The reference stays valid only until the cache is cleared or its slot is refilled, so do not
// hold it across setData() or a theme change.
const LearningPathView::Layout& LearningPathView::layout() const {
    return layoutFor(width());
}

// Returns a cached layout when width and theme generation both match, and otherwise builds one
// from top to bottom, with y as the running position. It is const because painting and size
// queries call it; only the two cache slots change.
const LearningPathView::Layout& LearningPathView::layoutFor(int w) const {
    const auto fits = [&](const std::unique_ptr<Layout>& l) {
        return l && l->width == w && l->theme == themeGeneration();
    };
    if (fits(_layout)) return *_layout;
    if (fits(_measured)) return *_measured;
    auto layout = std::make_unique<Layout>();
    layout->width = w;
    layout->theme = themeGeneration();
    layout->sections = _buildSections(_categories, _lessons, _progress, w);
    const ZuvaTokens& t = zuva(this);
    const qreal left = st::pathPadding.left();
    // Keeps the right edge at least 1 beyond the left, so the bar has a positive width even in a
    // very narrow widget.
    const qreal right = std::max<qreal>(left + 1, w - st::pathPadding.right());
    qreal y = st::pathPadding.top();
    for (size_t s = 0; s < layout->sections.size(); ++s) {
        const AcademySection& section = layout->sections[s];
        if (s > 0) y += st::sectionGap;
        // The header: circle, title over description, counts at the right.
        const AcademySectionHeader& h = section.header;
        // The count is measured before the title because the title and description get only the
        // width it leaves over.
        PreparedText count(QStringLiteral("%1/%2").arg(h.completedCount).arg(h.lessonCount),
                           monoStyle(this, st::headerCountSize, st::headerCountWeight, t.inkSoft),
                           -1, 1);
        const QSizeF countSize = count.size();
        const qreal textLeft = left + st::headerCircle + st::headerGap;
        const qreal textWidth =
            std::max<qreal>(1, right - std::ceil(countSize.width()) - st::headerGap - textLeft);
        PreparedText title(h.title.toUpper(),
                           monoStyle(this, st::headerTitleSize, st::headerTitleWeight, t.ink,
                                     st::headerTitleSpacing),
                           textWidth, 1);
        qreal textHeight = std::ceil(title.size().height());
        std::optional<PreparedText> description;
        if (h.description && !h.description->isEmpty()) {
            description.emplace(*h.description,
                                sansStyle(this, st::headerDescriptionSize, 400, t.inkSoft),
                                textWidth, 2);
            textHeight += st::headerDescriptionGap + std::ceil(description->size().height());
        }
        // The row is as high as the taller of circle and text, and the other one is centred in it.
        const qreal rowHeight = std::max<qreal>(st::headerCircle, textHeight);
        // The empty braces are rectangles filled in below, once the texts have moved into the
        // header and the row height is known. The fraction guards against dividing by zero; 3 of 8
        // lessons give 0.375.
        Layout::Header header{int(s),
                              {},
                              QRectF(left, y + (rowHeight - st::headerCircle) / 2, st::headerCircle,
                                     st::headerCircle),
                              std::move(title),
                              {},
                              std::move(description),
                              {},
                              std::move(count),
                              {},
                              {},
                              h.lessonCount > 0
                                  ? std::clamp(double(h.completedCount) / h.lessonCount, 0.0, 1.0)
                                  : 0.0};
        const qreal textTop = y + (rowHeight - textHeight) / 2;
        header.titleRect =
            QRectF(textLeft, textTop, textWidth, std::ceil(header.title.size().height()));
        if (header.description)
            header.descriptionRect =
                QRectF(textLeft, header.titleRect.bottom() + st::headerDescriptionGap, textWidth,
                       std::ceil(header.description->size().height()));
        // One unit wider than the rounded text and starting one unit earlier, so the right edge
        // still falls on `right`.
        header.countRect = QRectF(right - std::ceil(countSize.width()) - 1, y,
                                  std::ceil(countSize.width()) + 1, rowHeight);
        y += rowHeight + st::headerBarGap;
        header.bar = QRectF(left, y, right - left, st::headerBarHeight);
        y += st::headerBarHeight;
        header.box = QRectF(QPointF(left, header.circle.top()), QPointF(right, y));
        layout->headers.push_back(std::move(header));
        y += st::headerBelow;

        for (size_t k = 0; k < section.nodes.size(); ++k) {
            // The pointer goes to the nodes stored in the Layout, not to a copy, so it lives as
            // long as the item does. The remaining fields start empty and are filled by
            // layOutNode().
            Layout::Node item{&section.nodes[k],    {}, {}, {}, {},
                              PreparedText({}, {}), {}, {}, {}, {}};
            y = layOutNode(item, this, w, y);
            // Read before the item is moved into the list.
            const qreal fromX = item.circle.center().x();
            layout->nodes.push_back(std::move(item));
            if (k + 1 < section.nodes.size()) {
                const PathConnector& connector = section.connectors[k];
                // paintEvent() picks the dot size by the same test. If the two differed, the dots
                // would no longer fill the height reserved here. For example, 5 dots of 6 with
                // gaps of 4 take 5 * 6 + 4 * 4 = 46.
                const qreal dot = connector.done ? st::connectorDoneDot : st::connectorDot;
                const qreal height =
                    st::connectorDots * dot + (st::connectorDots - 1) * st::connectorGap;
                // The next node is not laid out yet, so its centre is worked out from its offset
                // with the same formula as in layOutNode().
                const qreal toX = w / 2.0 + section.nodes[k + 1].offset.dx;
                y += st::connectorPadding;
                layout->connectors.push_back(
                    {&connector,
                     QRectF(QPointF(std::min(fromX, toX) - dot, y),
                            QPointF(std::max(fromX, toX) + dot, y + height)),
                     fromX, toX});
                y += height + st::connectorPadding;
            }
        }
    }
    layout->height = int(std::ceil(y)) + st::pathPadding.bottom();
    // The layout of the current width is kept beside one measured at another,
    // so that a parent asking for other widths does not lay the path out anew
    // for every paint.
    std::unique_ptr<Layout>& slot = w == width() || !_layout ? _layout : _measured;
    // Refilling a slot destroys the Layout it held, along with any reference taken from it. When
    // _layout is empty it takes the first result whatever its width, and the next request for the
    // current width replaces that.
    slot = std::move(layout);
    return *slot;
}

const std::vector<AcademySection>& LearningPathView::sections() const {
    return layout().sections;
}

// Read from the lessons and not from the layout, so forget() and the focus code can call it
// without causing a layout.
int LearningPathView::nodeCount() const {
    // Every lesson is one node.
    return int(_lessons.size());
}

// Takes the number of a node counted through all sections. The checked at() throws for an index
// out of range, including -1, which turns into a huge size_t.
QRectF LearningPathView::circleRect(int node) const {
    return layout().nodes.at(size_t(node)).circle;
}

QRectF LearningPathView::titleRect(int node) const {
    return layout().nodes.at(size_t(node)).titleRect;
}

// The node belongs to the cached layout, so copy what you need before calling code that may
// replace the data.
const PathNode& LearningPathView::node(int index) const {
    return *layout().nodes.at(size_t(index)).node;
}

int LearningPathView::heightForWidth(int w) const {
    if (_lessons.empty()) return 0;
    return layoutFor(w).height;
}

// The height is measured at the real width once that exceeds nodeMaxWidth, so a wide view does not
// ask for the greater height of a narrow one.
QSize LearningPathView::sizeHint() const {
    return {int(st::nodeMaxWidth), heightForWidth(std::max(width(), int(st::nodeMaxWidth)))};
}

// The prepared texts carry the fonts and colours of the old theme, so both layouts go. The lessons
// are unchanged here, so hover, press and focus keep their indexes, unlike in forget().
bool LearningPathView::event(QEvent* event) {
    if (event->type() == themeChangeEvent()) {
        _layout.reset();
        _measured.reset();
        updateGeometry();
    }
    return QWidget::event(event);
}

// A const method called while painting, hence the const_cast to get a receiver and a callback that
// can request a repaint. A null image makes paintEvent() draw the accent disc.
QImage LearningPathView::thumbnail(const QString& url, int side, qreal dpr) const {
    // A picture that failed keeps the accent disc instead of being asked for
    // on every repaint.
    auto* self = const_cast<LearningPathView*>(this);
    return academyPicture(url, {side, side}, dpr, self, _failedThumbnails,
                          [self] { self->update(); });
}

// Paints headers, then connectors, then nodes, so a node's glow lies over the ends of its
// connectors. Items whose box misses the exposed area are skipped, which keeps scrolling a long
// path cheap.
void LearningPathView::paintEvent(QPaintEvent* event) {
    const Layout& l = layout();
    const ZuvaTokens& t = zuva(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF exposed = event->rect();
    const qreal dpr = AppImagePainting::pixelRatio(p);

    for (const Layout::Header& header : l.headers) {
        if (!header.box.intersects(exposed)) continue;
        const Argb accent = AcademyConstants::accentForCategory(
            t, l.sections[size_t(header.section)].header.categoryId);
        const QString categoryId = l.sections[size_t(header.section)].header.categoryId;
        p.setPen(QPen(accent.color(), st::headerEdge));
        p.setBrush(accent.withOpacity(st::headerFill).color());
        // A pen is centred on its outline, so the circle is drawn in by half the edge to keep the
        // stroke within the rectangle.
        p.drawEllipse(header.circle.adjusted(st::headerEdge / 2, st::headerEdge / 2,
                                             -st::headerEdge / 2, -st::headerEdge / 2));
        paintZuvaIcon(p, header.circle, AcademyConstants::iconForCategory(categoryId),
                      st::headerIconSize, accent.color());
        header.title.draw(p, header.titleRect, Qt::AlignLeft | Qt::AlignTop);
        if (header.description)
            header.description->draw(p, header.descriptionRect, Qt::AlignLeft | Qt::AlignTop);
        header.count.draw(
            p,
            header.countRect.adjusted(
                0, (header.countRect.height() - header.count.size().height()) / 2, 0, 0),
            Qt::AlignLeft | Qt::AlignTop);
        p.fillRect(header.bar, t.line.color());
        p.fillRect(QRectF(header.bar.topLeft(),
                          QSizeF(header.bar.width() * header.fraction, header.bar.height())),
                   accent.color());
    }

    for (const Layout::Connector& c : l.connectors) {
        if (!c.box.intersects(exposed)) continue;
        const PathConnector& connector = *c.connector;
        const qreal dot = connector.done ? st::connectorDoneDot : st::connectorDot;
        // Done comes first, then locked; otherwise the dots take the accent of the category.
        const Argb colour = connector.done ? st::connectorDone
                            : connector.locked
                                ? t.line.withOpacity(st::connectorLockedOpacity)
                                : AcademyConstants::accentForCategory(t, connector.categoryId)
                                      .withOpacity(st::connectorOpacity);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < st::connectorDots; ++i) {
            // Spreads the dots strictly between the two centres, leaving both ends free. Three
            // dots from 100 to 140 get shares of 1/4, 2/4 and 3/4 and sit at 110, 120 and 130.
            const qreal share = double(i + 1) / (st::connectorDots + 1);
            const qreal x = c.fromX + (c.toX - c.fromX) * share;
            const qreal y = c.box.top() + i * (dot + st::connectorGap);
            p.setOpacity(1 - st::connectorFade * i);
            p.setBrush(colour.color());
            p.drawEllipse(QRectF(x - dot / 2, y, dot, dot));
        }
        // The fade would otherwise carry over into the next connector or the nodes.
        p.setOpacity(1);
    }

    // Counts the nodes drawn by this paint alone, so it tells how many passed the exposed test.
    _painted = 0;
    for (size_t i = 0; i < l.nodes.size(); ++i) {
        const Layout::Node& item = l.nodes[i];
        if (!item.box.intersects(exposed)) continue;
        ++_painted;
        const PathNode& node = *item.node;
        const bool locked = node.state == PathNodeStateUi::locked;
        const Argb accent = AcademyConstants::accentForCategory(t, node.categoryId);
        // Current and available nodes share the accent colour; the bolder ring below is what sets
        // the current one apart.
        const Argb ring = node.state == PathNodeStateUi::completed ? t.voltageDeep
                          : locked                                 ? t.line
                                                                   : accent;
        const qreal ringWidth =
            node.state == PathNodeStateUi::completed || node.state == PathNodeStateUi::current
                ? st::ringBold
                : st::ringThin;
        const QRectF& circle = item.circle;
        const qreal d = circle.width();
        // Drawn before the clip is set, as the clip to the circle would cut the glow away.
        paintZuvaShadows(p, circle, d / 2, glowOf(ring));

        // Inside: the thumbnail, else the accent disc with its icon.
        p.save();
        QPainterPath oval;
        oval.addEllipse(circle);
        p.setClipPath(oval);
        // An opaque ground for what follows: the accent fill and the thumbnail of a locked lesson
        // are both translucent, and the glow would show through them.
        p.fillRect(circle, t.panel.color());
        const QImage thumb = node.lesson.thumbnail
                                 ? thumbnail(*node.lesson.thumbnail, int(std::lround(d)), dpr)
                                 : QImage();
        if (!thumb.isNull()) {
            AppImagePainting::paintImage(p, circle, thumb, locked ? st::lockedThumbOpacity : 1);
        } else {
            p.fillRect(circle, accent.withOpacity(st::thumbFill).color());
            paintZuvaIcon(p, circle, node.kind == PathNodeKind::boss ? bossIcon : lessonIcon,
                          d * st::thumbIconFraction, accent.color());
        }
        // Still inside the clip, so the plain rectangle comes out as a disc. The ring is drawn
        // after the restore and keeps its own colour.
        if (int(i) == _hovered) p.fillRect(circle, t.ink.withOpacity(st::hoverOverlay).color());
        p.restore();
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ring.color(), ringWidth));
        p.drawEllipse(
            circle.adjusted(ringWidth / 2, ringWidth / 2, -ringWidth / 2, -ringWidth / 2));
        // The focus ring shows only after keyboard movement and while the view has focus; a click
        // turns _showFocus off. It lies outside the circle, so it does not cover the state ring.
        if (int(i) == _focused && _showFocus && hasFocus()) {
            p.setPen(QPen(t.ink.color(), st::focusRingWidth));
            const qreal out = st::focusRingGap;
            p.drawEllipse(circle.adjusted(-out, -out, out, out));
        }

        if (node.state == PathNodeStateUi::current) {
            const qreal disc = d * st::playDiscFraction;
            const QRectF discRect(circle.center().x() - disc / 2, circle.center().y() - disc / 2,
                                  disc, disc);
            p.setPen(Qt::NoPen);
            p.setBrush(t.ink.withOpacity(st::playDiscOpacity).color());
            p.drawEllipse(discRect);
            paintZuvaIcon(p, discRect, playIcon, d * st::playIconFraction, st::white.color());
        }
        if (node.kind == PathNodeKind::boss) {
            const ZuvaTextStyle tagStyle =
                monoStyle(this, st::bossTagSize, st::bossTagWeight, st::white);
            const QString tag = QStringLiteral("BOSS");
            const QSizeF size = measureText(tag, tagStyle, -1, 1);
            const QMarginsF& pad = st::bossTagPadding;
            // The left edge is worked back from the right one, so the tag ends bossTagOverhang
            // beyond the circle however wide its text is. That is the overhang layOutNode()
            // allowed for in the box.
            const QRectF tagRect(circle.right() + st::bossTagOverhang - std::ceil(size.width()) -
                                     pad.left() - pad.right(),
                                 circle.top() - st::bossTagOverhang / 2,
                                 std::ceil(size.width()) + pad.left() + pad.right(),
                                 std::ceil(size.height()) + pad.top() + pad.bottom());
            p.setPen(Qt::NoPen);
            p.setBrush(
                (node.state == PathNodeStateUi::completed ? t.voltageDeep : st::amber).color());
            p.drawRoundedRect(tagRect, st::bossTagRadius, st::bossTagRadius);
            drawText(p, tagRect, tag, tagStyle, Qt::AlignCenter, 1);
        }
        if (node.state == PathNodeStateUi::completed || locked) {
            const qreal b = st::badgeSize;
            // Centred on the bottom edge of the circle; layOutNode() has left room for the lower
            // half.
            const QRectF badge(circle.center().x() - b / 2, circle.bottom() - b / 2, b, b);
            p.setPen(QPen(t.paper.color(), st::badgeEdge));
            p.setBrush((locked ? t.paper2 : t.voltageDeep).color());
            p.drawEllipse(badge);
            paintZuvaIcon(p, badge, locked ? lockIcon : checkIcon, st::badgeIconSize,
                          (locked ? t.inkSoft : st::white).color());
        }
        if (item.pillText) {
            p.setPen(Qt::NoPen);
            p.setBrush(accent.color());
            p.drawRoundedRect(item.pill, item.pill.height() / 2, item.pill.height() / 2);
            item.pillText->draw(p, item.pill.marginsRemoved(st::startPillPadding),
                                Qt::AlignLeft | Qt::AlignTop);
        }

        p.setOpacity(locked ? st::lockedTitleOpacity : 1);
        item.title.draw(p, item.titleRect, Qt::AlignHCenter | Qt::AlignTop);
        if (item.description) {
            p.setOpacity(locked ? st::lockedDescriptionOpacity : st::descriptionOpacity);
            item.description->draw(p, item.descriptionRect, Qt::AlignHCenter | Qt::AlignTop);
        }
        // Chips are drawn at full opacity; a locked lesson shows in their muted colour instead.
        p.setOpacity(1);
        const QColor chipColour = (locked ? t.inkMute : t.inkSoft).color();
        for (const Layout::Chip& chip : item.chips) {
            paintZuvaIcon(p, chip.iconRect, chip.icon, st::chipIconSize, chipColour);
            chip.text.draw(p, chip.textRect, Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
}

// Compares squared distances, so only the disc itself reacts, not its title or the corners around
// it. With a radius of 40, a point 30 right and 30 below the centre gives 1800 against 1600 and
// misses. Returns -1 when no circle is hit.
int LearningPathView::nodeAt(const QPointF& point) const {
    const Layout& l = layout();
    for (size_t i = 0; i < l.nodes.size(); ++i) {
        const QRectF& circle = l.nodes[i].circle;
        const QPointF d = point - circle.center();
        const qreal r = circle.width() / 2;
        if (d.x() * d.x() + d.y() * d.y() <= r * r) return int(i);
    }
    return -1;
}

// Returns early when nothing changed, since mouse moves arrive in quick succession and each change
// repaints the view.
void LearningPathView::setHovered(int node) {
    if (node == _hovered) return;
    _hovered = node;
    if (node >= 0)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    update();
}

void LearningPathView::mouseMoveEvent(QMouseEvent* event) {
    setHovered(nodeAt(event->position()));
    QWidget::mouseMoveEvent(event);
}

void LearningPathView::leaveEvent(QEvent* event) {
    setHovered(-1);
    QWidget::leaveEvent(event);
}

// Only remembers the node and focuses it; the tap itself waits for the release. Presses beside the
// circles and other buttons go to the base class.
void LearningPathView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    _pressed = nodeAt(event->position());
    if (_pressed < 0) return QWidget::mousePressEvent(event);
    _showFocus = false;
    setFocused(_pressed);
    event->accept();
}

void LearningPathView::mouseReleaseEvent(QMouseEvent* event) {
    // Cleared before anything else, so no release leaves a stale press behind and a handler that
    // calls setData() finds none pending. A tap needs press and release on the same circle;
    // sliding off cancels it.
    const int pressed = std::exchange(_pressed, -1);
    if (event->button() != Qt::LeftButton || pressed < 0) return QWidget::mouseReleaseEvent(event);
    if (nodeAt(event->position()) == pressed && _onTap) {
        // The handler may rebuild the path: it gets its own copy.
        const Lesson lesson = node(pressed).lesson;
        _onTap(lesson);
    }
    event->accept();
}

void LearningPathView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Without a handler or a valid focused node the key goes to the base class, so a parent can
    // still use it.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && _focused >= 0 &&
        _focused < nodeCount() && _onTap) {
        // Taken as a copy for the same reason as in mouseReleaseEvent(): the handler may replace
        // the layout that holds the node.
        const Lesson lesson = node(_focused).lesson;
        _onTap(lesson);
        return;
    }
    QWidget::keyPressEvent(event);
}

// Sets which node is focused inside the view; it does not ask Qt for the keyboard focus. An index
// out of range is stored without scrolling.
void LearningPathView::setFocused(int node) {
    _focused = node;
    if (node >= 0 && node < nodeCount()) {
        // Keeps the focused circle in sight inside the scrolling column.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(w); scroll && scroll->widget()) {
                // Only the nearest scroll area around the view is moved. The centre is mapped to
                // its content widget because ensureVisible() expects those coordinates.
                const QRectF circle = circleRect(node);
                const QPoint centre = mapTo(scroll->widget(), circle.center().toPoint());
                // A whole diameter is kept clear above and below the centre, so a circle of 80
                // centred at 500 asks for 420 to 580, which leaves some of its surroundings in
                // view.
                const int margin = int(circle.height());
                scroll->ensureVisible(centre.x(), centre.y(), 0, margin);
                break;
            }
    }
    update();
}

// Tab enters at the first node and Shift+Tab at the last, so moving through the window passes the
// nodes in order. Any other reason, such as a click or a return to the window, keeps the earlier
// node, or takes the first if there was none, and hides the focus ring.
void LearningPathView::focusInEvent(QFocusEvent* event) {
    const int count = nodeCount();
    if (count > 0) {
        if (event->reason() == Qt::TabFocusReason)
            setFocused(0);
        else if (event->reason() == Qt::BacktabFocusReason)
            setFocused(count - 1);
        else if (_focused < 0)
            setFocused(0);
        _showFocus =
            event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    }
    QWidget::focusInEvent(event);
    update();
}

// paintEvent() checks hasFocus(), so the repaint is what removes the ring.
void LearningPathView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

// Lets Tab walk through the nodes before it leaves the view. Returning true tells Qt that the move
// is handled. With three nodes and the second focused, Tab goes to index 2; the next one would be
// 3, so the base class moves the focus to another widget.
bool LearningPathView::focusNextPrevChild(bool next) {
    const int count = nodeCount();
    if (hasFocus() && count > 0 && _focused >= 0) {
        const int to = _focused + (next ? 1 : -1);
        if (to >= 0 && to < count) {
            _showFocus = true;
            setFocused(to);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

}  // namespace vornex
