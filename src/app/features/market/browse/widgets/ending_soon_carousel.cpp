#include "features/market/browse/widgets/ending_soon_carousel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "core/theme/app_theme.h"
#include "core/theme/text_ink.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_text_layout.h"
#include "core/utils/future_extensions.h"
#include "core/utils/number_format.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "features/auth/providers/auth_provider.h"
#include "features/market/browse/market_feed_style.h"
#include "features/market/cards/auction_countdown.h"
#include "features/market/cards/market_card_delegate.h"
#include "features/market/market_navigation.h"
#include "features/market/market_style.h"
#include "features/market/providers/ending_soon_provider.h"
#include "platform/state/provider_container.h"

namespace vornex {
namespace {

namespace st = market_feed_style;

// The colour behind a missing or failed picture.
Argb placeholderFill(const QWidget* widget) {
    return appTheme(widget).colorScheme.surfaceContainerHighest;
}

ZuvaTextStyle bodySmall(const QWidget* widget) {
    const AppTheme& theme = appTheme(widget);
    return theme.textTheme.bodySmall.value_or(zuvaText(widget).caption);
}

// A picture that failed: the image icon on the placeholder colour.
class PictureFailed : public QWidget {
public:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), placeholderFill(this).color());
        paintZuvaIcon(painter, rect(), ZuvaIcons::picture, st::placeholderIconSize,
                      appTheme(this).colorScheme.onSurfaceVariant.color());
    }
};

// The pill over the picture's corner with the bid count.
class BidChip : public QWidget {
public:
    BidChip(QString text, QWidget* parent) : QWidget(parent), _text(std::move(text)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(sizeHint());
    }

    QSize sizeHint() const override {
        const QSizeF text = measureText(_text, style());
        return QSize(
            int(std::ceil(st::chipPadding * 2 + st::chipIconSize + st::chipIconGap + text.width())),
            int(st::chipHeight));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, int(std::lround(255 * 0.55))));
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        const QRectF icon(st::chipPadding, 0, st::chipIconSize, height());
        paintZuvaIcon(painter, icon, ZuvaIcons::gavel, st::chipIconSize, Qt::white);
        const double x = icon.right() + st::chipIconGap;
        drawText(painter, QRectF(x, 0, width() - x, height()), _text, style(),
                 Qt::AlignLeft | Qt::AlignVCenter, 1);
    }

private:
    ZuvaTextStyle style() const {
        ZuvaTextStyle style = bodySmall(this).withSize(st::chipTextSize);
        style.weight = st::chipTextWeight;
        style.color = 0xFFFFFFFF;
        style.lineHeight.reset();
        return style;
    }

    QString _text;
};

// One auction of the strip: picture, bid chip, countdown, name and amount.
class EndingSoonCard : public QWidget {
public:
    EndingSoonCard(const AuctionPublicView& auction, int width, Clock& clock, QWidget* parent)
        : QWidget(parent), _id(auction.id), _view(EndingSoonCarousel::cardViewOf(auction)) {
        setObjectName(QStringLiteral("ending_soon_card"));
        setCursor(Qt::PointingHandCursor);
        setToolTip(_view.name);
        if (!_view.imageUrl.isEmpty()) {
            _picture = new AppImage(_view.imageUrl, QSize(width, pictureHeight(width)), {}, this);
            _picture->setErrorBuilder([](const QString&) { return new PictureFailed; });
            _picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        if (!_view.bidChip.isEmpty()) _chip = new BidChip(_view.bidChip, this);
        _countdown = new AuctionCountdown(auction.endDate, false, std::nullopt, true, &clock, this);
        _countdown->setAttribute(Qt::WA_TransparentForMouseEvents);
        setWidth(width);
    }

    const QString& id() const { return _id; }
    const EndingSoonCarousel::CardView& view() const { return _view; }

    static int pictureHeight(int width) { return int(std::lround(width * 0.75)); }

    void setWidth(int width) {
        resize(width, EndingSoonCarousel::stripHeight(width));
        const int picture = pictureHeight(width);
        if (_picture) {
            _picture->setGeometry(0, 0, width, picture);
            _picture->setMask(
                QRegion(topRounded(QRectF(0, 0, width, picture)).toFillPolygon().toPolygon()));
        }
        if (_chip) _chip->move(int(st::chipInset), int(st::chipInset));
        const QSize countdown = _countdown->sizeHint();
        _countdown->setGeometry(int(st::cardPadding), picture + int(st::cardPadding),
                                std::min(countdown.width(), width - 2 * int(st::cardPadding)),
                                countdown.height());
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const AppTheme& theme = appTheme(this);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -1.5);
        // Elevation 1: a soft edge under the card.
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.colorScheme.shadow.withOpacity(0.18).color());
        painter.drawRoundedRect(box.translated(0, 1), st::cardRadius, st::cardRadius);
        painter.setBrush(theme.colorScheme.surface.color());
        painter.setPen(QPen(theme.colorScheme.outlineVariant.withOpacity(0.6).color(), 1));
        painter.drawRoundedRect(box, st::cardRadius, st::cardRadius);

        const int picture = pictureHeight(width());
        if (!_picture) {
            const QPainterPath path = topRounded(QRectF(0, 0, width(), picture));
            painter.fillPath(path, placeholderFill(this).color());
            paintZuvaIcon(painter, QRectF(0, 0, width(), picture), ZuvaIcons::gavel,
                          st::placeholderIconSize, theme.colorScheme.onSurfaceVariant.color());
        }

        const double left = st::cardPadding;
        const double inner = width() - 2 * st::cardPadding;
        double y = _countdown->geometry().bottom() + 1 + st::cardLineGap;
        ZuvaTextStyle name = bodySmall(this);
        name.weight = st::nameWeight;
        name.color = theme.colorScheme.onSurface;
        const double nameHeight = measureText(_view.name, name, inner, 1).height();
        drawText(painter, QRectF(left, y, inner, nameHeight), _view.name, name,
                 Qt::AlignLeft | Qt::AlignTop, 1);
        y += nameHeight + st::cardLineGap;

        ZuvaTextStyle label = bodySmall(this).withSize(st::amountLabelSize);
        label.weight = st::amountLabelWeight;
        label.letterSpacing = st::amountLabelSpacing;
        label.color = theme.colorScheme.onSurfaceVariant;
        ZuvaTextStyle amount = bodySmall(this).withSize(st::amountSize);
        amount.weight = st::amountWeight;
        amount.color = zuva_contrast::textInk(zuva(this).voltageDeep,
                                              zuva_contrast::hardestGround(zuva(this)));
        const QSizeF labelSize = measureText(_view.amountLabel, label);
        const QSizeF amountSize = measureText(_view.amount, amount);
        // Both on one baseline: the row is as high as the larger text, and
        // the smaller one sits on its bottom.
        const double row = std::max(labelSize.height(), amountSize.height());
        const QFontMetricsF labelMetrics(label.font());
        const QFontMetricsF amountMetrics(amount.font());
        const double labelDrop = amountMetrics.descent() * amount.fontScale() -
                                 labelMetrics.descent() * label.fontScale();
        drawText(painter,
                 QRectF(left, y + row - labelSize.height() - std::max(0.0, labelDrop),
                        labelSize.width(), labelSize.height()),
                 _view.amountLabel, label, Qt::AlignLeft | Qt::AlignTop, 1);
        const double amountLeft = left + labelSize.width() + st::amountGap;
        drawText(painter,
                 QRectF(amountLeft, y + row - amountSize.height(),
                        std::max(0.0, left + inner - amountLeft), amountSize.height()),
                 _view.amount, amount, Qt::AlignLeft | Qt::AlignTop, 1);
    }

private:
    static QPainterPath topRounded(const QRectF& box) {
        QPainterPath path;
        const double r = st::cardRadius;
        path.moveTo(box.left(), box.bottom());
        path.lineTo(box.left(), box.top() + r);
        path.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
        path.lineTo(box.right() - r, box.top());
        path.arcTo(QRectF(box.right() - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
        path.lineTo(box.right(), box.bottom());
        path.closeSubpath();
        return path;
    }

    QString _id;
    EndingSoonCarousel::CardView _view;
    AppImage* _picture = nullptr;
    BidChip* _chip = nullptr;
    AuctionCountdown* _countdown = nullptr;
};

// The row of cards, scrolled sideways by an offset of its own.
class EndingSoonStrip : public QWidget {
public:
    EndingSoonStrip(ProviderContainer& container, QWidget* parent)
        : QWidget(parent), _container(container) {
        setObjectName(QStringLiteral("ending_soon_strip"));
        setFocusPolicy(Qt::StrongFocus);
    }

    void setAuctions(const QList<AuctionPublicView>& auctions, int cardWidth) {
        // The same auctions changed (an end control's effect): the strip
        // stays where it was scrolled.
        const bool same = std::equal(
            auctions.begin(), auctions.end(), _cards.begin(), _cards.end(),
            [](const AuctionPublicView& a, const EndingSoonCard* c) { return a.id == c->id(); });
        const double kept = _offset;
        qDeleteAll(_cards);
        _cards.clear();
        _offset = 0;
        for (const AuctionPublicView& auction : auctions) {
            auto* card = new EndingSoonCard(auction, cardWidth, _container.clock(), this);
            card->installEventFilter(this);
            card->show();
            _cards << card;
        }
        _cardWidth = cardWidth;
        place();
        if (same) scrollTo(kept);
    }

    void setCardWidth(int cardWidth) {
        _cardWidth = cardWidth;
        for (EndingSoonCard* card : _cards) card->setWidth(cardWidth);
        place();
    }

    const QList<EndingSoonCard*>& cards() const { return _cards; }
    double offset() const { return _offset; }

    void scrollTo(double offset) {
        const double clamped = std::clamp(offset, 0.0, maxOffset());
        if (clamped == _offset) return;
        _offset = clamped;
        place();
    }

protected:
    void resizeEvent(QResizeEvent*) override { scrollTo(_offset); }

    void wheelEvent(QWheelEvent* event) override {
        const auto delta = MarketCardPointer::wheelDelta(*event);
        if (!delta) return event->ignore();
        scrollTo(_offset - *delta);
        event->accept();
    }

    void keyPressEvent(QKeyEvent* event) override {
        const double step = _cardWidth + st::cardGap;
        if (event->key() == Qt::Key_Left) return scrollTo(_offset - step);
        if (event->key() == Qt::Key_Right) return scrollTo(_offset + step);
        QWidget::keyPressEvent(event);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* card = dynamic_cast<EndingSoonCard*>(watched);
        if (!card) return false;
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                if (mouse->button() != Qt::LeftButton) return false;
                _pressX = mouse->globalPosition().x();
                _pressOffset = _offset;
                _pressed = card;
                _dragging = false;
                return true;
            }
            case QEvent::MouseMove: {
                if (!_pressed) return false;
                const double dx = static_cast<QMouseEvent*>(event)->globalPosition().x() - _pressX;
                if (!_dragging && std::abs(dx) < st::dragThreshold) return true;
                _dragging = true;
                scrollTo(_pressOffset - dx);
                return true;
            }
            case QEvent::MouseButtonRelease: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                if (mouse->button() != Qt::LeftButton || !_pressed) return false;
                const bool tap = !_dragging && _pressed == card &&
                                 card->rect().contains(mouse->position().toPoint());
                _pressed = nullptr;
                _dragging = false;
                if (tap) openAuctionDetail(this, _container, card->id());
                return true;
            }
            case QEvent::Wheel:
                // The strip decides: sideways turns scroll it, others pass on.
                wheelEvent(static_cast<QWheelEvent*>(event));
                return event->isAccepted();
            default:
                return false;
        }
    }

private:
    double contentWidth() const {
        if (_cards.isEmpty()) return 0;
        return 2.0 * st::stripPadding + _cards.size() * _cardWidth +
               (_cards.size() - 1) * st::cardGap;
    }
    double maxOffset() const { return std::max(0.0, contentWidth() - width()); }

    void place() {
        _offset = std::clamp(_offset, 0.0, maxOffset());
        double x = st::stripPadding - _offset;
        for (EndingSoonCard* card : _cards) {
            card->move(int(std::lround(x)), 0);
            x += _cardWidth + st::cardGap;
        }
    }

    ProviderContainer& _container;
    QList<EndingSoonCard*> _cards;
    int _cardWidth = st::cardMinWidth;
    double _offset = 0;
    QPointer<EndingSoonCard> _pressed;
    double _pressX = 0;
    double _pressOffset = 0;
    bool _dragging = false;
};

EndingSoonStrip* stripOf(QWidget* strip) {
    return static_cast<EndingSoonStrip*>(strip);
}

}  // namespace

EndingSoonCarousel::CardView EndingSoonCarousel::cardViewOf(const AuctionPublicView& auction) {
    CardView view;
    view.name = auction.name;
    view.bidChip = _bidChipText(auction.bidCount);
    view.amountLabel =
        auction.currentBid ? QStringLiteral("CURRENT BID") : QStringLiteral("STARTING AT");
    view.amount =
        numbers::groupedPriceKeepingPaise(auction.currentBid.value_or(auction.startingPrice));
    if (auction.images && !auction.images->isEmpty()) view.imageUrl = auction.images->first().uri;
    view.endDate = auction.endDate;
    return view;
}

QString EndingSoonCarousel::_bidChipText(qint64 bidCount) {
    if (bidCount <= 0) return {};
    if (bidCount == 1) return QStringLiteral("1 bid");
    return QString::number(bidCount) + QStringLiteral(" bids");
}

int EndingSoonCarousel::cardWidth(int windowWidth) {
    return std::clamp(int(std::lround(windowWidth * st::cardWidthShare)), st::cardMinWidth,
                      st::cardMaxWidth);
}

int EndingSoonCarousel::stripHeight(int cardWidth) {
    return int(std::lround(cardWidth * 0.75)) + st::cardTextRoom;
}

EndingSoonCarousel::EndingSoonCarousel(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      _container(container),
      _loader(new ZuvaDroneLoaderCentered(market_style::pageLoaderSize, false, this)),
      _strip(new EndingSoonStrip(container, this)) {
    setObjectName(QStringLiteral("ending_soon_carousel"));
    _loader->hide();
    _strip->hide();
    _subscriptions.push_back(container.watch(
        endingSoonProvider, [this](const EndingSoonState& state) { apply(state); }));
    _subscriptions.push_back(
        container.listen(authProvider, [this](const AuthState* previous, const AuthState& next) {
            if ((!previous || !previous->user) && next.user) load();
        }));
    apply(container.read(endingSoonProvider));
    // Once it is placed: after the set-up that made it.
    QMetaObject::invokeMethod(
        this, [this] { load(); }, Qt::QueuedConnection);
}

EndingSoonCarousel::~EndingSoonCarousel() = default;

void EndingSoonCarousel::load() {
    FutureExtensions::logIgnored(_container.notifier(endingSoonProvider).load(),
                                 QStringLiteral("Ending soon load"), LoggerService());
}

void EndingSoonCarousel::apply(const EndingSoonState& state) {
    _loader->setVisible(state.isLoading);
    const bool cards = !state.isLoading && !state.auctions.isEmpty();
    _cardWidth = cardWidth(windowWidth());
    stripOf(_strip)->setAuctions(cards ? state.auctions : QList<AuctionPublicView>(), _cardWidth);
    _strip->setVisible(cards);
    relayout();
}

int EndingSoonCarousel::windowWidth() const {
    return window() ? window()->width() : width();
}

void EndingSoonCarousel::relayout() {
    const int height = _loader->isVisibleTo(this)  ? st::carouselLoadingHeight
                       : _strip->isVisibleTo(this) ? stripHeight(_cardWidth)
                                                   : 0;
    // The margins are the room its row leaves free: the strip ends before them.
    const QRect area = contentsRect();
    _loader->setGeometry(area.left(), 0, area.width(), st::carouselLoadingHeight);
    _strip->setGeometry(area.left(), 0, area.width(), stripHeight(_cardWidth));
    if (height == _height) return;
    _height = height;
    updateGeometry();
    if (_heightChanged) _heightChanged();
}

bool EndingSoonCarousel::isShowingLoader() const {
    return _loader->isVisibleTo(this);
}

int EndingSoonCarousel::cardCount() const {
    return _strip->isVisibleTo(this) ? int(stripOf(_strip)->cards().size()) : 0;
}

QList<EndingSoonCarousel::CardView> EndingSoonCarousel::shownCards() const {
    QList<CardView> views;
    if (!_strip->isVisibleTo(this)) return views;
    for (const EndingSoonCard* card : stripOf(_strip)->cards()) views << card->view();
    return views;
}

double EndingSoonCarousel::offset() const {
    return stripOf(_strip)->offset();
}

QSize EndingSoonCarousel::sizeHint() const {
    return {width(), _height};
}

void EndingSoonCarousel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    QWidget* top = window();
    if (top != _watchedWindow) {
        if (_watchedWindow) _watchedWindow->removeEventFilter(this);
        _watchedWindow = top;
        if (top) top->installEventFilter(this);
    }
    const int width = cardWidth(windowWidth());
    if (width != _cardWidth) {
        _cardWidth = width;
        stripOf(_strip)->setCardWidth(width);
    }
    relayout();
}

void EndingSoonCarousel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

bool EndingSoonCarousel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _watchedWindow && event->type() == QEvent::Resize) {
        const int width = cardWidth(windowWidth());
        if (width != _cardWidth) {
            _cardWidth = width;
            stripOf(_strip)->setCardWidth(width);
            relayout();
        }
    }
    return false;
}

}  // namespace vornex
