#pragma once

#include <QObject>
#include <functional>

class QAbstractScrollArea;
class QWidget;

namespace vornex {

// Keeps a paged list from asking for a failing further page in a loop. The
// list's near-end check runs on every scroll (the guard calls it) and wherever
// else the list runs it (its rows or its size changed). After a further page
// that ended without new items the list is stalled: its check asks for nothing
// until the user comes toward the end again (a scroll down, a wheel turned down
// at the end, a view grown with its window). A list that got shorter (its
// loader row gone) moves its scroll value back, which is no approach.
class NearEndGuard : public QObject {
public:
    NearEndGuard(QAbstractScrollArea* area, std::function<void()> check);

    // Every state the list shows: whether a further page loads and how many
    // items the list holds.
    void follow(bool loadingMore, qsizetype loaded);
    // The list asks for a further page now, holding `loaded` items: the page
    // counts as started even if its loading state never reaches the list (a
    // busy event loop can fold the start and the failure into one update).
    void asking(qsizetype loaded);
    bool stalled() const { return _stalled; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _approached();
    void _started(qsizetype loaded);

    QAbstractScrollArea* _area;
    // The viewport filtered, known without asking the list: its last events
    // come while the list is being destroyed.
    QWidget* _viewport;
    std::function<void()> _check;
    int _value = 0;
    int _windowHeightAtStart = -1;  // when the last further page started
    bool _loadingMore = false;
    qsizetype _loadedBefore = -1;  // when the last further page started
    bool _stalled = false;
};

}  // namespace vornex
