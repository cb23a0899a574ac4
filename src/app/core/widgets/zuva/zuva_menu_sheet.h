#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <functional>
#include <optional>

#include "core/widgets/zuva/zuva_color.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"

namespace vornex {

class ZuvaSheetCard;

// One row of a menu sheet. The colour replaces `ink` for the icon and the
// label (`magma` for destructive actions); a disabled row is `inkMute`
// whatever its colour and ignores clicks.
struct ZuvaMenuOption {
    ZuvaIcon icon;
    QString label;
    std::function<void()> onTap;
    std::optional<ZuvaColor> color;
    bool disabled = false;
};

// A row of the sheet: icon and label, with a divider under every row but
// the last. A click closes the sheet with the row's index.
class ZuvaMenuRow : public ZuvaInkWell {
    Q_OBJECT

public:
    ZuvaMenuRow(const ZuvaMenuOption& option, int index, bool last, QWidget* parent = nullptr);

    const ZuvaMenuOption& option() const { return _option; }
    bool hasDivider() const { return !_last; }
    // The colour of the icon and the label.
    Argb colour() const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ZuvaMenuOption _option;
    bool _last;
};

// The kit's action menu: a floating bottom sheet of icon-and-label rows on
// the window's overlay host, without a title or a cancel row.
class ZuvaMenuSheet {
public:
    // The sheet's card: a row per option, in order.
    static ZuvaSheetCard* card(const QList<ZuvaMenuOption>& options);

    // Opens the sheet over `widget`'s window and completes once it has
    // closed, by a choice or by dismissal (Esc, a click outside, dragging it
    // down). A chosen row's action runs after the sheet is gone, so what it
    // opens or navigates to acts on the page beneath. Completes at once when
    // the window has no overlay host.
    static QCoro::Task<> show(QWidget* widget, QList<ZuvaMenuOption> options);
};

}  // namespace vornex
