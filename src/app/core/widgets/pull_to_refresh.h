#pragma once

#include <QObject>
#include <QPointF>
#include <functional>
#include <optional>

class QAbstractScrollArea;
class QWidget;

namespace vornex {

// The desktop forms of a list's pull to refresh: a drag down with the left
// button, from a press made with the list at its top, by `dragDistance`; the
// wheel turned up with the list at its top by `wheelNotches` notches; and F5
// while the list is shown in the active window, wherever the focus is.
class PullToRefresh final : public QObject {
public:
    static constexpr int dragDistance = 80;
    static constexpr int wheelNotches = 2;

    PullToRefresh(QAbstractScrollArea* list, std::function<void()> refresh);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool atTop() const;
    void refresh();

    QAbstractScrollArea* _list;
    // The viewport filtered, known without asking the list: its last events
    // come while the list is being destroyed.
    QWidget* _viewport;
    std::function<void()> _refresh;
    std::optional<QPointF> _pressAt;  // a press made at the top
    bool _pulled = false;
    int _wheel = 0;  // turned up at the top, in eighths of a degree
};

}  // namespace vornex
