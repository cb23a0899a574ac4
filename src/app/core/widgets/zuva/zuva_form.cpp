/*
 * Lays out form pages: a scaffold with back bar, scrolling body and sticky action, sections,
 * labelled fields, a step indicator and a back/continue bar. A field owns the state of its support
 * line, the old text, the current options and the fade's progress, and the line widget reads it
 * when measuring and painting. The scaffold lifts its action bar by the on-screen keyboard's
 * height. The step widgets keep no flow of their own: the caller sets the current step or state,
 * and taps are reported through callbacks.
 */
#include "core/widgets/zuva/zuva_form.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "core/navigation/navigator.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_style.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_app_bar.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_hairline.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_scroll_area.h"
#include "core/widgets/zuva/zuva_shadow.h"
#include "core/widgets/zuva/zuva_text.h"

namespace vornex {
namespace {

constexpr int appBarHeight = 56;
constexpr int backBox = 40;
constexpr qreal backIconSize = 18;
constexpr QMargins actionPadding{16, 12, 16, 12};
constexpr auto keyboardDuration = std::chrono::milliseconds(80);
constexpr int supportFadeMs = 140;
constexpr int supportGap = 8;
constexpr double labelSizeComfortable = 11;

constexpr QMargins indicatorPadding{16, 12, 16, 12};
constexpr qreal dot = 14;
constexpr int dotToLabel = 8;
constexpr int connectorMin = 12;
constexpr int connectorMargin = 4;
constexpr qreal checkSize = 9;

// The scaffold's leading back arrow, in `ink`.
class BackArrow : public ZuvaIconButton {
public:
    using ZuvaIconButton::ZuvaIconButton;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half of the 40-px box as radius, 20, makes the ink overlay round.
        paintInk(painter, boxRect(), backBox / 2.0);
        paintZuvaIcon(painter, boxRect(), icon(), backIconSize, zuva(this).ink.color());
    }
};

// The sticky bar: `paper` with a `line` rule along its top.
class ActionBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const auto& tokens = zuva(this);
        painter.fillRect(rect(), tokens.paper.color());
        ZuvaHairline::paint(painter, rect(), tokens);
    }
};

}  // namespace

// The field's support line: the old line fading out over the new one while
// the height moves between theirs.
class ZuvaSupportLine : public QWidget {
public:
    // Holds no text of its own, so the field has to call updateGeometry() and update() on it after
    // changing anything it reads.
    explicit ZuvaSupportLine(ZuvaFormField* field) : QWidget(field), _field(field) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    ZuvaTextStyle style(bool error) const {
        const auto& text = zuvaText(this);
        const auto& tokens = zuva(this);
        auto base = _field->_options.density == ZuvaInputDensity::comfortable
                        ? text.body.withSize(13)
                        : text.caption;
        return base.withColor(error ? tokens.magma : tokens.inkMute);
    }
    // An empty text takes no height, gap included, unless the options keep the room; then a single
    // space is measured to get the height of one line. A measured 16.2 gives 8 + 17 = 25.
    int lineHeight(const QString& text, bool error, int width) const {
        if (text.isEmpty() && !_field->_options.keepsSupportRoom) return 0;
        const QString measured = text.isEmpty() ? QStringLiteral(" ") : text;
        return supportGap + qCeil(measureText(measured, style(error), width).height());
    }
    int currentHeight(int width) const {
        // The height moves along an ease-out curve while the opacities in paintEvent use the raw
        // progress. Halfway on the curve, a change from 0 to 24 px gives 12.
        const double t = ZuvaCurves::easeOut().valueForProgress(_field->_progress);
        const int from = lineHeight(_field->_fromText, _field->_fromError, width);
        const int to = lineHeight(_field->supportText(), _field->showsError(), width);
        return qRound(from + (to - from) * t);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return currentHeight(width); }
    // Measures at 100 px or more, so that a line with hardly any width yet does not report the
    // height of a text wrapped word by word.
    QSize sizeHint() const override { return {0, currentHeight(std::max(width(), 100))}; }

protected:
    bool event(QEvent* event) override {
        // Its height follows its width: measured before the layout gave it
        // one (a new widget is 100 px wide), it asks again once it has it.
        const bool widthChanged = event->type() == QEvent::Resize &&
                                  static_cast<QResizeEvent*>(event)->oldSize().width() != width();
        if (event->type() == themeChangeEvent() || widthChanged) updateGeometry();
        return QWidget::event(event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const double t = _field->_progress;
        // The gap above the text belongs to this widget's height, so it is left out of the text
        // area here.
        const QRectF area = QRectF(rect()).adjusted(0, supportGap, 0, 0);
        // At progress 0.25 the old text is drawn at 0.75 and the new one at 0.25, both from the
        // same top edge.
        if (t < 1 && !_field->_fromText.isEmpty()) {
            painter.setOpacity(1 - t);
            drawText(painter, area, _field->_fromText, style(_field->_fromError));
        }
        if (!_field->supportText().isEmpty()) {
            painter.setOpacity(t);
            drawText(painter, area, _field->supportText(), style(_field->showsError()));
        }
    }

private:
    ZuvaFormField* _field;
};

// Stacks the bar, a hairline, the scrolling body and the action bar. The body and the action go
// into layouts here, so Qt's parent tree takes them over. The scroll area alone has a stretch, so
// it absorbs changes in height.
ZuvaFormScaffold::ZuvaFormScaffold(const QString& title, const QString& subtitle, QWidget* body,
                                   QWidget* bottomAction, QMargins bodyPadding, QWidget* parent)
    : QWidget(parent), _body(body), _keyboard(new QVariantAnimation(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(appBarPadding, 0, 16, 0);
    bar->setSpacing(0);
    _back = new BackArrow(
        ZuvaIcons::back,
        [this] {
            // The navigator is looked up at the tap, when the page has its place in the tree;
            // without one the tap does nothing.
            if (auto* navigator = Navigator::of(this)) navigator->requestBack();
        },
        backBox, backIconSize);
    _back->setObjectName(QStringLiteral("formBack"));
    bar->addWidget(_back);
    bar->addSpacing(appBarTitleGap);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    // This stretch and the one after the titles centre them in the bar, with or without a
    // subtitle.
    titles->addStretch();
    _title = new ZuvaEyebrow(title);
    _title->setObjectName(QStringLiteral("formTitle"));
    titles->addWidget(_title);
    if (!subtitle.isEmpty()) {
        auto* line = new ZuvaText(subtitle, &ZuvaTextStyles::title);
        line->setMaxLines(1);
        line->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        _subtitle = line;
        _subtitle->setObjectName(QStringLiteral("formSubtitle"));
        titles->addWidget(_subtitle);
    }
    titles->addStretch();
    bar->addLayout(titles, 1);
    auto* barBox = new QWidget;
    barBox->setFixedHeight(appBarHeight);
    barBox->setLayout(bar);
    column->addWidget(barBox);
    column->addWidget(new ZuvaHairline);

    auto* padded = new QWidget;
    auto* paddedLayout = new QVBoxLayout(padded);
    paddedLayout->setContentsMargins(bodyPadding);
    paddedLayout->addWidget(body);
    // Takes up the spare height, so a short form stays at the top.
    paddedLayout->addStretch();
    _scroll = newZuvaScrollArea(padded);
    column->addWidget(_scroll, 1);

    _actionBar = new ActionBar;
    _actionBar->setObjectName(QStringLiteral("formActionBar"));
    auto* actionLayout = new QVBoxLayout(_actionBar);
    // The extra pixel, 12 + 1 = 13, makes room for the rule painted along the bar's top. The
    // keyboard handler below sets all margins again and has to repeat it.
    actionLayout->setContentsMargins(actionPadding.left(), actionPadding.top() + 1,
                                     actionPadding.right(), actionPadding.bottom());
    actionLayout->addWidget(bottomAction);
    column->addWidget(_actionBar);

    auto* input = QGuiApplication::inputMethod();
    // The input method belongs to the application and outlives the page; with `this` as context
    // the connection ends with the scaffold.
    connect(input, &QInputMethod::keyboardRectangleChanged, this,
            &ZuvaFormScaffold::followKeyboard);
    _keyboard->setDuration(int(keyboardDuration.count()));
    connect(_keyboard, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // The inset records the height reached so far, not the target, so followKeyboard() can
        // start a new run from there. A keyboard of 300 px ends with a bottom margin of 12 + 300 =
        // 312.
        _inset = value.toInt();
        _actionBar->layout()->setContentsMargins(actionPadding.left(), actionPadding.top() + 1,
                                                 actionPadding.right(),
                                                 actionPadding.bottom() + _inset);
    });
    // Picks up a keyboard that is already open when the page is built, as no change signal would
    // come for it.
    followKeyboard();
}

void ZuvaFormScaffold::scrollToTop() {
    _scroll->verticalScrollBar()->setValue(0);
}

void ZuvaFormScaffold::followKeyboard() {
    const int height = qRound(QGuiApplication::inputMethod()->keyboardRectangle().height());
    // While a run is going, an inset equal to the new height may be just a point it passes, so
    // only a resting match returns early.
    if (height == _inset && _keyboard->state() != QAbstractAnimation::Running) return;
    _keyboard->stop();
    // A keyboard that closes when the inset has reached 120 on its way to 300 gives a run from 120
    // to 0.
    _keyboard->setStartValue(_inset);
    _keyboard->setEndValue(height);
    _keyboard->start();
}

void ZuvaFormScaffold::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), zuva(this).paper.color());
}

ZuvaFormSection::ZuvaFormSection(const QString& title, const QString& description,
                                 const std::vector<QWidget*>& children, int spacing,
                                 QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* heading = new ZuvaEyebrow(title);
    heading->setColor(&ZuvaTokens::inkMute);
    heading->setObjectName(QStringLiteral("sectionTitle"));
    _headingRow = new QHBoxLayout;
    _headingRow->setSpacing(0);
    _headingRow->addWidget(heading);
    _headingRow->addStretch();
    column->addLayout(_headingRow);
    if (!description.isEmpty()) {
        column->addSpacing(4);
        auto* text = new ZuvaText(description, &ZuvaTextStyles::caption, &ZuvaTokens::inkMute);
        text->setMaxLines(1);
        text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        text->setObjectName(QStringLiteral("sectionDescription"));
        column->addWidget(text);
    }
    column->addSpacing(12);
    for (std::size_t i = 0; i < children.size(); ++i) {
        // The spacing goes between children only; the 12 px above already part the first from the
        // heading. Three children get two gaps.
        if (i > 0) column->addSpacing(spacing);
        column->addWidget(children[i]);
    }
}

void ZuvaFormSection::markRequired() {
    // A second call changes nothing, so the heading gets one star at most.
    if (_requiredMark) return;
    // As a field's mark: 4 px after the heading, in `voltageDeep`.
    auto* star = new ZuvaEyebrow(QStringLiteral("*"));
    star->setObjectName(QStringLiteral("sectionMark"));
    star->setColor(&ZuvaTokens::voltageDeep);
    // The row holds the heading at 0 and a stretch at 1. The gap goes in at 1 and the star at 2,
    // which pushes the stretch to 3 and keeps both next to the heading.
    _headingRow->insertSpacing(1, 4);
    _headingRow->insertWidget(2, star);
    _requiredMark = star;
}

ZuvaFormField::ZuvaFormField(const QString& label, QWidget* child, ZuvaFormFieldOptions options,
                             QWidget* parent)
    : QFrame(parent),
      _options(std::move(options)),
      _child(child),
      _fade(new QVariantAnimation(this)) {
    // The same margins are registered as overflow and used for the column below, so the two have
    // to change together.
    setLayoutOverflow(this, overflow);
    const bool comfortable = _options.density == ZuvaInputDensity::comfortable;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(overflow);
    column->setSpacing(0);

    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    auto* labelView = new ZuvaEyebrow(label);
    labelView->setObjectName(QStringLiteral("fieldLabel"));
    labelView->setColor(&ZuvaTokens::inkMute);
    if (comfortable) labelView->setFontSize(labelSizeComfortable);
    row->addWidget(labelView);
    if (_options.required) {
        row->addSpacing(4);
        auto* star = new ZuvaEyebrow(QStringLiteral("*"));
        star->setObjectName(QStringLiteral("fieldMark"));
        star->setColor(&ZuvaTokens::voltageDeep);
        row->addWidget(star);
    }
    if (_options.optional) {
        row->addSpacing(6);
        auto* mark = new ZuvaEyebrow(tr("Optional"));
        mark->setObjectName(QStringLiteral("fieldMark"));
        mark->setColor(&ZuvaTokens::inkMute);
        row->addWidget(mark);
    }
    row->addStretch();
    column->addLayout(row);
    column->addSpacing(comfortable ? 12 : 8);
    column->addWidget(child);
    // The line reads the field's options as soon as it is measured, so they must be set by now.
    _line = new ZuvaSupportLine(this);
    _line->setObjectName(QStringLiteral("fieldSupport"));
    column->addWidget(_line);

    _fade->setDuration(supportFadeMs);
    _fade->setStartValue(0.0);
    _fade->setEndValue(1.0);
    connect(_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _progress = value.toDouble();
        // The progress drives both height and opacity, so each step needs a new layout and a
        // repaint.
        _line->updateGeometry();
        _line->update();
    });
    // With old and new line alike the height is the same at any progress, for example 25 + (25 −
    // 25) × t, so a new field does not move.
    _fromText = supportText();
    _fromError = showsError();
}

// An error hides the help, which comes back when the error is cleared.
QString ZuvaFormField::supportText() const {
    return !_options.error.isEmpty() ? _options.error : _options.help;
}

bool ZuvaFormField::showsError() const {
    return !_options.error.isEmpty();
}

QStringList ZuvaFormField::marks() const {
    QStringList shown;
    // Marks are found by object name through the whole subtree, so those of a field nested inside
    // the child are listed too.
    for (auto* mark : findChildren<ZuvaEyebrow*>(QStringLiteral("fieldMark"))) {
        shown << mark->shownText();
    }
    return shown;
}

void ZuvaFormField::setError(const QString& error) {
    if (_options.error == error) return;
    // The old text and tone have to be read before the option changes, as both are derived from
    // it.
    const QString before = supportText();
    const bool wasError = showsError();
    _options.error = error;
    // The tone is compared as well as the text: an error worded exactly like the help still has to
    // fade to the error colour.
    if (before != supportText() || wasError != showsError()) {
        _fromText = before;
        _fromError = wasError;
        changeSupport();
    }
}

void ZuvaFormField::setHelp(const QString& help) {
    if (_options.help == help) return;
    const QString before = supportText();
    const bool wasError = showsError();
    _options.help = help;
    // Under a visible error the support text does not change, so the new help is stored without a
    // fade and appears once the error goes.
    if (before != supportText() || wasError != showsError()) {
        _fromText = before;
        _fromError = wasError;
        changeSupport();
    }
}

// Expects _fromText and _fromError to be set already. A change in mid-fade starts over: the line
// that was fading in becomes the old one, at full opacity.
void ZuvaFormField::changeSupport() {
    _fade->stop();
    _progress = 0;
    _fade->start();
    _line->updateGeometry();
    _line->update();
}

ZuvaFormStepIndicator::ZuvaFormStepIndicator(QStringList labels, int current,
                                             std::function<void(int)> onStepTap, QWidget* parent)
    : QWidget(parent),
      _labels(std::move(labels)),
      _current(current),
      _onStepTap(std::move(onStepTap)),
      _progress(new ZuvaTween(this, std::chrono::milliseconds(180), current)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The two move apart for a moment: labels, checks, connectors and taps follow _current at once,
// while the circles' fill follows the tween.
void ZuvaFormStepIndicator::setCurrent(int current) {
    _current = current;
    _progress->animateTo(current);
}

QSize ZuvaFormStepIndicator::sizeHint() const {
    // One capital letter stands for the labels' height, as each is painted in a single line.
    const qreal label = measureText(QStringLiteral("A"), ZuvaEyebrow::style(this)).height();
    // Asks for 60 px a step: three steps give 16 + 16 + 180 = 212.
    return {
        indicatorPadding.left() + indicatorPadding.right() + int(_labels.size()) * 60,
        indicatorPadding.top() + int(dot) + dotToLabel + qCeil(label) + indicatorPadding.bottom()};
}

QSize ZuvaFormStepIndicator::minimumSizeHint() const {
    return {0, sizeHint().height()};
}

// Splits the width inside the padding into equal cells with connectors between. A connector takes
// 12 + 2 × 4 = 20, so at a width of 332 three steps get (300 − 40) / 3 = 86 px each, starting at
// 16, 122 and 228. The 2 px lost in the division stay free at the right.
QRect ZuvaFormStepIndicator::cellRect(int step) const {
    const QRect area = rect().marginsRemoved(indicatorPadding);
    // Counts at least one step, so an empty list does not divide by zero.
    const int count = std::max<int>(1, _labels.size());
    const int connector = connectorMin + 2 * connectorMargin;
    const int cell = (area.width() - connector * (count - 1)) / count;
    return {area.left() + step * (cell + connector), area.top(), cell, area.height()};
}

bool ZuvaFormStepIndicator::event(QEvent* event) {
    if (event->type() == themeChangeEvent()) updateGeometry();
    return QWidget::event(event);
}

void ZuvaFormStepIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto& tokens = zuva(this);
    // How far the fill has moved towards the current step, for the 180 ms change.
    const double reached = _progress->value();
    for (int i = 0; i < _labels.size(); ++i) {
        const QRect cell = cellRect(i);
        const QRectF circle(cell.center().x() - dot / 2, cell.top(), dot, dot);
        // Moving from step 1 to step 2, a value of 1.5 leaves circle 1 filled with its check at
        // 0.5, and circle 2 filled to 0.5 without one. Going back, the check goes at once and the
        // fill drains.
        const double filled = std::clamp(reached - i + 1, 0.0, 1.0);
        const double done = std::clamp(reached - i, 0.0, 1.0);
        if (i == _current) paintZuvaShadows(painter, circle, dot / 2, tokens.glowActive);
        painter.setPen(QPen(Argb::lerp(tokens.lineStrong, tokens.voltage, filled).color(), 1));
        painter.setBrush(Argb::lerp(tokens.paper2, tokens.voltage, filled).color());
        // Moved in by half the 1-px pen, so the outline stays inside the circle's box.
        painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
        if (i < _current) {
            painter.setOpacity(done);
            paintZuvaIcon(painter, circle, ZuvaIcons::check, checkSize, tokens.voltageInk.color());
            // Without this reset the label below would fade along with the check.
            painter.setOpacity(1);
        }
        const ZuvaColor color = i < _current    ? &ZuvaTokens::inkMute
                                : i == _current ? &ZuvaTokens::voltageDeep
                                                : &ZuvaTokens::inkSoft;
        const QRectF label(cell.left(), circle.bottom() + dotToLabel, cell.width(),
                           cell.bottom() - circle.bottom() - dotToLabel);
        ZuvaTextStyle labelStyle = ZuvaEyebrow::style(this, color);
        // The current step's label is the accent as text on the page.
        if (i == _current) labelStyle.color = zuva_contrast::accentText(tokens, tokens.paper);
        ZuvaEyebrow::paint(painter, label, ZuvaEyebrow::shown(_labels[i]), labelStyle,
                           Qt::AlignHCenter | Qt::AlignTop);
        if (i + 1 < _labels.size()) {
            const qreal y = height() - indicatorPadding.bottom() - 22 + 0.5;
            // QRect::right() is the last pixel inside, hence the + 1. For a cell from 16 with a
            // width of 86 that is 101 + 1 + 4 = 106; the line ends at 118, and 4 px later the next
            // cell starts at 122.
            const qreal from = cell.right() + 1 + connectorMargin;
            painter.setPen(QPen((i < _current ? tokens.voltage : tokens.line).color(), 1));
            painter.drawLine(QPointF(from, y), QPointF(from + connectorMin, y));
        }
    }
}

void ZuvaFormStepIndicator::mouseReleaseEvent(QMouseEvent* event) {
    // Only steps before the current one react: at step 2 these are 0 and 1. The second bound
    // covers a current step beyond the labels.
    for (int i = 0; i < _current && i < _labels.size(); ++i) {
        if (cellRect(i).contains(event->position().toPoint())) {
            if (_onStepTap) _onStepTap(i);
            return;
        }
    }
}

ZuvaFormStepBar::ZuvaFormStepBar(ZuvaFormStepBarState state, std::function<void()> onBack,
                                 std::function<void()> onContinue, ZuvaButtonSize size,
                                 QWidget* parent)
    : QWidget(parent), _onBack(std::move(onBack)), _onContinue(std::move(onContinue)) {
    auto* row = new QHBoxLayout(this);
    // Room for the buttons' shadow above and their sink below.
    row->setContentsMargins(0, 3, 0, 2);
    // Both buttons are made without an action; setState() gives them theirs, so it runs only after
    // all three views exist.
    _back = new ZuvaButton(tr("Back"), {}, ZuvaButtonVariant::ghost, size);
    _back->setObjectName(QStringLiteral("stepBack"));
    _back->setLeadingIcon(ZuvaIcons::back);
    _continue = new ZuvaButton(QString(), {}, ZuvaButtonVariant::primary, size);
    _continue->setObjectName(QStringLiteral("stepContinue"));
    _reason = new ZuvaText(QString(), &ZuvaTextStyles::caption, &ZuvaTokens::inkMute);
    _reason->setObjectName(QStringLiteral("stepBlockedReason"));
    _reason->setMaxLines(2);
    _reason->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The reason's own width is ignored and it takes what the buttons leave, so a long text wraps
    // instead of pushing them out.
    _reason->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(_back);
    row->addSpacing(12);
    row->addWidget(_reason, 1);
    row->addSpacing(12);
    row->addWidget(_continue);
    setState(std::move(state));
    // A new bar shows its state at once; only later changes fade.
    _back->disabledTween().finish();
    _continue->disabledTween().finish();
}

void ZuvaFormStepBar::setState(ZuvaFormStepBarState state) {
    _state = std::move(state);
    // Steps count from 0: with a count of 3, step 2 is the last.
    const bool last = _state.count == _state.current + 1;
    _back->setVisible(_state.current > 0);
    // While busy both buttons lose their callback, so a second tap cannot start the action again;
    // the stored ones return with the next state that is not busy.
    _back->setOnPressed(_state.busy ? std::function<void()>() : _onBack);
    // Busy comes first, so the last step shows the dots too, not its final label.
    _continue->setLabel(_state.busy ? QStringLiteral("…")
                        : last      ? _state.finalLabel
                                    : tr("Continue"));
    _continue->setTrailingIcon(last ? ZuvaIcon{} : ZuvaIcons::forward);
    _continue->setOnPressed(_state.canContinue && !_state.busy ? _onContinue
                                                               : std::function<void()>());
    // Always in the row, where it holds the buttons apart; empty unless blocked.
    const bool blocked = !_state.canContinue && !_state.busy;
    _reason->setText(blocked ? _state.blockedReason : QString());
}

}  // namespace vornex
