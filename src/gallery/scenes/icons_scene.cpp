/*
 * Paints a contact sheet of the icon set in a single widget: an entry becomes a cell holding its
 * glyph, its name and its code point, placed by a running index. The size hint and the paint loop
 * read the same list and constants, so the sheet gains a row as icons fill it.
 */
#include <QPainter>

#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "gallery.h"

namespace vornex::gallery {
namespace {

constexpr int columns = 5;
constexpr int cellHeight = 72;
constexpr qreal iconSize = 24;

// Every icon constant at 24 px with its name and code point.
class IconsView final : public QWidget {
public:
    QSize sizeHint() const override {
        // Rounds the division up so that a partly filled last row still counts: 11 icons give (11
        // + 4) / 5 = 3 rows.
        const int rows = (int(ZuvaIcons::all().size()) + columns - 1) / columns;
        return {width(), rows * cellHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ZuvaTokens& tokens = zuva(this);
        const ZuvaTextStyles& text = zuvaText(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal cellWidth = qreal(width()) / columns;
        int i = 0;
        for (const ZuvaIcons::Entry& entry : ZuvaIcons::all()) {
            // Integer division picks the row: index 7 lands in column 2 of row 1, at y = 72.
            const QRectF cell(i % columns * cellWidth, i / columns * cellHeight, cellWidth,
                              cellHeight);
            const QRectF glyph(cell.left(), cell.top(), cellWidth, 32);
            paintZuvaIcon(p, glyph, entry.icon, iconSize, tokens.ink.color());
            drawText(p, QRectF(cell.left(), cell.top() + 36, cellWidth, 16),
                     QString::fromLatin1(entry.name), text.caption, Qt::AlignHCenter | Qt::AlignTop,
                     1);
            // Pads the hex number to four digits, so 0x2b reads "U+002B".
            drawText(p, QRectF(cell.left(), cell.top() + 52, cellWidth, 14),
                     QStringLiteral("U+%1")
                         .arg(int(entry.icon.codePoint), 4, 16, QLatin1Char('0'))
                         .toUpper(),
                     text.numSm, Qt::AlignHCenter | Qt::AlignTop, 1);
            ++i;
        }
    }
};

const SceneRegistration icons{"icons", 640, [] { return new IconsView; }};

}  // namespace
}  // namespace vornex::gallery
