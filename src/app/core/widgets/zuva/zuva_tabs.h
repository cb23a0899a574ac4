#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"

namespace vornex {

class ZuvaTween;
enum class AppThemeMode;

struct ZuvaTabItem {
    QString label;
    std::optional<int> count;
};

// One button of a segmented strip; selection blends its look over 200 ms.
class ZuvaSegmentButton : public ZuvaInkWell {
    Q_OBJECT

public:
    explicit ZuvaSegmentButton(QWidget* parent = nullptr);

    bool isSelected() const { return _selected; }
    void setSelected(bool selected);
    ZuvaTween& selectionTween() const { return *_selection; }

protected:
    bool event(QEvent* event) override;

private:
    bool _selected = false;
    ZuvaTween* _selection;
};

// A tab of ZuvaTabs: its label upper-cased, then its count when it has one.
class ZuvaTabButton final : public ZuvaSegmentButton {
    Q_OBJECT

public:
    explicit ZuvaTabButton(QWidget* parent = nullptr);

    void setItem(const ZuvaTabItem& item);
    QString labelText() const;
    // Empty without a count.
    QString countText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ZuvaTabItem _item;
};

// A strip of equally wide tabs. A tap reports the tab's index, also that of
// the selected tab.
class ZuvaTabs final : public QWidget {
    Q_OBJECT

public:
    explicit ZuvaTabs(std::vector<ZuvaTabItem> items = {}, int selectedIndex = 0,
                      std::function<void(int)> onChanged = {}, QWidget* parent = nullptr);

    void setItems(std::vector<ZuvaTabItem> items);
    void setSelectedIndex(int index);
    int selectedIndex() const { return _selected; }
    void setOnChanged(std::function<void(int)> onChanged) { _onChanged = std::move(onChanged); }

    int count() const { return int(_tabs.size()); }
    ZuvaTabButton* tab(int index) const { return _tabs.at(index); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<ZuvaTabButton*> _tabs;
    int _selected;
    std::function<void(int)> _onChanged;
};

struct ZuvaSegmentOption {
    ZuvaIcon icon;
    QString label;
};

// An option of ZuvaAppearanceSegmented: an icon over its upper-cased label.
class ZuvaSegmentOptionButton final : public ZuvaSegmentButton {
    Q_OBJECT

public:
    explicit ZuvaSegmentOptionButton(QWidget* parent = nullptr);

    void setOption(const ZuvaSegmentOption& option);
    QString labelText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ZuvaSegmentOption _option;
};

// Equally wide options on a track; the selected one is filled with the accent.
class ZuvaAppearanceSegmented final : public QWidget {
    Q_OBJECT

public:
    explicit ZuvaAppearanceSegmented(std::vector<ZuvaSegmentOption> options = {},
                                     int selectedIndex = 0, std::function<void(int)> onChanged = {},
                                     QWidget* parent = nullptr);

    void setOptions(std::vector<ZuvaSegmentOption> options);
    void setSelectedIndex(int index);
    int selectedIndex() const { return _selected; }
    void setOnChanged(std::function<void(int)> onChanged) { _onChanged = std::move(onChanged); }

    int count() const { return int(_options.size()); }
    ZuvaSegmentOptionButton* option(int index) const { return _options.at(index); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<ZuvaSegmentOptionButton*> _options;
    int _selected;
    std::function<void(int)> _onChanged;
};

// The theme row's three options (system, light, dark): OLED shows as dark,
// and choosing dark chooses dark, not OLED.
int appearanceIndexOf(AppThemeMode mode);
AppThemeMode appearanceModeAt(int index);

}  // namespace vornex
