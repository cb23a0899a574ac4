#include "features/market/listings/screens/seller_store_screen.h"

#include <QKeyEvent>
#include <QListView>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/navigation/navigator.h"
#include "core/navigation/screen_table.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/widgets/zuva/zuva_app_bar.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/market/listings/providers/seller_profile_provider.h"
#include "features/market/listings/store_style.h"
#include "features/market/listings/widgets/seller_store_header.h"
#include "features/market/market_navigation.h"
#include "features/market/models/market_listing_item.h"
#include "features/market/widgets/card_row_list.h"
#include "features/market/widgets/market_detail_skeleton.h"
#include "features/market/widgets/search_style.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace st = store_style;
namespace sst = search_style;

namespace {

const QString bottomKey = QStringLiteral("#bottom");
constexpr int emptyRowHeight = 160;
constexpr QMargins countMargins{16, 8, 16, 8};

void ignored(QCoro::Task<>&& task, const char* what) {
    FutureExtensions::logIgnored(std::move(task), QString::fromLatin1(what), LoggerService());
}

QString countText(qsizetype count) {
    return QStringLiteral("Listings (") + QString::number(count) + u')';
}

}  // namespace

SellerStoreScreen::SellerStoreScreen(ProviderContainer& container, QString slug, QWidget* parent)
    : ZuvaPageFrame(u'@' + slug, new QStackedWidget, parent),
      _container(container),
      _slug(std::move(slug)),
      _stack(static_cast<QStackedWidget*>(body())),
      _skeleton(new MarketDetailSkeleton),
      _errorPlace(new QWidget),
      _list(new CardRowList(container, [this](const QString& key) { return makeRow(key); })),
      _refresh(new ZuvaAppBarIcon(ZuvaIcons::refresh, {}, sst::refreshBox, sst::refreshIconSize,
                                  ZuvaIconTone::mute, QStringLiteral("Refresh"))),
      _shown(std::make_unique<SellerProfileState>()) {
    setObjectName(QStringLiteral("SellerStoreScreen"));
    setProperty("slug", _slug);
    _errorPlace->setObjectName(QStringLiteral("seller_store_error"));
    auto* errorColumn = new QVBoxLayout(_errorPlace);
    errorColumn->setContentsMargins(0, 0, 0, 0);
    _list->setObjectName(QStringLiteral("seller_store_list"));
    _list->setOnNearEnd(st::loadMoreDistance, [this] {
        ignored(_container.notifier(sellerProfileProvider(_slug)).loadMore(),
                "Seller store next page");
    });
    _refresh->setObjectName(QStringLiteral("seller_store_refresh"));
    _refresh->setOnTap([this] { ignored(refresh(), "Seller store refresh"); });
    addAction(_refresh);
    setFocusPolicy(Qt::StrongFocus);
    for (QWidget* page :
         {static_cast<QWidget*>(_skeleton), _errorPlace, static_cast<QWidget*>(_list)})
        _stack->addWidget(page);

    _watch = container.watch(sellerProfileProvider(_slug),
                             [this](const SellerProfileState& state) { apply(state); });
    apply(container.read(sellerProfileProvider(_slug)));
    // Once the screen and its first build are done; the placeholder until then.
    QMetaObject::invokeMethod(
        this,
        [this] {
            _started = true;
            ignored(refresh(), "Seller store load");
        },
        Qt::QueuedConnection);
}

SellerStoreScreen::~SellerStoreScreen() {
    // The list and its row widgets go before the watch that feeds them.
    _watch = {};
}

QWidget* SellerStoreScreen::currentBody() const {
    return _stack->currentWidget() == _errorPlace ? _error : _stack->currentWidget();
}

SellerStoreHeader* SellerStoreScreen::header() const {
    return _header;
}

QCoro::Task<> SellerStoreScreen::refresh() {
    return _container.notifier(sellerProfileProvider(_slug)).load();
}

QWidget* SellerStoreScreen::makeRow(const QString& key) {
    const SellerProfileState& state = *_shown;
    if (key == QLatin1String(headerKey)) {
        auto* header = new SellerStoreHeader(_slug, {.openLevels = [this] { openLevels(); },
                                                     .openReviews = [this] { openReviews(); }});
        header->apply(state);
        _header = header;
        return header;
    }
    if (key == QLatin1String(countKey)) {
        auto* row = new QWidget;
        auto* layout = new QVBoxLayout(row);
        layout->setContentsMargins(countMargins);
        _count = new ZuvaText(countText(state.listings.size()), &ZuvaTextStyles::title);
        _count->setObjectName(QStringLiteral("seller_store_count"));
        layout->addWidget(_count);
        return row;
    }
    if (key == QLatin1String(emptyKey)) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("seller_store_empty"));
        row->setFixedHeight(emptyRowHeight);
        auto* layout = new QVBoxLayout(row);
        auto* text = new ZuvaText(QStringLiteral("No listings yet"), &ZuvaTextStyles::body,
                                  &ZuvaTokens::inkMute);
        text->setObjectName(QStringLiteral("seller_store_empty_text"));
        layout->addWidget(text, 0, Qt::AlignCenter);
        return row;
    }
    if (key == QLatin1String(loadingMoreKey)) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("seller_store_loading_more"));
        row->setFixedHeight(st::loadingMoreRow);
        auto* layout = new QVBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new ZuvaDroneLoader(st::loadingMoreLoader), 0, Qt::AlignCenter);
        return row;
    }
    return new QWidget;
}

void SellerStoreScreen::apply(const SellerProfileState& state) {
    _list->followPages(state.isLoadingMore, state.listings.size());
    if (!_placed) return;
    // Row widgets made while this applies show this state.
    *_shown = state;
    setTitle(u'@' + state.callSign.value_or(_slug));
    // Before the first load a fresh store has nothing to show but the placeholder.
    if (state.isLoading || (!_started && state == SellerProfileState())) {
        _stack->setCurrentWidget(_skeleton);
        return;
    }
    if (state.error) {
        if (!_error || _errorShown != *state.error) {
            // Its Retry may be what runs now.
            if (_error) {
                _error->hide();
                _error->deleteLater();
            }
            _error = ZuvaErrorState::from(*state.error,
                                          [this] { ignored(refresh(), "Seller store retry"); });
            _error->setObjectName(QStringLiteral("seller_store_error_state"));
            _errorPlace->layout()->addWidget(_error);
            _errorShown = *state.error;
        }
        _stack->setCurrentWidget(_errorPlace);
        return;
    }
    QList<FeedRow> rows;
    rows << FeedRow::part(QString::fromLatin1(headerKey), FeedRowKind::sectionTitle)
         << FeedRow::part(QString::fromLatin1(countKey), FeedRowKind::sectionTitle);
    if (state.listings.isEmpty()) {
        rows << FeedRow::part(QString::fromLatin1(emptyKey), FeedRowKind::empty);
    } else {
        QSet<QString> keys;
        for (const MarketListing& listing : state.listings) {
            MarketCardRow card = MarketCardRow::listing(MarketListingItem::fromApi(listing), true);
            // A listing on two pages shows once.
            if (keys.contains(card.key)) continue;
            keys.insert(card.key);
            rows << FeedRow::ofCard(std::move(card));
        }
        if (state.isLoadingMore)
            rows << FeedRow::part(QString::fromLatin1(loadingMoreKey), FeedRowKind::loadingMore);
    }
    rows << FeedRow::part(bottomKey, FeedRowKind::space, sst::listBottomSpace);
    _list->setRows(std::move(rows));
    _stack->setCurrentWidget(_list);
    if (_header) _header->apply(state);
    if (_count) _count->setText(countText(state.listings.size()));
}

void SellerStoreScreen::openLevels() {
    Navigator* navigator = Navigator::of(this);
    if (!navigator) return;
    const SellerProfileState state = _container.read(sellerProfileProvider(_slug));
    navigator->push(
        ScreenTable::shared().sellerLevels(_container, state.sellerLevel.value_or(QString())));
}

void SellerStoreScreen::openReviews() {
    const SellerProfileState state = _container.read(sellerProfileProvider(_slug));
    openSellerReviews(this, _container, state.callSign.value_or(QString()), _slug);
}

void SellerStoreScreen::showEvent(QShowEvent* event) {
    ZuvaPageFrame::showEvent(event);
    if (_placed) return;
    _placed = true;
    apply(_container.read(sellerProfileProvider(_slug)));
}

void SellerStoreScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        ignored(refresh(), "Seller store refresh");
        return event->accept();
    }
    ZuvaPageFrame::keyPressEvent(event);
}

}  // namespace vornex
