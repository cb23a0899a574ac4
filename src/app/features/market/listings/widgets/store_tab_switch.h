#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "core/widgets/zuva/zuva_color.h"
#include "core/widgets/zuva/zuva_tabs.h"

namespace vornex {

// One part of the store's two-part switch: its label and, with listings, a
// small count badge; tinted with its accent while selected (over 200 ms).
class StoreTabButton : public ZuvaSegmentButton {
    Q_OBJECT

public:
    StoreTabButton(QString label, ZuvaColor accent, QWidget* parent = nullptr);

    QString label() const { return _label; }
    // No badge at 0.
    void setCount(int count);
    int count() const { return _count; }
    Argb accent() const;
    // The selected label's ink: `accent` made to read on its own tint over the page.
    static Argb selectedLabelInk(const ZuvaTokens& tokens, Argb accent);
    // The count's ink: white where it reads on the accent's badge, else the
    // grey that does.
    static Argb badgeInk(const ZuvaTokens& tokens, Argb accent);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _label;
    ZuvaColor _accent;
    int _count = 0;
};

// "Active" (primary colour) and "Inactive" (grey) side by side; a tap reports
// the part's index.
class StoreTabSwitch : public QWidget {
public:
    explicit StoreTabSwitch(std::function<void(int)> onChanged, QWidget* parent = nullptr);

    void setSelected(int index);
    void setCounts(int active, int inactive);
    StoreTabButton* part(int index) const { return index == 0 ? _active : _inactive; }

private:
    StoreTabButton* _active;
    StoreTabButton* _inactive;
};

}  // namespace vornex
