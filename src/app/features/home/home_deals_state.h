#pragma once

#include <QHash>
#include <QObject>
#include <QString>

namespace vornex {

// What the home screen keeps for its deals tab: the tab's widgets come and go
// with the selected tab, this lives as long as the home screen.
class HomeDealsState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool searchMode() const { return _searchMode; }
    const QString& searchText() const { return _searchText; }
    // 0 Active, 1 Complete.
    int subTab() const { return _subTab; }

    // Set by the home screen's app bar; each change emits searchChanged.
    void setSearch(bool mode, const QString& text) {
        if (mode == _searchMode && text == _searchText) return;
        _searchMode = mode;
        _searchText = text;
        emit searchChanged();
    }
    void setSubTab(int index) {
        if (index == _subTab) return;
        _subTab = index;
        emit subTabChanged(index);
    }

    // Scroll offsets of the tab's lists under their storage keys
    // ("active_list", "complete_list", "pa_search_results").
    int scrollOffset(const QString& key) const { return _offsets.value(key); }
    void setScrollOffset(const QString& key, int offset) { _offsets.insert(key, offset); }

signals:
    void searchChanged();
    void subTabChanged(int index);
    // The rail chose the deals tab while it was selected: the list of the
    // current sub-tab scrolls to the top.
    void scrollToTopRequested();

private:
    bool _searchMode = false;
    QString _searchText;
    int _subTab = 0;
    QHash<QString, int> _offsets;
};

}  // namespace vornex
