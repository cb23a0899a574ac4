/*
 * Builds a centred column of icon, title, message and retry button, and decides from an error's
 * text whether it counts as offline. Title and message are pulled through text sources that call
 * back into title() and message(), while the button's label is pushed by retext() from event().
 * The looksOffline overloads narrow down to one text search: an exception pointer is rethrown to
 * reach the exception, which textOf() turns into the text.
 */
#include "core/widgets/zuva/zuva_error_state.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <array>

#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_text.h"
#include "l10n/app_localizations.h"
#include "platform/http/http_client.h"

namespace vornex {

namespace {

constexpr qreal iconSize = 40;
constexpr int iconGap = 14;
constexpr int titleGap = 6;
constexpr int buttonGap = 20;
constexpr int sidePadding = 24;
constexpr int padding = 72;
constexpr int compactPadding = 40;

// Tested in this order.
constexpr std::array<QLatin1String, 7> offlineWords{
    QLatin1String("socket"),      QLatin1String("network"),
    QLatin1String("connection"),  QLatin1String("failed host lookup"),
    QLatin1String("unreachable"), QLatin1String("timed out"),
    QLatin1String("timeout")};

}  // namespace

ZuvaErrorState::ZuvaErrorState(bool offline, std::optional<QString> message,
                               std::function<void()> onRetry, bool compact, QWidget* parent)
    : QWidget(parent),
      _offline(offline),
      _message(std::move(message)),
      _compact(compact),
      _icon(new ZuvaIconView(offline ? ZuvaIcons::offline : ZuvaIcons::failure, iconSize,
                             offline ? &ZuvaTokens::inkMute : &ZuvaTokens::magma)),
      _title(new ZuvaText({}, &ZuvaTextStyles::label, &ZuvaTokens::ink)),
      _body(new ZuvaText({}, &ZuvaTextStyles::caption, &ZuvaTokens::inkMute)),
      _retry(new ZuvaButton(QString(), std::move(onRetry), ZuvaButtonVariant::secondary,
                            ZuvaButtonSize::md)) {
    _retry->setLeadingIcon(ZuvaIcons::retry);
    // The words follow the language; the sizes keep to the texts' own.
    for (ZuvaText* text : {_title, _body}) {
        text->setAlignment(Qt::AlignHCenter);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // setSizePolicy replaces the whole policy, so height-for-width is switched on here again;
        // it lets a wrapped text take the height its width needs.
        policy.setHeightForWidth(true);
        text->setSizePolicy(policy);
    }
    _title->setTextSource([this] { return title(); });
    // Inside the constructor the plain name is the parameter, already moved from; `this->` reaches
    // the method.
    _body->setTextSource([this] { return this->message(); });
    const int vertical = compact ? compactPadding : padding;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(sidePadding, vertical, sidePadding, vertical);
    column->setSpacing(0);
    column->addWidget(_icon, 0, Qt::AlignHCenter);
    column->addSpacing(iconGap);
    column->addWidget(_title);
    column->addSpacing(titleGap);
    column->addWidget(_body);
    column->addSpacing(buttonGap);
    column->addWidget(_retry, 0, Qt::AlignHCenter);
    // The size hint is the upper limit of the height, so spare room in a parent layout does not
    // stretch the column.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

QString ZuvaErrorState::title() const {
    const std::optional<AppLocalizations> l10n = AppLocalizations::find(this);
    if (!l10n) return {};
    return _offline ? l10n->commonOfflineTitle() : l10n->commonErrorTitle();
}

QString ZuvaErrorState::message() const {
    // An override wins even when it is an empty string; only a missing one falls back to the
    // catalogue.
    if (_message) return *_message;
    const std::optional<AppLocalizations> l10n = AppLocalizations::find(this);
    if (!l10n) return {};
    return _offline ? l10n->commonOfflineMessage() : l10n->commonErrorMessage();
}

// Without a catalogue the label stays as it was, at first empty, until a later event finds one.
void ZuvaErrorState::retext() {
    if (const std::optional<AppLocalizations> l10n = AppLocalizations::find(this))
        _retry->setLabel(l10n->commonRetry());
}

bool ZuvaErrorState::event(QEvent* event) {
    // The catalogue is found through the parents, so the texts are read once
    // the view is placed: it may be built, polished or shown before that.
    const QEvent::Type type = event->type();
    // Runs before the base class handles the event, so the label is already current when the
    // widget is polished or shown.
    if (type == QEvent::Polish || type == QEvent::LanguageChange || type == QEvent::Show) retext();
    return QWidget::event(event);
}

QString ZuvaErrorState::textOf(const std::exception& error) {
    if (dynamic_cast<const platform::HttpFailure*>(&error))
        return QStringLiteral("Network error: ") + QString::fromUtf8(error.what());
    return QString::fromUtf8(error.what());
}

// A plain substring search: "Connection refused" becomes "connection refused" and matches
// "connection". The listed words must stay in lower case, or they could never match.
bool ZuvaErrorState::looksOffline(const QString& text) {
    const QString lower = text.toLower();
    for (QLatin1String word : offlineWords)
        if (lower.contains(word)) return true;
    return false;
}

bool ZuvaErrorState::looksOffline(const std::exception& error) {
    return looksOffline(textOf(error));
}

bool ZuvaErrorState::looksOffline(const std::exception_ptr& error) {
    // Rethrowing a null pointer is undefined, so it has to be ruled out first.
    if (!error) return false;
    try {
        // Rethrowing is the way to look inside an exception_ptr. Catching by reference keeps the
        // real type, which the dynamic_cast in textOf() depends on.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return looksOffline(e);
    } catch (...) {
        // Something thrown that is not a std::exception has no text to test, so it does not count
        // as offline.
        return false;
    }
}

}  // namespace vornex
