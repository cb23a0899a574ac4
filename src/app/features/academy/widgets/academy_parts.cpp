#include "features/academy/widgets/academy_parts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "core/navigation/overlay_host.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/academy/academy_style.h"

namespace vornex {

namespace st = academy_style;

void AcademyPage::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(rect(), zuva(this).paper.color());
    painter.end();
    ZuvaPageFrame::paintEvent(event);
}

QScrollArea* academyScrollArea(QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    return scroll;
}

AcademyProgressBar::AcademyProgressBar(QWidget* parent) : QWidget(parent) {
    setFixedHeight(st::progressBarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void AcademyProgressBar::setFraction(double fraction) {
    _fraction = std::clamp(fraction, 0.0, 1.0);
    update();
}

void AcademyProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ZuvaTokens& t = zuva(this);
    painter.fillRect(rect(), t.line.color());
    painter.fillRect(QRectF(0, 0, width() * _fraction, height()), t.voltageDeep.color());
}

AcademyBottomBar::AcademyBottomBar(QWidget* parent) : QWidget(parent), _row(new QHBoxLayout(this)) {
    QMargins padding = st::bottomBarPadding;
    padding.setTop(padding.top() + st::bottomBarLine);
    _row->setContentsMargins(padding);
    _row->setSpacing(st::optionGap);
}

void AcademyBottomBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ZuvaTokens& t = zuva(this);
    painter.fillRect(rect(), t.panel.color());
    painter.fillRect(QRect(0, 0, width(), st::bottomBarLine), t.line.color());
}

ZuvaText* academyText(const QString& text, const AcademyTextStyle& style, QWidget* parent) {
    return new ZuvaText(
        text,
        [style](const QWidget* w) {
            const ZuvaTextStyles& styles = zuvaText(w);
            const Argb colour = zuva(w).*style.colour;
            ZuvaTextStyle s =
                style.mono
                    ? zuvaMonoText(styles, style.size, style.weight, colour, style.letterSpacing)
                    : zuvaSansText(styles, style.size, style.weight, colour, style.letterSpacing);
            s.lineHeight = style.lineHeight;
            return s;
        },
        std::nullopt, parent);
}

QWidget* academyDialog(const QString& objectName, const QString& title, const QString& text) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins({});
    column->setSpacing(st::dialogGap);
    auto* titleView = academyText(title, {st::dialogTitleSize, st::dialogTitleWeight});
    titleView->setObjectName(QStringLiteral("dialogTitle"));
    auto* textView = academyText(
        text, {st::dialogTextSize, 400, &ZuvaTokens::inkSoft, st::dialogTextLineHeight});
    textView->setObjectName(QStringLiteral("dialogText"));
    column->addWidget(titleView);
    column->addWidget(textView);
    auto* ok =
        new ZuvaButton(QStringLiteral("OK"), {}, ZuvaButtonVariant::ghost, ZuvaButtonSize::sm);
    ok->setObjectName(QStringLiteral("dialogOk"));
    ok->setOnPressed([ok] {
        if (OverlayHost* host = OverlayHost::of(ok)) host->close(ok);
    });
    // Enabled from the start, not faded in as a button that gained its handler.
    ok->disabledTween().finish();
    column->addWidget(ok, 0, Qt::AlignRight);
    auto* card = new ZuvaDialogCard(content);
    card->setObjectName(objectName);
    return card;
}

}  // namespace vornex
