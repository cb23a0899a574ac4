#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "core/widgets/zuva/zuva_ink.h"

namespace vornex {

class ZuvaDroneLoader;
class ZuvaTween;

// The 44-px square bookmark button of the action bar: the bookmark filled in
// the deep voltage colour while the listing is bookmarked, outlined otherwise.
class ListingBookmarkButton : public ZuvaInkWell {
    Q_OBJECT
public:
    explicit ListingBookmarkButton(std::function<void()> onTap, QWidget* parent = nullptr);

    bool isOn() const { return _on; }
    void setOn(bool on);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool _on = false;
};

// The listing's call to action: "BUY WITH PACTORA" over the price on the
// voltage gradient for a sale, "SELL WITH PACTORA" on the gold one for a buy
// request (the price as shown, sign included); the drone loader in their
// place while a deal is being created. Enabled unless a deal is being created or the listing is
// sold; a press (mouse, Enter, Space) sinks it 2 px and paints it all in the accent colour over 60
// ms, undone on release or cancel. Disabled it keeps its look.
class PaStickyCta : public ZuvaInkWell {
    Q_OBJECT
public:
    PaStickyCta(bool sell, QString price, bool sold, std::function<void()> onTap,
                QWidget* parent = nullptr);

    bool isSell() const { return _sell; }
    QString label() const;
    QString priceText() const { return _price; }
    bool isCreating() const { return _creating; }
    void setCreating(bool creating);
    ZuvaDroneLoader* loader() const { return _loader; }
    // 0 at rest, 1 pressed; between while it moves.
    double pressedness() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void downChanged(bool down) override;

private:
    void updateEnabled();

    bool _sell;
    QString _price;
    bool _sold;
    bool _creating = false;
    ZuvaTween* _press;
    ZuvaDroneLoader* _loader;
};

// The bar pinned under the listing: the bookmark button and the call to
// action filling the rest of the row, on the panel colour with a top line.
class ListingStickyActions : public QWidget {
    Q_OBJECT
public:
    ListingStickyActions(ListingBookmarkButton* bookmark, PaStickyCta* cta,
                         QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vornex
