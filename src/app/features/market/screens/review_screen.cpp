#include "features/market/screens/review_screen.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_page_frame.h"
#include "features/market/providers/review_provider.h"
#include "features/market/widgets/review_card.h"
#include "features/market/widgets/seller_rating_bar.h"
#include "platform/state/provider_container.h"

namespace vornex {
namespace {

constexpr int cardPadding = 16;
constexpr int avatarRadius = 18;
constexpr int headerHeight = 2 * avatarRadius;
constexpr int gap = 8;
constexpr int loadingRowHeight = 48;
constexpr int nearEnd = 200;  // pixels before the end that ask for the next page

QFont sized(const QWidget* w, int pixels, bool bold = false) {
    QFont f = w->font();
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

}  // namespace

ReviewList::ReviewList(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ReviewList"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ReviewList::setReviews(QList<Review> reviews, bool loadingMore) {
    _reviews = std::move(reviews);
    _loadingMore = loadingMore;
    _laidOutWidth = -1;
    _layOut(width());
    updateGeometry();
    update();
}

int ReviewList::_rowHeight(const Review& review, int width) const {
    const int textWidth = std::max(1, width - 2 * cardPadding);
    int height = cardPadding + headerHeight;
    const QString text = review.review.value_or(QString());
    if (!text.isEmpty())
        height += gap + QFontMetrics(sized(this, 14))
                            .boundingRect(0, 0, textWidth, 100000, Qt::TextWordWrap, text)
                            .height();
    if (!ReviewCard::courierLine(review).isEmpty()) height += gap + 16;
    const QString reply = review.reply.value_or(QString());
    if (!reply.isEmpty())
        height += gap + 12 + 16 + 4 +
                  QFontMetrics(sized(this, 13))
                      .boundingRect(0, 0, textWidth - 24, 100000, Qt::TextWordWrap, reply)
                      .height();
    return height + cardPadding + 1;
}

void ReviewList::_layOut(int width) {
    if (width == _laidOutWidth) return;
    _laidOutWidth = width;
    _tops.clear();
    _tops.reserve(_reviews.size() + 1);
    int y = 0;
    for (const Review& review : _reviews) {
        _tops << y;
        y += _rowHeight(review, width);
    }
    _tops << y;
}

int ReviewList::heightForWidth(int width) const {
    int total = 0;
    if (width == _laidOutWidth && !_tops.isEmpty())
        total = _tops.back();
    else
        for (const Review& review : _reviews) total += _rowHeight(review, width);
    return total + (_loadingMore ? loadingRowHeight : 0);
}

QSize ReviewList::sizeHint() const {
    return {400, heightForWidth(width() > 0 ? width() : 400)};
}

void ReviewList::resizeEvent(QResizeEvent*) {
    const int before = _tops.isEmpty() ? 0 : _tops.back();
    _layOut(width());
    if (_tops.back() != before) updateGeometry();
}

void ReviewList::paintEvent(QPaintEvent* event) {
    const ZuvaTokens& t = zuva(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect clip = event->rect();
    const int w = width();
    // The first row that reaches into view.
    const auto first = std::upper_bound(_tops.begin(), _tops.end() - 1, clip.top());
    for (qsizetype i = std::max<qsizetype>(0, (first - _tops.begin()) - 1); i < _reviews.size();
         ++i) {
        const int top = _tops[i];
        if (top > clip.bottom()) break;
        const Review& review = _reviews[i];
        int y = top + cardPadding;
        const QRectF avatar(cardPadding, y, 2 * avatarRadius, 2 * avatarRadius);
        p.setPen(Qt::NoPen);
        p.setBrush(t.voltageDim.color());
        p.drawEllipse(avatar);
        p.setFont(sized(this, 15, true));
        p.setPen(t.ink.color());
        p.drawText(avatar, Qt::AlignCenter, ReviewCard::avatarLetter(review));
        const int nameLeft = cardPadding + 2 * avatarRadius + 10;
        p.setFont(sized(this, 14, true));
        p.drawText(QRect(nameLeft, y, w - nameLeft - 110, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   ReviewCard::handle(review));
        p.setFont(sized(this, 12));
        p.setPen(t.inkMute.color());
        p.drawText(QRect(nameLeft, y + 18, w - nameLeft - 110, 18),
                   Qt::AlignLeft | Qt::AlignVCenter, ReviewCard::dateText(review));
        for (int s = 0; s < 5; ++s)
            paintRatingStar(
                p, QRectF(w - cardPadding - (5 - s) * 19, y + 9, 18, 18),
                s < review.rating ? SellerRatingBar::Star::full : SellerRatingBar::Star::empty,
                t.honor.color(), t.honor.color());
        y += headerHeight;
        const int textWidth = w - 2 * cardPadding;
        const QString text = review.review.value_or(QString());
        if (!text.isEmpty()) {
            p.setFont(sized(this, 14));
            p.setPen(t.ink.color());
            const QRect box =
                p.fontMetrics().boundingRect(0, 0, textWidth, 100000, Qt::TextWordWrap, text);
            y += gap;
            p.drawText(QRect(cardPadding, y, textWidth, box.height()), Qt::TextWordWrap, text);
            y += box.height();
        }
        const QString courier = ReviewCard::courierLine(review);
        if (!courier.isEmpty()) {
            y += gap;
            p.setFont(sized(this, 12));
            p.setPen(t.inkMute.color());
            p.drawText(QRect(cardPadding, y, textWidth, 16), Qt::AlignLeft | Qt::AlignVCenter,
                       courier);
            y += 16;
        }
        const QString reply = review.reply.value_or(QString());
        if (!reply.isEmpty()) {
            y += gap;
            const QRect replyText =
                QFontMetrics(sized(this, 13))
                    .boundingRect(0, 0, textWidth - 24, 100000, Qt::TextWordWrap, reply);
            const QRectF box(cardPadding, y, textWidth, 12 + 16 + 4 + replyText.height());
            p.setPen(Qt::NoPen);
            p.setBrush(t.panel2.color());
            p.drawRoundedRect(box, 8, 8);
            p.setFont(sized(this, 12, true));
            p.setPen(t.voltage.color());
            p.drawText(QRectF(box.left() + 12, y + 6, textWidth - 24, 16),
                       Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Seller Reply"));
            p.setFont(sized(this, 13));
            p.setPen(t.ink.color());
            p.drawText(QRectF(box.left() + 12, y + 24, textWidth - 24, replyText.height()),
                       Qt::TextWordWrap, reply);
        }
        p.setPen(QPen(t.line.color(), 1));
        p.drawLine(QPointF(0, _tops[i + 1] - 0.5), QPointF(w, _tops[i + 1] - 0.5));
    }
}

ReviewScreen::ReviewScreen(ProviderContainer& container, QString slug, QString callSign,
                           QString ratedID, QWidget* parent)
    : QWidget(parent), _container(container), _slug(std::move(slug)), _ratedID(std::move(ratedID)) {
    setObjectName(QStringLiteral("ReviewScreen"));
    setProperty("slug", _slug);
    setProperty("callSign", callSign);
    setProperty("ratedID", _ratedID);
    setFocusPolicy(Qt::StrongFocus);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!callSign.isEmpty()) {
        auto* handle = new QLabel(QStringLiteral("@") + callSign);
        handle->setObjectName(QStringLiteral("ReviewCallSign"));
        handle->setContentsMargins(16, 4, 16, 4);
        column->addWidget(handle);
    }
    _stack = new QStackedWidget;
    column->addWidget(_stack, 1);

    auto* loading = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addStretch();
    loadingColumn->addWidget(new ZuvaLoadingScan(24));
    loadingColumn->addStretch();
    _stack->addWidget(loading);

    _errorPlace = new QWidget;
    new QVBoxLayout(_errorPlace);
    _stack->addWidget(_errorPlace);

    _scroll = new QScrollArea;
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);
    _ratingBar = new SellerRatingBar({});
    contentColumn->addWidget(_ratingBar);
    auto* line = new QWidget;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    contentColumn->addWidget(line);
    _empty = new QLabel(QStringLiteral("No reviews yet"));
    _empty->setObjectName(QStringLiteral("ReviewsEmpty"));
    static_cast<QLabel*>(_empty)->setAlignment(Qt::AlignCenter);
    contentColumn->addWidget(_empty, 1);
    _list = new ReviewList;
    contentColumn->addWidget(_list);
    contentColumn->addStretch();
    _scroll->setWidget(content);
    _stack->addWidget(_scroll);
    connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { _maybeLoadMore(); });
    connect(_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { _maybeLoadMore(); });

    auto* frame = new ZuvaPageFrame(QStringLiteral("Reviews"), body);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    const auto provider = reviewProvider(_slug);
    _watch = _container.watch(provider, [this](const ReviewState& s) { _show(s); });
    _show(_container.read(provider));
    // Started once the screen is built, with the rated id it was opened with.
    QTimer::singleShot(0, this, [this] {
        std::optional<QString> id;
        if (!_ratedID.isEmpty()) id = _ratedID;
        _container.notifier(reviewProvider(_slug)).loadReviews(id);
    });
}

void ReviewScreen::refresh() {
    _container.notifier(reviewProvider(_slug)).loadReviews();
}

void ReviewScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        refresh();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ReviewScreen::_show(const ReviewState& s) {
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
    _list->setReviews(s.reviews, s.isLoadingMore);
}

void ReviewScreen::_maybeLoadMore() {
    if (_stack->currentIndex() != 2) return;
    const QScrollBar* bar = _scroll->verticalScrollBar();
    if (bar->value() < bar->maximum() - nearEnd) return;
    ReviewNotifier& reviews = _container.notifier(reviewProvider(_slug));
    const ReviewState& s = reviews.state();
    if (s.reviews.isEmpty() || s.isLoading) return;
    reviews.loadMore();
}

}  // namespace vornex
