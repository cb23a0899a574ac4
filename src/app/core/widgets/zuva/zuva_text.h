#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "core/theme/zuva_text_style.h"
#include "core/theme/zuva_text_styles.h"
#include "core/widgets/zuva/zuva_color.h"

namespace vornex {

// One of the type scale's styles: &ZuvaTextStyles::body.
using ZuvaTextRole = ZuvaTextStyle ZuvaTextStyles::*;
// A style of a screen's own made from the theme's (a size or weight of its
// own), read from the widget's theme whenever the text is measured or painted.
using ZuvaTextStyleOf = std::function<ZuvaTextStyle(const QWidget*)>;

// A run of text in a style of the theme and a colour role: wrapping within
// its width, at most `maxLines` lines with the last cut by an ellipsis when
// more follows, aligned as told (top when no vertical alignment is given),
// selectable with the mouse or not. It follows the theme in place (fonts and
// size on the theme-change event, colours when painting) and, given a text
// source, the language.
//
// Its height follows its width (heightForWidth); its size hint is the text
// on one line per line break, its minimum the height it needs at its current
// width, so layouts that do not ask for heightForWidth make room as well.
class ZuvaText : public QWidget {
    Q_OBJECT

public:
    // The colour role, when given, replaces the style's own colour.
    ZuvaText(const QString& text, ZuvaTextRole role, std::optional<ZuvaColor> color = {},
             QWidget* parent = nullptr);
    ZuvaText(const QString& text, ZuvaTextStyleOf style, std::optional<ZuvaColor> color = {},
             QWidget* parent = nullptr);

    QString text() const { return _text; }
    // Clears a text source and the selection.
    void setText(const QString& text);
    // The text is read from `source` when the widget is polished (now, when
    // it already is), when it shows and on every change of language: for
    // words found through the widget's parents. A source gives what it can
    // (nothing, say) while the widget is not placed where it finds them.
    void setTextSource(std::function<QString()> source);

    void setColor(std::optional<ZuvaColor> color);
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return _alignment; }
    // 0 is no limit.
    void setMaxLines(int maxLines);
    int maxLines() const { return _maxLines; }
    // Selectable text takes a click's focus, selects with a drag, everything
    // with Ctrl+A, and copies the selection with Ctrl+C.
    void setSelectable(bool selectable);
    bool isSelectable() const { return _selectable; }
    QString selectedText() const;
    void selectAll();

    // The style the text is drawn in now.
    ZuvaTextStyle textStyle() const;
    // The lines painted at the current width, the last elided where cut.
    QStringList shownLines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void reread();
    void relayout();
    void select(int anchor, int cursor);
    int indexAt(const QPointF& point) const;
    Qt::Alignment paintAlignment() const;

    QString _text;
    std::function<QString()> _source;
    ZuvaTextStyleOf _style;
    std::optional<ZuvaColor> _color;
    Qt::Alignment _alignment = Qt::AlignLeft;
    int _maxLines = 0;
    bool _selectable = false;
    int _anchor = 0;
    int _cursor = 0;
    int _fittedHeight = -1;  // at the current width, once laid out
};

}  // namespace vornex
