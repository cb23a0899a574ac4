#pragma once

#include <QWidget>
#include <optional>

#include "core/theme/zuva_text_style.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_icons.h"

class QPainter;

namespace vornex {

// A seller's level as a small upper-case tag after the seller's name. It
// knows seven levels, whatever their letter case; any other text (and none)
// gives nothing, and the badge then takes no space.
class SellerLevelBadge : public QWidget {
public:
    struct TierSpec {
        ZuvaIcon icon;
        Argb foreground;  // icon, text and border
        Argb background;
        QString label;

        bool operator==(const TierSpec&) const = default;
    };

    explicit SellerLevelBadge(std::optional<QString> level, QWidget* parent = nullptr);

    const std::optional<QString>& level() const { return _level; }
    void setLevel(std::optional<QString> level);
    // The tier under this badge's theme, or none.
    std::optional<TierSpec> spec() const { return _specFor(_level, zuva(this)); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The tier of a level text in a token set: "legendary" follows its
    // magma colours, the others the fixed tier slots.
    static std::optional<TierSpec> _specFor(const std::optional<QString>& level,
                                            const ZuvaTokens& tokens);

    // The paint form, for card painters: the badge's size (empty without a
    // tier) and the badge drawn in a box of that size.
    static ZuvaTextStyle labelStyle(const QWidget* themeSource, Argb color);
    static QSizeF measure(const std::optional<QString>& level, const QWidget* themeSource);
    static void paint(QPainter& painter, const QRectF& box, const TierSpec& spec,
                      const QWidget* themeSource);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QString> _level;
};

}  // namespace vornex
