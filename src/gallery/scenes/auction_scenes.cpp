#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPainter>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <deque>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_form.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_value_fields.h"
#include "features/auth/providers/auth_provider.h"
#include "features/market/auctions/providers/my_auctions_provider.h"
#include "features/market/auctions/screens/auction_form_screens.h"
#include "features/market/auctions/screens/my_auctions_screen.h"
#include "features/market/auctions/widgets/auction_card.h"
#include "features/market/auctions/widgets/auction_status_badge.h"
#include "features/market/auctions/widgets/bid_history_list.h"
#include "features/market/auctions/widgets/place_bid_sheet.h"
#include "features/market/widgets/image_gallery.h"
#include "gallery.h"
#include "l10n/app_localizations.h"
#include "market_world.h"
#include "no_network.h"
#include "screen_stage.h"

// The auction page's parts on fixed records: the place-bid sheet, the status
// pills, the bid history and the picture pager. The user's own auctions from
// the sample world: the list card, my auctions and the new and edit pages.
namespace vornex::gallery {
namespace {

constexpr int pagerHeight = 220;
const QDateTime bidTime(QDate(2025, 3, 5), QTime(14, 7, 9), QTimeZone::utc());

QWidget* column(int spacing = 10) {
    auto* scene = new QWidget;
    AppLocalizations::install(*scene, lookupAppLocalizations(QStringLiteral("en")));
    auto* layout = new QVBoxLayout(scene);
    layout->setContentsMargins(12, 8, 12, 12);
    layout->setSpacing(spacing);
    return scene;
}

void add(QWidget* scene, const char* label, QWidget* content) {
    scene->layout()->addWidget(new ZuvaEyebrow(QString::fromLatin1(label)));
    scene->layout()->addWidget(content);
}

// A picture of the pager: a sky of one colour pair with a drone's shadow.
QImage picture(QSize size, QColor from, QColor to) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, from);
    sky.setColorAt(1, to);
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x1B1F2A));
    p.setPen(Qt::NoPen);
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    const double arm = size.height() * 0.28;
    for (const QPointF& rotor :
         {QPointF(-arm, -arm), QPointF(arm, -arm), QPointF(-arm, arm), QPointF(arm, arm)})
        p.drawEllipse(centre + rotor, arm * 0.45, arm * 0.45);
    p.drawRoundedRect(QRectF(centre - QPointF(arm * 0.4, arm * 0.4), QSizeF(arm * 0.8, arm * 0.8)),
                      6, 6);
    return image;
}

QString pagerPicture(int n) {
    return QStringLiteral("https://cdn.example.invalid/auction/%1.jpg").arg(n);
}

// A cache holding the pager's pictures at the sizes it decodes them.
AppImageMemoryCache& pagerCache() {
    static NoNetwork network;
    static AppImageMemoryCache* cache = [] {
        auto* c = new AppImageMemoryCache(network);
        const QColor skies[][2] = {{QColor(0x3A7BD5), QColor(0xF0A35E)},
                                   {QColor(0x0F9B8E), QColor(0xE8E15A)},
                                   {QColor(0x8E2DE2), QColor(0xF27121)}};
        for (int n = 0; n < 3; ++n)
            for (qreal dpr : {1.0, 2.0}) {
                const auto request = AppImageRequest::of(pagerPicture(n), {720, pagerHeight}, dpr);
                c->insert(request->key, picture(request->decodeSize, skies[n][0], skies[n][1]));
            }
        return c;
    }();
    return *cache;
}

// The sheet as it opens for a current bid of 1,200 and a 100 increment,
// with `typed` in the field when given.
QWidget* sheet(std::optional<QString> typed, std::optional<QString> bidError, bool placing) {
    AuctionPublicView auction;
    auction.currentBid = 1200;
    auction.minIncrement = 100;
    auto* s = new PlaceBidSheet(auction, std::move(bidError), placing, [](double) {});
    if (typed) {
        QLineEdit* editor = s->amountField()->editor();
        editor->selectAll();
        editor->insert(*typed);
        QVariantAnimation* fade = s->formField()->supportAnimation();
        fade->setCurrentTime(fade->duration());
        s->placeBidButton()->disabledTween().finish();
    }
    return s;
}

QWidget* buildPlaceBidSheets() {
    QWidget* scene = column();
    add(scene, "At the minimum", sheet({}, {}, false));
    add(scene, "Below the minimum", sheet(QStringLiteral("1250"), {}, false));
    add(scene, "With an earlier bid error", sheet({}, QStringLiteral("Bid too low"), false));
    add(scene, "Placing", sheet({}, {}, true));
    return scene;
}

QWidget* buildStatusBadges() {
    QWidget* scene = column(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    for (AuctionStatus status :
         {AuctionStatus::scheduled, AuctionStatus::active, AuctionStatus::ended,
          AuctionStatus::sold, AuctionStatus::cancelled, AuctionStatus::expired})
        row->addWidget(new AuctionStatusBadge(status));
    row->addStretch();
    static_cast<QVBoxLayout*>(scene->layout())->addLayout(row);
    return scene;
}

AuctionBid bid(const char* id, const char* callSign, double amount, int minutesBefore) {
    AuctionBid b;
    b.id = QString::fromLatin1(id);
    b.bidderCallSign = QString::fromLatin1(callSign);
    b.amount = amount;
    b.timestamp = bidTime.addSecs(-60 * minutesBefore);
    return b;
}

// A bidder's picture in the shared cache at the avatar's size.
QString bidderPicture(const char* name, QColor from, QColor to) {
    const QString url =
        QStringLiteral("https://cdn.example.invalid/pilots/%1.jpg").arg(QString::fromLatin1(name));
    for (qreal dpr : {1.0, 2.0}) {
        const auto request = AppImageRequest::of(url, {32, 32}, dpr);
        AppImageMemoryCache::shared().insert(request->key, picture(request->decodeSize, from, to));
    }
    return url;
}

QList<AuctionBid> sixBids() {
    AuctionBid leading = bid("b1", "falcon", 14500, 2);
    leading.isHighest = true;
    leading.bidderDP = bidderPicture("falcon", QColor(0x3A7BD5), QColor(0xF0A35E));
    AuctionBid mine = bid("b2", "kite", 14000, 9);
    mine.isOwnBid = true;
    AuctionBid automatic = bid("b3", "osprey", 13500, 15);
    automatic.isAutoBid = true;
    automatic.bidderDP = bidderPicture("osprey", QColor(0x0F9B8E), QColor(0xE8E15A));
    AuctionBid withdrawn = bid("b4", "kite", 13800, 21);
    withdrawn.isOwnBid = true;
    withdrawn.status = QStringLiteral("withdrawn");
    return {leading,
            mine,
            automatic,
            withdrawn,
            bid("b5", "", 12000, 40),
            bid("b6", "merlin", 11000, 75)};
}

QWidget* buildBidHistory() {
    QWidget* scene = column(14);
    add(scene, "Error, compact",
        new BidHistoryList({}, QStringLiteral("Failed to load bid history"), [] {}));
    add(scene, "No bids", new BidHistoryList({}, {}, [] {}));
    add(scene, "Six bids, collapsed", new BidHistoryList(sixBids(), {}, [] {}));

    // The user leads with an automatic bid after withdrawing a larger one.
    AuctionBid top = bid("c1", "kite", 21000, 1);
    top.isOwnBid = true;
    top.isHighest = true;
    top.isAutoBid = true;
    AuctionBid gone = bid("c2", "kite", 22000, 5);
    gone.isOwnBid = true;
    gone.isHighest = true;
    gone.status = QStringLiteral("withdrawn");
    add(scene, "Leading, withdrawn and automatic",
        new BidHistoryList({top, gone, bid("c3", "harrier", 20500.5, 12)}, {}, [] {}));
    return scene;
}

ImageGallery* pager(QStringList urls, int width) {
    auto* gallery = new ImageGallery(std::move(urls), pagerHeight);
    gallery->setMemoryCache(&pagerCache());
    gallery->resize(width, pagerHeight);
    return gallery;
}

// A picture that failed, waited for here: the render has no event loop.
ImageGallery* failedPager(int width) {
    ImageGallery* gallery =
        pager({QStringLiteral("https://cdn.example.invalid/auction/missing.jpg")}, width);
    AppImage* picture = gallery->pictures().first();
    QEventLoop loop;
    QObject::connect(picture, &AppImage::phaseChanged, &loop, [&] {
        if (picture->phase() == AppImage::Phase::failed) loop.quit();
    });
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    picture->grab();
    if (picture->phase() != AppImage::Phase::failed) loop.exec();
    return gallery;
}

QWidget* buildAuctionGallery() {
    constexpr int width = 396;
    QWidget* scene = column(10);
    add(scene, "No picture", pager({}, width));
    add(scene, "One picture", pager({pagerPicture(0)}, width));
    add(scene, "Three pictures, the first",
        pager({pagerPicture(0), pagerPicture(1), pagerPicture(2)}, width));
    add(scene, "A picture that failed", failedPager(width));
    return scene;
}

// The user's auctions.

constexpr QSize pageSize{480, 860};

// The sample world's auctions as the service sends them, the ended ones too;
// covers drawn by the scene, not fetched.
QList<AuctionPublicView> sampleAuctions() {
    QList<AuctionPublicView> all;
    const QDateTime now = marketClock().now();
    for (const sample::SampleAuction& a : marketWorld().auctions())
        all << AuctionPublicView::fromJson(marketWorld().auctionJson(a, QString(), now),
                                           marketClock());
    return all;
}

AuctionPublicView firstWhere(const std::function<bool(const AuctionPublicView&)>& fits) {
    for (const AuctionPublicView& a : sampleAuctions())
        if (fits(a)) return a;
    return sampleAuctions().first();
}

// One painted card at its own height, for a fixed viewer.
class CardPreview : public QWidget {
public:
    CardPreview(AuctionPublicView auction, MarketCardContext viewer, bool cover)
        : _auction(std::move(auction)), _viewer(std::move(viewer)), _cover(cover) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        return int(std::ceil(AuctionCardPainter::rowHeight(_auction, _viewer, width, this)));
    }
    QSize sizeHint() const override { return {396, heightForWidth(396)}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const bool cover = _cover;
        AuctionCardPainter::paint(
            painter, QRectF(rect()), _auction, _viewer, marketClock().now(),
            [cover](const QString&, const QSizeF& size) -> std::optional<QImage> {
                if (!cover) return std::nullopt;
                return picture(size.toSize(), QColor(0x3A6EA5), QColor(0xF2B880));
            },
            this);
    }

private:
    AuctionPublicView _auction;
    MarketCardContext _viewer;
    bool _cover;
};

QWidget* buildAuctionCards() {
    QWidget* scene = column(8);
    const MarketCardContext member{.viewerId = QStringLiteral("member")};
    AuctionPublicView withBids = firstWhere([](const AuctionPublicView& a) {
        return a.status == AuctionStatus::active && a.bidCount > 0 && a.buyNowPrice;
    });
    add(scene, "Active, with bids and Buy Now", new CardPreview(withBids, member, true));
    AuctionPublicView scheduled = withBids;
    scheduled.status = AuctionStatus::scheduled;
    scheduled.bidCount = 0;
    scheduled.currentBid.reset();
    scheduled.buyNowPrice.reset();
    add(scene, "Scheduled", new CardPreview(scheduled, member, true));
    AuctionPublicView ended = firstWhere([&](const AuctionPublicView& a) {
        return a.id != withBids.id && a.status == AuctionStatus::active;
    });
    ended.status = AuctionStatus::ended;
    ended.endDate = marketClock().now().addSecs(-3600);
    ended.imgURL.reset();
    add(scene, "Ended, no cover", new CardPreview(ended, member, false));
    const MarketCardContext admin{.viewerId = QStringLiteral("admin"), .isAdmin = true};
    withBids.vezazAzev = true;
    add(scene, "An administrator's view", new CardPreview(withBids, admin, true));
    return scene;
}

// My auctions holding a fixed state.
class SceneAuctions : public MyAuctionsNotifier {
public:
    explicit SceneAuctions(MyAuctionsState state) : _state(std::move(state)) {}

protected:
    MyAuctionsState build() override { return _state; }

private:
    MyAuctionsState _state;
};

QWidget* still(QWidget* root) {
    settleScreen(root);
    for (auto* field : root->findChildren<ZuvaFormField*>()) {
        QVariantAnimation* fade = field->supportAnimation();
        fade->setCurrentTime(fade->duration());
    }
    return root;
}

QWidget* myAuctions(MyAuctionsState state, bool menu = false, QSize size = pageSize) {
    ProviderContainer& container = signedOutContainer();
    container.overrideWith(myAuctionsProvider,
                           [state](Ref&) { return std::make_unique<SceneAuctions>(state); });
    auto* screen = new MyAuctionsScreen(container);
    QWidget* root = still(stageScreen(screen, size));
    if (menu && !state.auctions.isEmpty())
        FutureExtensions::logIgnored(screen->_showActions(state.auctions.first()),
                                     QStringLiteral("gallery auction actions"), LoggerService());
    return still(root);
}

QList<AuctionPublicView> running() {
    QList<AuctionPublicView> found;
    for (AuctionPublicView a : sampleAuctions()) {
        if (a.status != AuctionStatus::active) continue;
        a.imgURL.reset();
        found << a;
    }
    return found;
}

MyAuctionsState listed() {
    return {.auctions = running().mid(0, 3), .hasMore = true};
}

// A form page after its first frame, the form then set as `change` says.
QWidget* formPage(QWidget* screen, ProviderContainer& container,
                  const std::function<void(AuctionFormNotifier&)>& change) {
    QWidget* root = still(stageScreen(screen, pageSize));
    if (change) change(container.notifier(auctionFormProvider));
    return still(root);
}

void fill(AuctionFormNotifier& form, int step) {
    form.updateField({.name = QStringLiteral("T-Motor F60 Pro IV, set of four"),
                      .description = QStringLiteral("Two flights, bearings smooth."),
                      .category = QStringLiteral("Motors"),
                      .startingPrice = 6500,
                      .buyNowPrice = 9800,
                      .whatsappNumber = QStringLiteral("+91 98765 43210")});
    form.setStep(step);
}

QWidget* newPage(int step, bool busy = false) {
    ProviderContainer& container = signedOutContainer();
    return formPage(new NewAuctionScreen(container), container,
                    [step, busy](AuctionFormNotifier& form) {
                        fill(form, step);
                        if (busy) form.updateField({.isSubmitting = true});
                    });
}

QWidget* editPage() {
    ProviderContainer& container = signedOutContainer();
    AuctionPublicView auction = running().first();
    return formPage(new EditAuctionScreen(container, auction), container, {});
}

const SceneRegistration auctionCards{"auction-list-card", 420, buildAuctionCards};
const SceneRegistration myAuctionsLoading{"my-auctions-loading", pageSize.width(),
                                          [] { return myAuctions({.isLoading = true}); }};
const SceneRegistration myAuctionsError{
    "my-auctions-error", pageSize.width(),
    [] { return myAuctions({.error = QStringLiteral("Network error: connection refused")}); }};
const SceneRegistration myAuctionsEmpty{
    "my-auctions-empty-scheduled", pageSize.width(),
    [] { return myAuctions({.activeTab = MyAuctionsTab::scheduled, .hasMore = false}); }};
const SceneRegistration myAuctionsList{"my-auctions-list", pageSize.width(),
                                       [] { return myAuctions(listed()); }};
const SceneRegistration myAuctionsMenu{"my-auctions-menu", pageSize.width(),
                                       [] { return myAuctions(listed(), true); }};
// A desktop window: the cards keep their column in the middle.
const SceneRegistration myAuctionsWide{
    "my-auctions-1440", 1440, [] { return myAuctions(listed(), false, QSize(1440, 900)); }};
const SceneRegistration formItem{"auction-form-pages-item", pageSize.width(),
                                 [] { return newPage(0); }};
const SceneRegistration formTerms{"auction-form-pages-terms", pageSize.width(),
                                  [] { return newPage(1); }};
const SceneRegistration formReview{"auction-form-pages-review", pageSize.width(),
                                   [] { return newPage(2); }};
const SceneRegistration formBusy{"auction-form-pages-busy", pageSize.width(),
                                 [] { return newPage(2, true); }};
const SceneRegistration formEdit{"auction-form-pages-edit", pageSize.width(), editPage};

const SceneRegistration placeBid{"place-bid-sheet", 420, buildPlaceBidSheets};
const SceneRegistration statusBadges{"auction-status", 420, buildStatusBadges};
const SceneRegistration bidHistory{"bid-history", 420, buildBidHistory};
const SceneRegistration auctionGallery{"auction-gallery", 420, buildAuctionGallery};

}  // namespace
}  // namespace vornex::gallery
