#pragma once

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "data/models/academy_models.h"

namespace vornex {

enum class PathNodeKind { lesson, checkpoint, boss };
enum class PathNodeStateUi { completed, current, locked, available };

// A node's horizontal shift in logical pixels; positive moves it right.
struct PathNodeOffset {
    double dx = 0;
    bool operator==(const PathNodeOffset&) const = default;
};

// One lesson on the path. The accent is the category's, read from the theme
// when painting.
struct PathNode {
    Lesson lesson;
    PathNodeStateUi state = PathNodeStateUi::available;
    PathNodeKind kind = PathNodeKind::lesson;
    PathNodeOffset offset;
    QString categoryId;
};

// The dots between a node and the next one of its group.
struct PathConnector {
    bool done = false;
    bool locked = false;
    QString categoryId;
    bool operator==(const PathConnector&) const = default;
};

struct AcademySectionHeader {
    QString title;
    QString categoryId;
    int lessonCount = 0;
    int completedCount = 0;
    std::optional<QString> description;
    bool operator==(const AcademySectionHeader&) const = default;
};

// A category's part of the path: its header, its nodes and, between each
// node and the next, a connector (one fewer than the nodes).
struct AcademySection {
    AcademySectionHeader header;
    std::vector<PathNode> nodes;
    std::vector<PathConnector> connectors;
};

// The path's sections, as data: the lessons grouped by category in the order
// the ids first occur, each group by `order` (none counts 0), the groups by
// the category's rank (its known `order`, else its place among the usual
// categories, else 999; equal ranks keep their first occurrence). The zig-zag
// step is 8 % of the window's width within 20 … 40 px. Node states follow the
// progress's completed set only; the current lesson is the first that is
// neither completed nor locked.
std::vector<AcademySection> _buildSections(const std::vector<LearnCategory>& categories,
                                           const std::vector<Lesson>& lessons,
                                           const std::optional<PilotProgress>& progress,
                                           double windowWidth);

// The zig-zag step for a window this wide.
double pathStepFor(double windowWidth);
// "beginner" → "Beginner"; the rest as it is.
QString _capitalize(const QString& text);

// The learning path painted as one view: it lays out its headers, nodes and
// connectors once per build and width, and paints only what is exposed. Only
// a node's circle takes clicks; Tab and Shift+Tab move between the circles,
// Enter or Space opens the focused one. The width it is laid out in stands
// for the window's.
class LearningPathView : public QWidget {
    Q_OBJECT

public:
    explicit LearningPathView(QWidget* parent = nullptr);
    ~LearningPathView() override;

    void setData(std::vector<LearnCategory> categories, std::vector<Lesson> lessons,
                 std::optional<PilotProgress> progress);
    void setOnTap(std::function<void(const Lesson&)> onTap) { _onTap = std::move(onTap); }

    // The sections for the current width (built when first asked for).
    const std::vector<AcademySection>& sections() const;
    int nodeCount() const;
    // In widget coordinates, in path order.
    QRectF circleRect(int node) const;
    QRectF titleRect(int node) const;
    const PathNode& node(int index) const;
    int focusedNode() const { return _focused; }
    int hoveredNode() const { return _hovered; }
    // How many nodes the last paint drew.
    int paintedNodes() const { return _painted; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

public:
    struct Layout;

private:
    const Layout& layout() const;
    const Layout& layoutFor(int width) const;
    void forget();
    int nodeAt(const QPointF& point) const;
    void setHovered(int node);
    void setFocused(int node);
    QImage thumbnail(const QString& url, int side, qreal dpr) const;

    std::vector<LearnCategory> _categories;
    std::vector<Lesson> _lessons;
    std::optional<PilotProgress> _progress;
    std::function<void(const Lesson&)> _onTap;
    mutable std::unique_ptr<Layout> _layout;
    mutable std::unique_ptr<Layout> _measured;
    int _hovered = -1;
    int _pressed = -1;
    int _focused = -1;
    bool _showFocus = false;
    mutable int _painted = 0;
    mutable QSet<QString> _failedThumbnails;
};

}  // namespace vornex
