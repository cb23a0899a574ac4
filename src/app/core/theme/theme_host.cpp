/*
 * Keeps the app's theme as a shared immutable value and replaces the pointer on each change. A
 * final theme goes through finish, which updates Qt's defaults, sends the change event, repaints
 * and signals; a blended frame goes through publish, which only repaints and signals. Scopes hold
 * a theme of their own but bump the same generation counter. Lookups climb from a widget to its
 * nearest scope and fall back on the host.
 */
#include "core/theme/theme_host.h"

#include <QApplication>
#include <QPointer>
#include <QVariantAnimation>

#include "core/theme/app_theme.h"

namespace vornex {

QEvent::Type themeChangeEvent() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

namespace {

// Bumped before events and repaints go out, so a handler that compares its key already finds the
// old layout stale.
quint64 generation = 0;

// Sends the theme-change event to those of `widgets` that `affected` accepts.
template <typename Affected>
void tellWidgets(const QList<QWidget*>& widgets, Affected affected) {
    // The whole list is filtered before the first event goes out, since a handler may delete other
    // widgets in it. Their QPointers then turn null and are skipped.
    QList<QPointer<QWidget>> told;
    for (QWidget* widget : widgets)
        if (affected(widget)) told << widget;
    QEvent event(themeChangeEvent());
    for (const QPointer<QWidget>& widget : told)
        if (widget) QCoreApplication::sendEvent(widget, &event);
}

void repaintWindows() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) window->update();
}

}  // namespace

quint64 themeGeneration() {
    return generation;
}

ThemeHost::ThemeHost()
    : _theme(std::make_shared<const AppTheme>(AppTheme::darkTheme())),
      _animation(new QVariantAnimation(this)) {
    _animation->setStartValue(0.0);
    _animation->setEndValue(1.0);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // Drops a value that comes outside a run or without both ends set, so a stray frame cannot
        // replace a final theme.
        if (_animation->state() != QAbstractAnimation::Running || !_from || !_target) return;
        publish(std::make_shared<const AppTheme>(_from->lerp(*_target, value.toDouble())));
    });
    connect(_animation, &QVariantAnimation::finished, this, [this] {
        // finish takes its pointer by value, so the theme outlives the reset of _target there.
        if (_target) finish(_target);
    });
}

ThemeHost::~ThemeHost() = default;

ThemeHost& ThemeHost::instance() {
    // Never destroyed: widgets may ask for colours until the very end.
    static ThemeHost* host = new ThemeHost;
    return *host;
}

const AppTheme& ThemeHost::theme() const {
    return *_theme;
}

bool ThemeHost::isAnimating() const {
    return _animation->state() == QAbstractAnimation::Running;
}

void ThemeHost::setTheme(const AppTheme& theme) {
    // Stopping a blend midway emits no finished signal, so the abandoned target is not installed.
    _animation->stop();
    finish(std::make_shared<const AppTheme>(theme));
}

void ThemeHost::animateTo(const AppTheme& theme, std::chrono::milliseconds duration) {
    if (duration.count() <= 0) return setTheme(theme);
    _animation->stop();
    // Starts from what is shown now. If a 200 ms blend is redirected at 100 ms, the new one begins
    // at that half-blended theme and nothing jumps.
    _from = _theme;
    _target = std::make_shared<const AppTheme>(theme);
    _animation->setDuration(int(duration.count()));
    _animation->start();
}

void ThemeHost::refreshFonts() {
    ++generation;
    tellWidgets(QApplication::allWidgets(), [](QWidget*) { return true; });
    repaintWindows();
}

void ThemeHost::applyToApplication() {
    // Palette and fonts belong to QApplication; under any other application object, or none, this
    // does nothing.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    const AppTheme& theme = *_theme;
    QApplication::setPalette(theme.palette());
    QApplication::setFont(theme.text.body.font());
    QApplication::setFont(theme.tooltipTheme.textStyle.font(), "QTipLabel");
}

void ThemeHost::publish(std::shared_ptr<const AppTheme> theme) {
    _theme = std::move(theme);
    ++generation;
    repaintWindows();
    emit themeUpdated();
}

void ThemeHost::finish(std::shared_ptr<const AppTheme> theme) {
    _from.reset();
    _target.reset();
    _theme = std::move(theme);
    ++generation;
    // Comes before the event, so widgets that re-read the application's font or palette in their
    // handler get the new ones.
    applyToApplication();
    // Widgets under a scope keep their scope's theme.
    tellWidgets(QApplication::allWidgets(), [](QWidget* w) { return !ThemeScope::of(w); });
    repaintWindows();
    emit themeUpdated();
    emit themeChanged();
}

ThemeScope::ThemeScope(const AppTheme& theme, QWidget* parent)
    : QWidget(parent), _theme(std::make_shared<const AppTheme>(theme)) {
    ++generation;
    setPalette(theme.palette());
}

ThemeScope::~ThemeScope() = default;

void ThemeScope::setTheme(const AppTheme& theme) {
    _theme = std::make_shared<const AppTheme>(theme);
    ++generation;
    setPalette(theme.palette());
    QList<QWidget*> subtree = findChildren<QWidget*>();
    subtree.prepend(this);
    // Widgets under a nested scope are left out, as their theme did not change.
    tellWidgets(subtree, [this](QWidget* w) { return ThemeScope::of(w) == this; });
    update();
}

const ThemeScope* ThemeScope::of(const QWidget* widget) {
    // Starts at the widget itself and passes through windows, so a dialog parented inside a scope
    // takes that scope's theme. Null finds no scope.
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (const auto* scope = qobject_cast<const ThemeScope*>(w)) return scope;
    return nullptr;
}

const AppTheme& appTheme(const QWidget* widget) {
    if (const ThemeScope* scope = ThemeScope::of(widget)) return scope->theme();
    return ThemeHost::instance().theme();
}

const ZuvaTokens& zuva(const QWidget* widget) {
    return appTheme(widget).tokens;
}

const ZuvaTextStyles& zuvaText(const QWidget* widget) {
    return appTheme(widget).text;
}

const ChatColors& chatColors(const QWidget* widget) {
    return appTheme(widget).chat;
}

}  // namespace vornex
