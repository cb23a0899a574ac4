#include "features/market/browse/widgets/feed_states.h"

#include <QVBoxLayout>

#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_panel.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/market/browse/market_feed_style.h"
#include "l10n/app_localizations.h"

namespace vornex {

namespace st = market_feed_style;

FeedEmpty::FeedEmpty(ZuvaIcon icon, Text title, Text hint, QWidget* parent)
    : QWidget(parent),
      _icon(icon),
      _title(new ZuvaText(QString(), &ZuvaTextStyles::title)),
      _hint(new ZuvaText(QString(), &ZuvaTextStyles::body, &ZuvaTokens::inkMute)) {
    setObjectName(QStringLiteral("feed_empty"));
    // No words until the view is placed below the app root.
    _title->setTextSource([this, title] {
        const std::optional<AppLocalizations> l10n = AppLocalizations::find(this);
        return l10n ? title(*l10n) : QString();
    });
    _hint->setTextSource([this, hint] {
        const std::optional<AppLocalizations> l10n = AppLocalizations::find(this);
        return l10n ? hint(*l10n) : QString();
    });
    auto* glyph = new ZuvaIconView(icon, st::emptyIconSize, &ZuvaTokens::inkSoft);
    // The whole square, so that the glyph sits in its middle.
    glyph->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* square = new ZuvaGridBackground(glyph);
    square->setFixedSize(st::emptySquare, st::emptySquare);
    _title->setAlignment(Qt::AlignHCenter);
    _hint->setAlignment(Qt::AlignHCenter);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(st::emptyMargins);
    column->setSpacing(0);
    column->addWidget(square, 0, Qt::AlignHCenter);
    column->addSpacing(st::emptyTitleGap);
    column->addWidget(_title);
    column->addSpacing(st::emptyHintGap);
    column->addWidget(_hint);
}

QString FeedEmpty::title() const {
    return _title->text();
}

QString FeedEmpty::hint() const {
    return _hint->text();
}

FeedError::FeedError(const QString& error, std::function<void()> onRetry, QWidget* parent)
    : QWidget(parent),
      _state(new ZuvaErrorState(ZuvaErrorState::looksOffline(error), {}, std::move(onRetry))) {
    setObjectName(QStringLiteral("feed_error"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_state);
}

FeedLoadingMore::FeedLoadingMore(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("feed_loading_more"));
    setFixedHeight(st::loadingMoreHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new ZuvaLoadingScan(st::loadingMoreHeight));
}

}  // namespace vornex
