#pragma once

#include <QString>
#include <QWidget>

#include "core/widgets/zuva/zuva_button.h"

namespace vornex {

// Where a page's app bar puts its back button and title: the button's box
// this far in from the bar's side, the title this far past the box.
inline constexpr int appBarPadding = 4;
inline constexpr int appBarTitleGap = 12;

// An app bar's title: one line in the app-bar record's title style, elided
// when the bar is narrow.
class ZuvaAppBarTitle : public QWidget {
    Q_OBJECT
public:
    explicit ZuvaAppBarTitle(QWidget* parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString _text;
};

// An app bar's icon button, in the app-bar record's icon colour and size.
class ZuvaAppBarIcon : public ZuvaIconButton {
    Q_OBJECT
public:
    using ZuvaIconButton::ZuvaIconButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vornex
