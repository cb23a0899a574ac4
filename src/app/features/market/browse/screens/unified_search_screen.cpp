#include "features/market/browse/screens/unified_search_screen.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtDebug>
#include <cmath>

#include "core/theme/app_theme.h"
#include "core/theme/text_ink.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/widgets/zuva/zuva_app_bar.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/auth/providers/auth_provider.h"
#include "features/market/browse/providers/unified_search.h"
#include "features/market/browse/widgets/market_list_skeleton.h"
#include "features/market/browse/widgets/search_discovery_panel.h"
#include "features/market/widgets/card_row_list.h"
#include "features/market/widgets/search_style.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace st = search_style;

namespace {

const QString listingsKey = QStringLiteral("#listings:");
const QString auctionsKey = QStringLiteral("#auctions:");
const QString auctionsGapKey = QStringLiteral("#auctions_gap");

// The bar's borderless field, in the theme's body text over the bar's fill.
class SearchBarField : public QLineEdit {
public:
    SearchBarField() {
        setObjectName(QStringLiteral("search_field"));
        setFrame(false);
        setAttribute(Qt::WA_MacShowFocusRect, false);
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() == themeChangeEvent() || event->type() == QEvent::Polish) restyle();
        return QLineEdit::event(event);
    }

private:
    void restyle() {
        const AppTheme& theme = appTheme(this);
        setFont(theme.text.body.font());
        QPalette palette = theme.palette();
        for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Window})
            palette.setColor(role, Qt::transparent);
        setPalette(palette);
    }
};

// A results section's title, in the small title style at weight 600, and
// its count in a small pill of the primary container colour.
class SectionHeader : public QWidget {
public:
    SectionHeader(QString title, int count) : _title(std::move(title)), _count(count) {
        setObjectName(QStringLiteral("section_header"));
        setAccessibleName(_title);
    }

    QString title() const { return _title; }
    int count() const { return _count; }

    QSize sizeHint() const override {
        const QSizeF text = measureText(_title, titleStyle(), -1, 1);
        const int height = int(std::ceil(std::max(text.height(), st::countPillHeight)));
        const QMargins m = st::sectionHeaderMargins;
        return {m.left() + m.right() + int(text.width()), m.top() + m.bottom() + height};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).marginsRemoved(st::sectionHeaderMargins.toMarginsF());
        const ZuvaTextStyle style = titleStyle();
        const QSizeF text = measureText(_title, style, box.width(), 1);
        drawText(painter, QRectF(box.topLeft(), QSizeF(text.width(), box.height())), _title, style,
                 Qt::AlignLeft | Qt::AlignVCenter, 1);
        const ColorScheme& scheme = appTheme(this).colorScheme;
        const ZuvaTextStyle countStyle =
            zuvaText(this)
                .caption.withWeight(st::countWeight)
                .withColor(zuva_contrast::textInk(
                    scheme.onPrimaryContainer,
                    zuva_contrast::over(scheme.primaryContainer,
                                        zuva_contrast::hardestGround(appTheme(this).tokens))));
        const QString count = QString::number(_count);
        const double pillWidth =
            std::max(st::countPillHeight,
                     measureText(count, countStyle, -1, 1).width() + 2 * st::countPillPadding);
        const QRectF pill(box.left() + text.width() + st::sectionHeaderGap,
                          box.center().y() - st::countPillHeight / 2, pillWidth,
                          st::countPillHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(scheme.primaryContainer.color());
        painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        drawText(painter, pill, count, countStyle, Qt::AlignCenter, 1);
    }

private:
    ZuvaTextStyle titleStyle() const {
        const AppTheme& theme = appTheme(this);
        const ZuvaTextStyle base = theme.textTheme.titleSmall.value_or(theme.text.title);
        return base.withWeight(st::titleWeight);
    }

    QString _title;
    int _count;
};

// Nothing found: the crossed-out magnifier and "No results found", centred.
QWidget* noResultsView() {
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("no_results"));
    auto* column = new QVBoxLayout(view);
    column->addStretch(1);
    column->addWidget(
        new ZuvaIconView(ZuvaIcons::noResults, st::noResultsIconSize, &ZuvaTokens::inkMute), 0,
        Qt::AlignHCenter);
    column->addSpacing(st::noResultsGap);
    auto* text = new ZuvaText(QStringLiteral("No results found"), &ZuvaTextStyles::title,
                              &ZuvaTokens::inkMute);
    text->setObjectName(QStringLiteral("no_results_text"));
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    column->addStretch(1);
    return view;
}

}  // namespace

UnifiedSearchScreen::UnifiedSearchScreen(ProviderContainer& container, MarketTab tab,
                                         QWidget* parent)
    : ZuvaPageFrame(QString(), new QStackedWidget, parent),
      _container(container),
      _tab(tab),
      _scope(searchHistoryScopeOf(tab)),
      _field(new SearchBarField),
      _clear(new ZuvaAppBarIcon(ZuvaIcons::close, {}, st::clearButtonBox, st::clearIconSize)),
      _stack(static_cast<QStackedWidget*>(body())),
      _skeleton(new MarketListSkeleton),
      _errorPlace(new QWidget),
      _results(new CardRowList(container,
                               [this](const QString& key) -> QWidget* {
                                   const auto counted = [&](const QString& prefix,
                                                            const char* title) {
                                       return new SectionHeader(QString::fromLatin1(title),
                                                                key.mid(prefix.size()).toInt());
                                   };
                                   if (key.startsWith(listingsKey))
                                       return counted(listingsKey, "Listings");
                                   if (key.startsWith(auctionsKey))
                                       return counted(auctionsKey, "Auctions");
                                   return new QWidget;
                               })),
      _noResults(noResultsView()),
      _panel(new SearchDiscoveryPanel(container, _scope,
                                      [this](const QString& term) { searchTerm(term); })) {
    setObjectName(QStringLiteral("UnifiedSearchScreen"));
    setProperty("tab", QVariant::fromValue(tab));
    _field->setPlaceholderText(searchHintFor(tab));
    setTitleWidget(_field);
    _clear->setObjectName(QStringLiteral("search_clear"));
    _clear->setOnTap([this] { clear(); });
    _clear->hide();
    addAction(_clear);
    connect(_field, &QLineEdit::textEdited, this,
            [this](const QString& text) { _onSearchChanged(text); });
    connect(_field, &QLineEdit::textChanged, this,
            [this](const QString& text) { _clear->setVisible(!text.isEmpty()); });

    _errorPlace->setObjectName(QStringLiteral("search_error"));
    auto* errorColumn = new QVBoxLayout(_errorPlace);
    errorColumn->setContentsMargins(0, 0, 0, 0);
    _results->setObjectName(QStringLiteral("search_results"));
    for (QWidget* page : {static_cast<QWidget*>(_panel), static_cast<QWidget*>(_skeleton),
                          _errorPlace, static_cast<QWidget*>(_results), _noResults})
        _stack->addWidget(page);
    _show();
}

UnifiedSearchScreen::~UnifiedSearchScreen() = default;

QWidget* UnifiedSearchScreen::currentBody() const {
    return _stack->currentWidget() == _errorPlace ? _error : _stack->currentWidget();
}

void UnifiedSearchScreen::_onSearchChanged(const QString& text) {
    _pause = _container.clock().schedule(st::searchPause, [this, text] {
        _pause = {};
        // A short text leaves the screen as it is, earlier results included.
        if (text.size() < 2) return;
        FutureExtensions::logIgnored(_performSearch(text), QStringLiteral("Unified search"),
                                     LoggerService());
    });
}

void UnifiedSearchScreen::searchTerm(const QString& term) {
    _pause = {};
    _field->setText(term);
    FutureExtensions::logIgnored(_performSearch(term), QStringLiteral("Unified search"),
                                 LoggerService());
}

void UnifiedSearchScreen::clear() {
    _pause = {};
    _field->clear();
    // A search in flight no longer shows anything when it ends.
    ++_run;
    _state = State{};
    _show();
}

void UnifiedSearchScreen::_retry() {
    FutureExtensions::logIgnored(_performSearch(_field->text()), QStringLiteral("Unified search"),
                                 LoggerService());
}

QCoro::Task<> UnifiedSearchScreen::_performSearch(QString text) {
    const AuthState auth = _container.read(authProvider);
    if (!auth.user) co_return;
    const quint64 run = ++_run;
    _state.loading = true;
    _state.searched = true;
    _state.error.reset();
    _show();

    QPointer<UnifiedSearchScreen> self(this);
    ProviderContainer& container = _container;
    const SearchHistoryScope scope = _scope;
    const MarketSearch search = container.read(marketSearchProvider);
    std::optional<UnifiedSearchResult> result;
    std::optional<QString> thrown;
    try {
        result = co_await search(container, scope, text, auth.user->id);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("UnifiedSearch: search failed: ") +
                                  QString::fromUtf8(e.what());
        thrown = ZuvaErrorState::textOf(e);
    }
    if (!self) co_return;
    if (result) co_await container.notifier(searchHistoryProvider).addSearch(text, scope);
    // Only the search started last shows what it found.
    if (!self || run != _run) co_return;
    _state.loading = false;
    if (thrown) {
        _state.error = thrown;
    } else if (result->success) {
        _state.listings = result->listings;
        _state.auctions = result->auctions;
    } else {
        _state.error = result->error.value_or(QStringLiteral("Search failed"));
    }
    _show();
}

void UnifiedSearchScreen::_show() {
    if (_state.loading) {
        _stack->setCurrentWidget(_skeleton);
    } else if (_state.error) {
        // Its Retry may be what runs now.
        if (_error) {
            _error->hide();
            _error->deleteLater();
        }
        _error = ZuvaErrorState::from(*_state.error, [this] { _retry(); });
        _error->setObjectName(QStringLiteral("search_error_state"));
        _errorPlace->layout()->addWidget(_error);
        _stack->setCurrentWidget(_errorPlace);
    } else if (_state.searched && (!_state.listings.isEmpty() || !_state.auctions.isEmpty())) {
        _showResults();
        _stack->setCurrentWidget(_results);
    } else if (_state.searched) {
        _stack->setCurrentWidget(_noResults);
    } else {
        _stack->setCurrentWidget(_panel);
    }
}

void UnifiedSearchScreen::_showResults() {
    QList<FeedRow> rows;
    QSet<QString> keys;
    const auto addCard = [&](MarketCardRow card) {
        // A reply that repeats an item shows it once.
        if (keys.contains(card.key)) return;
        keys.insert(card.key);
        rows << FeedRow::ofCard(std::move(card));
    };
    const bool showListings = _scope != SearchHistoryScope::auction && !_state.listings.isEmpty();
    if (showListings) {
        rows << FeedRow::part(listingsKey + QString::number(_state.listings.size()),
                              FeedRowKind::sectionTitle);
        for (const MarketListing& listing : _state.listings)
            addCard(MarketCardRow::listing(MarketListingItem::fromApi(listing)));
    }
    const bool auctionScope =
        _scope == SearchHistoryScope::unified || _scope == SearchHistoryScope::auction;
    if (auctionScope && !_state.auctions.isEmpty()) {
        if (showListings) rows << FeedRow::part(auctionsGapKey, FeedRowKind::space, st::sectionGap);
        rows << FeedRow::part(auctionsKey + QString::number(_state.auctions.size()),
                              FeedRowKind::sectionTitle);
        for (const AuctionPublicView& auction : _state.auctions)
            addCard(MarketCardRow::auction(auction));
    }
    _results->setRows(std::move(rows));
}

void UnifiedSearchScreen::showEvent(QShowEvent* event) {
    ZuvaPageFrame::showEvent(event);
    if (_focused) return;
    _focused = true;
    _field->setFocus(Qt::OtherFocusReason);
}

}  // namespace vornex
