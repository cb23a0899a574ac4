/*
 * Stacks a fixed-height app bar over a page body and keeps the bar's back button in step with the
 * navigator. The bar is one horizontal row whose stretching title pushes added actions to the end;
 * marks and replacement widgets find their place by the title's index in that row. The frame
 * itself paints the band behind the bar.
 */
#include "core/widgets/zuva/zuva_page_frame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "core/navigation/navigator.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_app_bar.h"
#include "core/widgets/zuva/zuva_hairline.h"

namespace vornex {
namespace {

constexpr int iconBox = 40;

}  // namespace

ZuvaPageFrame::ZuvaPageFrame(const QString& title, QWidget* body, QWidget* parent)
    : QWidget(parent), _body(body) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setFixedHeight(barHeight);
    _bar = new QHBoxLayout(bar);
    _bar->setContentsMargins(appBarPadding, 0, appBarPadding, 0);
    _bar->setSpacing(0);
    _back = new ZuvaAppBarIcon(
        ZuvaIcons::back,
        [this] {
            // The navigator is looked up at the press, so the button serves whichever one holds
            // the page by then.
            if (auto* navigator = Navigator::of(this)) navigator->requestBack();
        },
        iconBox, 22);
    _back->setObjectName(QStringLiteral("appBarBack"));
    // Hidden until updateBack finds something to go back to.
    _back->hide();
    _bar->addWidget(_back);
    _bar->addSpacing(appBarTitleGap);
    _titleView = new ZuvaAppBarTitle(bar);
    _titleView->setObjectName(QStringLiteral("appBarTitle"));
    _titleView->setText(title);
    _bar->addWidget(_titleView, 1);
    column->addWidget(bar);
    column->addWidget(body, 1);
}

QString ZuvaPageFrame::title() const {
    return _titleView->text();
}

void ZuvaPageFrame::setTitle(const QString& title) {
    _titleView->setText(title);
}

void ZuvaPageFrame::addAction(QWidget* action) {
    _bar->addWidget(action);
}

void ZuvaPageFrame::setTitleMark(QWidget* mark, int gap) {
    // In a fresh bar the title is item 2, after the back button and the spacing. The mark takes 2,
    // the gap 3, and the title moves to 4.
    const int at = _bar->indexOf(_titleView);
    _bar->insertWidget(at, mark, 0, Qt::AlignVCenter);
    _bar->insertSpacing(at + 1, gap);
}

void ZuvaPageFrame::setTitleWidget(QWidget* widget) {
    const int at = _bar->indexOf(_titleView);
    // The title is only hidden and stays in the row, so title() and setTitle still work and its
    // index can still be found.
    _titleView->hide();
    _bar->insertWidget(at, widget, 1);
}

void ZuvaPageFrame::updateBack() {
    auto* navigator = Navigator::of(this);
    // This runs at each show and parent change, so the flag keeps a second connection from being
    // made.
    if (navigator && !_watching) {
        _watching = true;
        connect(navigator, &Navigator::stackChanged, this, &ZuvaPageFrame::updateBack);
    }
    // The root page gets no back button even while pages above it make canPop true.
    const bool canGoBack = navigator && navigator->canPop() && navigator->rootPage() != this;
    _back->setVisible(canGoBack);
}

bool ZuvaPageFrame::event(QEvent* event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) updateBack();
    return QWidget::event(event);
}

void ZuvaPageFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), barHeight),
                     appTheme(this).appBarTheme.background.color());
}

}  // namespace vornex
