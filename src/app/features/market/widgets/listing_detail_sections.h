#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <utility>

#include "core/widgets/zuva/zuva_icons.h"

namespace vornex {

struct MarketListingItem;

// A painted block whose height follows its width.
class ListingSection : public QWidget {
    Q_OBJECT
public:
    explicit ListingSection(QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // The height the block needs at `width`.
    virtual double heightAt(double width) const = 0;
    void resizeEvent(QResizeEvent* event) override;
};

// The listing's small upper-case chips, wrapped: "VERIFIED", the seller
// level, "PHOTO", the condition and the category, each only when it has text.
class ListingTags : public ListingSection {
    Q_OBJECT
public:
    explicit ListingTags(const MarketListingItem& listing, QWidget* parent = nullptr);

    static QStringList tagsOf(const MarketListingItem& listing);
    const QStringList& tags() const { return _tags; }

protected:
    double heightAt(double width) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The chips laid out in `width`, in order.
    QList<QRectF> chipRects(double width) const;

    QStringList _tags;
};

// Label-over-value cells in two columns: "Category", "Condition", "Quantity"
// with one, "Location" with one, "Shipping" ("See description" without one)
// and "Type" ("Selling" or "Wanted").
class ListingSpecs : public ListingSection {
    Q_OBJECT
public:
    using Cell = std::pair<QString, QString>;  // the label as written, the value

    explicit ListingSpecs(const MarketListingItem& listing, QWidget* parent = nullptr);

    static QList<Cell> cellsOf(const MarketListingItem& listing);
    const QList<Cell>& cells() const { return _cells; }

protected:
    double heightAt(double width) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    double rowHeight() const;

    QList<Cell> _cells;
};

// The four facts under "Why Pactora": two columns of cells 2.4 times as wide
// as high, each with its icon, its title on one line and its line on two.
class ListingTrustGrid : public ListingSection {
    Q_OBJECT
public:
    struct Fact {
        ZuvaIcon icon;
        QString title;
        QString line;
    };

    explicit ListingTrustGrid(QWidget* parent = nullptr);

    static const QList<Fact>& facts();

    // A cell's width on a grid `width` wide; its height is the width / 2.4.
    static double cellWidth(double width);

protected:
    double heightAt(double width) const override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vornex
