#include "features/market/listings/screens/review_screen.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/navigation/navigator.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/widgets/near_end_guard.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_hairline.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_scroll_area.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/market/listings/providers/review_provider.h"
#include "features/market/listings/widgets/review_list.h"
#include "features/market/listings/widgets/seller_rating_bar.h"
#include "features/market/listings/widgets/write_review_sheet.h"
#include "features/market/market_style.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace st = market_style;

namespace {

// The bar's back icon, 18 px in `ink`.
class BackArrow : public ZuvaIconButton {
public:
    explicit BackArrow(std::function<void()> onTap)
        : ZuvaIconButton(ZuvaIcons::back, std::move(onTap), st::reviewsBackBox,
                         st::reviewsBackIconSize) {
        setObjectName(QStringLiteral("reviewsBack"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintInk(p, boxRect(), st::reviewsBackBox / 2.0);
        paintZuvaIcon(p, boxRect(), icon(), st::reviewsBackIconSize, zuva(this).ink.color());
    }
};

// The extended "Write review" button: the edit glyph and the label on
// `voltage`, in `voltageInk`, without a shadow.
class WriteReviewButton : public ZuvaInkWell {
public:
    explicit WriteReviewButton(std::function<void()> onTap) {
        setObjectName(QStringLiteral("writeReviewButton"));
        setOnTap(std::move(onTap));
        setCursor(Qt::PointingHandCursor);
    }

    static QString label() { return QStringLiteral("Write review"); }

    QSize sizeHint() const override {
        const QSizeF text = measureText(label(), zuvaText(this).label);
        return {
            int(std::ceil(text.width())) + st::fabIconSize + st::fabIconGap + 2 * st::fabPadding,
            st::fabHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ZuvaTokens& t = zuva(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        p.setPen(Qt::NoPen);
        p.setBrush(t.voltage.color());
        p.drawRoundedRect(box, st::fabRadius, st::fabRadius);
        paintInk(p, box, st::fabRadius);
        const QRectF icon(st::fabPadding, 0, st::fabIconSize, box.height());
        paintZuvaIcon(p, icon, ZuvaIcons::edit, st::fabIconSize, t.voltageInk.color());
        drawText(p, box.adjusted(icon.right() + st::fabIconGap, 0, -st::fabPadding, 0), label(),
                 zuvaText(this).label.withColor(t.voltageInk), Qt::AlignLeft | Qt::AlignVCenter, 1);
    }
};

QWidget* topBar(const QString& callSign, std::function<void()> onRefresh) {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("reviewsBar"));
    bar->setFixedHeight(st::reviewsBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(st::reviewsBarPadding);
    row->setSpacing(0);
    row->addWidget(new BackArrow([bar] {
        if (Navigator* navigator = Navigator::of(bar)) navigator->requestBack();
    }));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(st::reviewsTitleGap);
    titles->addStretch();
    auto* title = new ZuvaEyebrow(QStringLiteral("Reviews"));
    title->setObjectName(QStringLiteral("reviewsTitle"));
    titles->addWidget(title);
    if (!callSign.isEmpty()) {
        auto* handle = new ZuvaText(QStringLiteral("@") + callSign, &ZuvaTextStyles::caption);
        handle->setObjectName(QStringLiteral("ReviewCallSign"));
        handle->setMaxLines(1);
        titles->addWidget(handle);
    }
    titles->addStretch();
    row->addLayout(titles, 1);
    // Pull to refresh, for a mouse.
    auto* reload = new ZuvaIconButton(ZuvaIcons::refresh, std::move(onRefresh), st::reviewsBackBox,
                                      st::reviewsBackIconSize);
    reload->setObjectName(QStringLiteral("reviewsRefresh"));
    row->addWidget(reload);
    return bar;
}

// The star over "No reviews yet", centred in the space below the summary.
QWidget* emptyView() {
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("ReviewsEmpty"));
    auto* column = new QVBoxLayout(empty);
    column->setSpacing(st::reviewsEmptyGap);
    column->addStretch();
    column->addWidget(
        new ZuvaIconView(ZuvaIcons::star, st::reviewsEmptyIconSize, &ZuvaTokens::inkSoft), 0,
        Qt::AlignHCenter);
    auto* text = new ZuvaEyebrow(QStringLiteral("No reviews yet"));
    text->setColor(&ZuvaTokens::inkMute);
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addStretch();
    return empty;
}

QWidget* centred(QWidget* child) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->addStretch();
    column->addWidget(child, 0, Qt::AlignHCenter);
    column->addStretch();
    return box;
}

}  // namespace

ReviewScreen::ReviewScreen(ProviderContainer& container, QString slug, QString callSign,
                           QString ratedID, QWidget* parent)
    : QWidget(parent), _container(container), _slug(std::move(slug)), _ratedID(std::move(ratedID)) {
    setObjectName(QStringLiteral("ReviewScreen"));
    setProperty("slug", _slug);
    setProperty("callSign", callSign);
    setProperty("ratedID", _ratedID);
    setFocusPolicy(Qt::StrongFocus);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(topBar(callSign, [this] { refresh(); }));
    column->addWidget(new ZuvaHairline);
    _stack = new QStackedWidget;
    column->addWidget(_stack, 1);

    auto* loader = new ZuvaLoadingScan(st::reviewsLoaderSize);
    loader->setObjectName(QStringLiteral("ReviewsLoading"));
    loader->setFixedWidth(st::reviewsLoaderWidth);
    _stack->addWidget(centred(loader));

    _errorPlace = new QWidget;
    new QVBoxLayout(_errorPlace);
    _stack->addWidget(_errorPlace);

    _scroll = new QScrollArea;
    _scroll->setObjectName(QStringLiteral("ReviewsScroll"));
    auto* content = new QWidget;
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);
    _ratingBar = new SellerRatingBar({});
    contentColumn->addWidget(_ratingBar);
    contentColumn->addWidget(new ZuvaHairline);
    _empty = emptyView();
    contentColumn->addWidget(_empty, 1);
    _list = new ReviewList;
    contentColumn->addWidget(_list);
    auto* more = new ZuvaLoadingScan(st::reviewsMoreLoaderSize);
    more->setFixedWidth(st::reviewsLoaderWidth);
    _loadingMore = centred(more);
    _loadingMore->setObjectName(QStringLiteral("ReviewsLoadingMore"));
    _loadingMore->setFixedHeight(st::reviewsMoreRowHeight);
    contentColumn->addWidget(_loadingMore);
    contentColumn->addStretch();
    setUpZuvaScrollArea(_scroll, content);
    _stack->addWidget(_scroll);
    _guard = new NearEndGuard(_scroll, [this] { _maybeLoadMore(); });
    // A short first page on a tall window leaves nothing to scroll: ask then too.
    connect(_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { _maybeLoadMore(); });

    _writeReview = new WriteReviewButton([this] { showCreateReviewSheet(); });
    _writeReview->setParent(this);
    _writeReview->raise();

    const auto provider = reviewProvider(_slug);
    _watch = _container.watch(provider, [this](const ReviewState& s) { _show(s); });
    _show(_container.read(provider));
    // Started once the screen is built, with the rated id it was opened with.
    QTimer::singleShot(0, this, [this] {
        std::optional<QString> id;
        if (!_ratedID.isEmpty()) id = _ratedID;
        FutureExtensions::logIgnored(_container.notifier(reviewProvider(_slug)).loadReviews(id),
                                     QStringLiteral("reviews load"), LoggerService());
    });
}

void ReviewScreen::refresh() {
    FutureExtensions::logIgnored(_container.notifier(reviewProvider(_slug)).loadReviews(),
                                 QStringLiteral("reviews refresh"), LoggerService());
}

void ReviewScreen::showCreateReviewSheet() {
    FutureExtensions::logIgnored(showWriteReviewSheet(this, _container, _slug, _ratedID),
                                 QStringLiteral("write-review sheet"), LoggerService());
}

void ReviewScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        refresh();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ReviewScreen::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), zuva(this).paper.color());
}

void ReviewScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _placeButton();
}

void ReviewScreen::_placeButton() {
    const QSize size = _writeReview->sizeHint();
    _writeReview->setGeometry(width() - st::reviewsFabMargin - size.width(),
                              height() - st::reviewsFabMargin - size.height(), size.width(),
                              size.height());
    _writeReview->raise();
}

void ReviewScreen::_show(const ReviewState& s) {
    _guard->follow(s.isLoadingMore, s.reviews.size());
    if (s.isLoading && s.reviews.isEmpty()) {
        _stack->setCurrentIndex(0);
        return;
    }
    if (s.error && s.reviews.isEmpty()) {
        delete _error;
        _error = ZuvaErrorState::from(*s.error, [this] { refresh(); });
        _error->setObjectName(QStringLiteral("ReviewsError"));
        _errorPlace->layout()->addWidget(_error);
        _stack->setCurrentIndex(1);
        return;
    }
    _stack->setCurrentIndex(2);
    _ratingBar->setVisible(s.stats.has_value());
    if (s.stats) _ratingBar->setStats(*s.stats);
    _empty->setVisible(s.reviews.isEmpty());
    _list->setVisible(!s.reviews.isEmpty());
    if (_list->reviews() != s.reviews) _list->setReviews(s.reviews);
    _loadingMore->setVisible(s.isLoadingMore && !s.reviews.isEmpty());
}

void ReviewScreen::_maybeLoadMore() {
    if (_stack->currentIndex() != 2 || _guard->stalled()) return;
    const QScrollBar* bar = _scroll->verticalScrollBar();
    if (bar->value() < bar->maximum() - st::reviewsNearEnd) return;
    ReviewNotifier& reviews = _container.notifier(reviewProvider(_slug));
    const ReviewState& s = reviews.state();
    if (s.reviews.isEmpty() || s.isLoading) return;
    FutureExtensions::logIgnored(reviews.loadMore(), QStringLiteral("reviews next page"),
                                 LoggerService());
}

}  // namespace vornex
