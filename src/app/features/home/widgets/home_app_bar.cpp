/*
 * Lays out the home screen's top bar as one row and switches it between two faces, brand mark with
 * title or a search field. The title and the field have the same stretch, so whichever is visible
 * takes the free width and the actions stay at the end. The mode is not stored separately: the
 * field's own hidden flag is the record of it. The bar paints the fill, and the field lies
 * transparent over it, restyled at construction and again as theme, polish and show events arrive.
 */
#include "features/home/widgets/home_app_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/widgets/zuva/zuva_app_bar.h"
#include "core/widgets/zuva/zuva_brand_mark.h"
#include "core/widgets/zuva/zuva_page_frame.h"
#include "features/home/home_style.h"

namespace vornex {

namespace st = home_style;

HomeAppBar::HomeAppBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("home_app_bar"));
    setFixedHeight(ZuvaPageFrame::barHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(st::appBarPadding);
    row->setSpacing(0);
    _brand = new ZuvaBrandMark(st::brandMarkSize, this);
    row->addWidget(_brand);
    row->addSpacing(st::titleGap);
    _titleView = new ZuvaAppBarTitle(this);
    _titleView->setObjectName(QStringLiteral("home_app_bar_title"));
    row->addWidget(_titleView, 1);
    _search = new QLineEdit(this);
    _search->setObjectName(QStringLiteral("home_search_field"));
    _search->setFrame(false);
    _search->setAttribute(Qt::WA_MacShowFocusRect, false);
    _search->hide();
    row->addWidget(_search, 1);
    _actions = new QHBoxLayout;
    _actions->setSpacing(0);
    row->addLayout(_actions);
    // Runs last because it writes to the search field, which must exist by then.
    restyleSearch();
}

QString HomeAppBar::title() const {
    return _titleView->text();
}

void HomeAppBar::setTitle(const QString& title) {
    _titleView->setText(title);
}

void HomeAppBar::setSearching(bool searching) {
    _brand->setVisible(!searching);
    _titleView->setVisible(!searching);
    _search->setVisible(searching);
}

bool HomeAppBar::isSearching() const {
    // Asks for the explicit hidden flag, since isVisible() would also be false while the bar or a
    // parent of it is not shown.
    return !_search->isHidden();
}

ZuvaIconButton* HomeAppBar::addAction(const QString& name, ZuvaIcon icon, const QString& tooltip,
                                      std::function<void()> onTap) {
    auto* button = new ZuvaAppBarIcon(icon, std::move(onTap), st::actionBox, st::actionIconSize,
                                      ZuvaIconTone::mute, tooltip);
    button->setObjectName(name);
    _actions->addWidget(button);
    return button;
}

void HomeAppBar::clearActions() {
    // takeAt() returns null once the layout is empty, which ends the loop. It hands over only the
    // layout item; the button stays a child widget and has to be disposed of separately.
    while (QLayoutItem* item = _actions->takeAt(0)) {
        // A tap on an action may be what clears them: the button goes once it returned.
        if (QWidget* widget = item->widget()) {
            // Deletion waits for the event loop, so hiding keeps the button from showing outside
            // the layout until then.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

ZuvaIconButton* HomeAppBar::action(const QString& name) const {
    for (int i = 0; i < _actions->count(); ++i) {
        // The search goes through the layout, so a button already cleared but not yet deleted is
        // not found.
        auto* button = qobject_cast<ZuvaIconButton*>(_actions->itemAt(i)->widget());
        if (button && button->objectName() == name) return button;
    }
    return nullptr;
}

bool HomeAppBar::event(QEvent* event) {
    // The theme is the one of wherever the bar is now (a scope may hold it).
    if (event->type() == themeChangeEvent() || event->type() == QEvent::Polish ||
        event->type() == QEvent::Show)
        restyleSearch();
    return QWidget::event(event);
}

void HomeAppBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), appTheme(this).appBarTheme.background.color());
}

void HomeAppBar::restyleSearch() {
    const AppTheme& theme = appTheme(this);
    _search->setFont(theme.appBarTheme.titleStyle.font());
    // The bar paints the fill; text and hint colours follow the theme's palette.
    QPalette palette = theme.palette();
    // A line edit fills itself with Base, which would cover the bar's own fill.
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Window})
        palette.setColor(role, Qt::transparent);
    _search->setPalette(palette);
}

}  // namespace vornex
