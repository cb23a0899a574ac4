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

// A centred, wrapping text whose words and style are read when needed, so
// that they follow the language and the theme.
class CentredText final : public QWidget {
public:
    CentredText(std::function<QString()> text, std::function<ZuvaTextStyle(const QWidget*)> style)
        : _text(std::move(text)), _style(std::move(style)) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        return int(std::ceil(measureText(_text(), _style(this), width).height()));
    }
    QSize sizeHint() const override {
        const QSizeF natural = measureText(_text(), _style(this));
        return {int(std::ceil(natural.width())), int(std::ceil(natural.height()))};
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() == themeChangeEvent() || event->type() == QEvent::LanguageChange)
            updateGeometry();
        return QWidget::event(event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        drawText(p, rect(), _text(), _style(this), Qt::AlignHCenter | Qt::AlignTop);
    }

private:
    std::function<QString()> _text;
    std::function<ZuvaTextStyle(const QWidget*)> _style;
};

}  // namespace

ZuvaErrorState::ZuvaErrorState(bool offline, std::optional<QString> message,
                               std::function<void()> onRetry, bool compact, QWidget* parent)
    : QWidget(parent),
      _offline(offline),
      _message(std::move(message)),
      _compact(compact),
      _icon(new ZuvaIconView(offline ? ZuvaIcons::offline : ZuvaIcons::failure, iconSize,
                             offline ? &ZuvaTokens::inkMute : &ZuvaTokens::magma)),
      _title(new CentredText(
          [this] { return title(); },
          [](const QWidget* w) { return zuvaText(w).label.withColor(zuva(w).ink); })),
      _body(new CentredText(
          [this] { return this->message(); },
          [](const QWidget* w) { return zuvaText(w).caption.withColor(zuva(w).inkMute); })),
      _retry(new ZuvaButton(QString(), std::move(onRetry), ZuvaButtonVariant::secondary,
                            ZuvaButtonSize::md)) {
    _retry->setLeadingIcon(ZuvaIcons::retry);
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
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

QString ZuvaErrorState::title() const {
    const AppLocalizations l10n = AppLocalizations::of(this);
    return _offline ? l10n.commonOfflineTitle() : l10n.commonErrorTitle();
}

QString ZuvaErrorState::message() const {
    if (_message) return *_message;
    const AppLocalizations l10n = AppLocalizations::of(this);
    return _offline ? l10n.commonOfflineMessage() : l10n.commonErrorMessage();
}

void ZuvaErrorState::retext() {
    _retry->setLabel(AppLocalizations::of(this).commonRetry());
    _title->updateGeometry();
    _body->updateGeometry();
}

bool ZuvaErrorState::event(QEvent* event) {
    // The catalogue is found through the parents, so the texts are read once
    // the view is placed.
    if (event->type() == QEvent::Polish || event->type() == QEvent::LanguageChange) retext();
    return QWidget::event(event);
}

QString ZuvaErrorState::textOf(const std::exception& error) {
    if (dynamic_cast<const platform::HttpFailure*>(&error))
        return QStringLiteral("Network error: ") + QString::fromUtf8(error.what());
    return QString::fromUtf8(error.what());
}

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
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return looksOffline(e);
    } catch (...) {
        return false;
    }
}

}  // namespace vornex
