/*
 * Supplies the shared pieces of the academy's pages: painted surfaces, themed text, a stack that
 * switches between loading, error, message and content, cached pictures and a dialog card. The
 * painted surfaces look their colours up through a widget on each paint instead of storing them.
 * The state stack is the one piece with a rule of order: an error that arrives while it is hidden
 * waits and becomes widgets at the next show event. The free functions keep no state of their own,
 * so failed pictures are remembered in a set the caller owns.
 */
#include "features/academy/widgets/academy_parts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "core/navigation/overlay_host.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_painted_list.h"
#include "core/widgets/zuva/zuva_scroll_area.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/academy/academy_style.h"

namespace vornex {

namespace st = academy_style;

void AcademyPage::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(rect(), zuva(this).paper.color());
    // The base class may open its own painter on this widget, and Qt allows only one active
    // painter per device, so this one has to end first. The background also has to be down before
    // the frame is drawn over it.
    painter.end();
    ZuvaPageFrame::paintEvent(event);
}

AcademyProgressBar::AcademyProgressBar(QWidget* parent) : QWidget(parent) {
    setFixedHeight(st::progressBarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void AcademyProgressBar::setFraction(double fraction) {
    // The clamp keeps the filled part within the bar: 1.2 is stored as 1.
    _fraction = std::clamp(fraction, 0.0, 1.0);
    update();
}

void AcademyProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ZuvaTokens& t = zuva(this);
    painter.fillRect(rect(), t.line.color());
    // Drawn over the full-width track: a fraction of 0.25 on a 400-px bar fills the left 100 px.
    painter.fillRect(QRectF(0, 0, width() * _fraction, height()), t.voltageDeep.color());
}

AcademyBottomBar::AcademyBottomBar(QWidget* parent) : QWidget(parent), _row(new QHBoxLayout(this)) {
    QMargins padding = st::bottomBarPadding;
    // The line is painted inside the widget at its top, so the top padding grows by its thickness
    // to keep the buttons clear of it.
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

AcademyRowList::AcademyRowList(QWidget* parent) : QListView(parent) {
    setUpPaintedList(this);
    // Adjust lays the rows out again when the view is resized, so they follow its new width.
    setResizeMode(QListView::Adjust);
    setViewportMargins(st::listPadding);
}

// QStackedLayout makes the first widget added the current one, so the loader shows until another
// state is chosen. The message and the content become children of the stack.
AcademyStateStack::AcademyStateStack(QWidget* message, QWidget* content, QWidget* parent)
    : QWidget(parent), _stack(new QStackedLayout(this)), _message(message), _content(content) {
    _loader = new ZuvaDroneLoaderCentered(st::loaderSize);
    _loader->setObjectName(QStringLiteral("academyLoader"));
    _stack->addWidget(_loader);
    auto* errorContent = new QWidget;
    _errorColumn = new QVBoxLayout(errorContent);
    _errorColumn->setContentsMargins(st::statePadding);
    _errorPage = newZuvaScrollArea(errorContent);
    _stack->addWidget(_errorPage);
    _stack->addWidget(_message);
    _stack->addWidget(_content);
}

// Dropping the pending error keeps a later show event from building an error that no longer
// applies. The retry may stay behind, as showError replaces it together with the error.
void AcademyStateStack::showLoading() {
    _pendingError = nullptr;
    _stack->setCurrentWidget(_loader);
}

void AcademyStateStack::showError(std::exception_ptr error, std::function<void()> onRetry) {
    _pendingError = std::move(error);
    _pendingRetry = std::move(onRetry);
    _stack->setCurrentWidget(_errorPage);
    // If the stack is hidden, the error stays pending and showEvent builds it; the error page is
    // already the current one, only empty or still holding an earlier error.
    if (isVisible()) buildError();
}

void AcademyStateStack::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // buildError clears the pending error, so hiding and showing the stack again does not build it
    // twice.
    if (_pendingError) buildError();
}

void AcademyStateStack::buildError() {
    // An earlier build left a stretch, the error and another stretch. A stretch has no widget, and
    // deleting null does nothing. The layout item does not own its widget, so both are deleted;
    // the QPointer in _error then clears itself.
    while (QLayoutItem* item = _errorColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The exchange hands both values over and leaves the members empty, which marks the error as
    // built.
    _error = ZuvaErrorState::from(std::exchange(_pendingError, nullptr),
                                  std::exchange(_pendingRetry, nullptr));
    _error->setObjectName(QStringLiteral("academyError"));
    // Equal stretches above and below centre the error vertically; one taller than the page
    // scrolls instead.
    _errorColumn->addStretch(1);
    _errorColumn->addWidget(_error);
    _errorColumn->addStretch(1);
}

void AcademyStateStack::showMessage() {
    _pendingError = nullptr;
    _stack->setCurrentWidget(_message);
}

void AcademyStateStack::showContent() {
    _pendingError = nullptr;
    _stack->setCurrentWidget(_content);
}

// The painter's state is saved and restored because the caller goes on drawing its row with the
// same painter.
void paintAcademyCard(QPainter& painter, const QRectF& box, const QWidget* themeSource) {
    const ZuvaTokens& t = zuva(themeSource);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal edge = st::rowEdge;
    painter.setPen(QPen(t.line.color(), edge));
    painter.setBrush(t.panel.color());
    // A stroke is centred on its path, so the box shrinks by half the edge on each side: an edge
    // of 2 px moves the path in by 1 px and stays within the box.
    painter.drawRoundedRect(box.adjusted(edge / 2, edge / 2, -edge / 2, -edge / 2), st::rowRadius,
                            st::rowRadius);
    painter.restore();
}

QImage academyPicture(const QString& url, QSize side, qreal dpr, QObject* receiver,
                      QSet<QString>& failed, std::function<void()> arrived) {
    const auto request = AppImageRequest::of(url, side, dpr);
    // No request can be made from some input, and a key that failed before is not asked for again;
    // both give a null image, just as a picture still loading does.
    if (!request || failed.contains(request->key)) return {};
    AppImageMemoryCache& cache = AppImageMemoryCache::shared();
    if (std::optional<QImage> hit = cache.find(request->key)) return *hit;
    // The callback holds `failed` by reference until the answer comes, so the set must live at
    // least as long as `receiver`, for example as its member.
    cache.request(*request, receiver,
                  [&failed, arrived = std::move(arrived)](const QString& key, const QImage& image) {
                      // A null image means failure: only the key is noted and `arrived` does not
                      // run, so the caller is not told.
                      if (image.isNull())
                          failed.insert(key);
                      else
                          arrived();
                  });
    return {};
}

QString academyInitialOf(const QString& callSign) {
    // Cutting at a grapheme boundary keeps an "e" followed by a combining accent together as one
    // character, where taking the first code unit would lose the accent. An empty string has no
    // boundary after 0 and falls through to "?".
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, callSign);
    const qsizetype end = finder.toNextBoundary();
    return end > 0 ? callSign.left(end).toUpper() : QStringLiteral("?");
}

// The card comes back without a parent, so the caller has to hand it to an owner.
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
    // The host is looked up at the press, since the button is not in an overlay yet when the
    // dialog is built. Without a host the press does nothing.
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
