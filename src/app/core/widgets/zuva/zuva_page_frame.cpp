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
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_hairline.h"

namespace vornex {
namespace {

constexpr int barPadding = 4;
constexpr int titleSpacing = 16;
constexpr int iconBox = 40;

class AppBarTitle : public QWidget {
public:
    explicit AppBarTitle(const ZuvaPageFrame* frame, QWidget* parent)
        : QWidget(parent), _frame(frame) {
        setObjectName(QStringLiteral("appBarTitle"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override {
        const QSizeF size = measureText(_frame->title(), appTheme(this).appBarTheme.titleStyle);
        return {qCeil(size.width()), qCeil(size.height())};
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    bool event(QEvent* event) override {
        if (event->type() == themeChangeEvent()) updateGeometry();
        return QWidget::event(event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        drawText(painter, rect(), _frame->title(), appTheme(this).appBarTheme.titleStyle,
                 Qt::AlignLeft | Qt::AlignVCenter, 1);
    }

private:
    const ZuvaPageFrame* _frame;
};

// The back button in the app bar record's icon colour and size.
class AppBarIcon : public ZuvaIconButton {
public:
    using ZuvaIconButton::ZuvaIconButton;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const auto& icons = appTheme(this).appBarTheme.icons;
        paintInk(painter, boxRect(), iconBox / 2.0);
        paintZuvaIcon(painter, boxRect(), icon(), icons.size, icons.color.color());
    }
};

}  // namespace

ZuvaPageFrame::ZuvaPageFrame(const QString& title, QWidget* body, QWidget* parent)
    : QWidget(parent), _title(title), _body(body) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setFixedHeight(barHeight);
    _bar = new QHBoxLayout(bar);
    _bar->setContentsMargins(barPadding, 0, barPadding, 0);
    _bar->setSpacing(0);
    _back = new AppBarIcon(
        ZuvaIcons::back,
        [this] {
            if (auto* navigator = Navigator::of(this)) navigator->requestBack();
        },
        iconBox, 22);
    _back->setObjectName(QStringLiteral("appBarBack"));
    _back->hide();
    _bar->addWidget(_back);
    _bar->addSpacing(titleSpacing - barPadding);
    _titleView = new AppBarTitle(this, bar);
    _bar->addWidget(_titleView, 1);
    column->addWidget(bar);
    column->addWidget(body, 1);
}

void ZuvaPageFrame::setTitle(const QString& title) {
    _title = title;
    _titleView->updateGeometry();
    _titleView->update();
}

void ZuvaPageFrame::addAction(QWidget* action) {
    _bar->addWidget(action);
}

void ZuvaPageFrame::updateBack() {
    auto* navigator = Navigator::of(this);
    if (navigator && !_watching) {
        _watching = true;
        connect(navigator, &Navigator::stackChanged, this, &ZuvaPageFrame::updateBack);
    }
    const bool canGoBack = navigator && navigator->canPop() && navigator->rootPage() != this;
    _back->setVisible(canGoBack);
}

bool ZuvaPageFrame::event(QEvent* event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) updateBack();
    if (event->type() == themeChangeEvent()) _titleView->updateGeometry();
    return QWidget::event(event);
}

void ZuvaPageFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), barHeight),
                     appTheme(this).appBarTheme.background.color());
}

}  // namespace vornex
