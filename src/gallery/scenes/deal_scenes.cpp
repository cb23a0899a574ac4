/*
 * Lays out the smaller deal widgets for the gallery: the chat list's deal row, the progress strip
 * and the action bar, each variant under a small label in one column. The builders make the
 * widgets straight from sample values, with no providers or session behind them. What would vary
 * between runs is fixed on the way: the rows read a set clock, the product picture is put in the
 * cache beforehand, and the pulses are pinned at 0.5. The three registrations at the end hand the
 * builders to the gallery.
 */
#include <QVBoxLayout>

#include <QPainter>

#include "core/theme/zuva_text_styles.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_pa_action_bar.h"
#include "core/widgets/zuva/zuva_pa_row.h"
#include "core/widgets/zuva/zuva_pa_strip.h"
#include "core/widgets/zuva/zuva_pulse.h"
#include "gallery.h"
#include "pinned_state.h"
#include "platform/async/manual_clock.h"

namespace vornex::gallery {
namespace {

// Time labels read against a fixed moment, so the scene does not change.
const ManualClock& sceneClock() {
    // A function-level static, so the reference returned stays valid after the call and the rows
    // share one clock. The sample's last message is at 17:07 on the same day, 53 minutes before
    // this moment.
    static const ManualClock clock(QDateTime(QDate(2026, 3, 14), QTime(18, 0)));
    return clock;
}

// The base entry that buildRows() alters case by case. The last message is the buyer's while the
// rows are viewed as "s1", the seller, so it reads as coming from the other side.
ChatModel sampleDeal() {
    ChatModel e;
    e.id = QStringLiteral("chat");
    e.isPactora = true;
    e.paID = QStringLiteral("1042");
    e.paStep = 3;
    e.paStatus = QStringLiteral("active");
    e.productTitle = QStringLiteral("DJI Mini 4 Pro Fly More Combo");
    e.totalAmount = 84500;
    e.buyerCallSign = QStringLiteral("Hawk");
    e.sellerCallSign = QStringLiteral("Falcon");
    e.buyerMongoId = QStringLiteral("b1");
    e.sellerMongoId = QStringLiteral("s1");
    e.lastMessageContent = QStringLiteral("Payment sent, please check the escrow");
    e.lastMessageSenderType = QStringLiteral("buyer");
    e.lastMessageAt = QDateTime(QDate(2026, 3, 14), QTime(17, 7));
    return e;
}

// A product picture put in the image cache beforehand, as if downloaded.
QString prefilledPicture() {
    // Names under .invalid are reserved never to resolve, so the picture cannot come from the
    // network and has to be found in the cache.
    const QString url = QStringLiteral("https://cdn.example.invalid/products/mini4.jpg");
    // The request depends on the pixel ratio as well as the size, so a picture is stored for ratio
    // 1 and for ratio 2, each under its request's own key.
    for (qreal dpr : {1.0, 2.0}) {
        const auto request = AppImageRequest::of(url, QSize(42, 42), dpr);
        QImage image(request->decodeSize, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        QLinearGradient sky(0, 0, 0, image.height());
        sky.setColorAt(0, QColor(ZuvaTokens::dark.teal));
        sky.setColorAt(1, QColor(ZuvaTokens::dark.violet));
        // A QImage made from a size starts with undefined pixels; this fill covers it whole before
        // the ellipse is drawn.
        p.fillRect(image.rect(), sky);
        p.setBrush(QColor(ZuvaTokens::dark.honor));
        p.setPen(Qt::NoPen);
        // Centred by its fractions: 0.25 + 0.5 + 0.25 across and 0.3 + 0.4 + 0.3 down. An image
        // 100 pixels square would have it from 25 to 75 and from 30 to 70.
        p.drawEllipse(QRectF(image.width() * 0.25, image.height() * 0.3, image.width() * 0.5,
                             image.height() * 0.4));
        // Painting has to end before the image is handed to the cache, as the painter still holds
        // it until then.
        p.end();
        AppImageMemoryCache::shared().insert(request->key, image);
    }
    return url;
}

// The margin applies above and below only, so rows and bars reach the full width of the scene.
QWidget* column(int spacing, int margin = 0) {
    auto* scene = new QWidget;
    auto* layout = new QVBoxLayout(scene);
    layout->setContentsMargins(0, margin, 0, margin);
    layout->setSpacing(spacing);
    return scene;
}

// The scene must already have a layout, as column() gives it; adding to that layout also makes the
// scene the parent of both widgets.
void addLabelled(QWidget* scene, const QString& label, QWidget* widget) {
    auto* eyebrow = new ZuvaEyebrow(label);
    eyebrow->setContentsMargins(14, 0, 0, 0);
    scene->layout()->addWidget(eyebrow);
    scene->layout()->addWidget(widget);
}

QWidget* buildRows() {
    QWidget* scene = column(6, 8);
    const auto noop = [] {};
    struct Case {
        // The last two fields may be left out: a width of 0 leaves the row to the layout, and the
        // state is then plain enabled. A case that sets just the state has to write the 0 before
        // it.
        const char* label;
        bool selected;
        std::function<void(ChatModel&)> change;
        int width = 0;  // the row's own, when narrower than the scene
        PinnedState state = PinnedState::enabled;
    };
    const Case cases[] = {
        {"active, unread", false, [](ChatModel& e) { e.unreadCount = 3; }},
        {"selected, unread", true, [](ChatModel& e) { e.unreadCount = 3; }},
        {"cancelled", false, [](ChatModel& e) { e.paStatus = QStringLiteral("cancelled"); }},
        {"complete", false,
         [](ChatModel& e) {
             e.paStatus = QStringLiteral("completed");
             e.paStep = 10;
         }},
        {"pending deletion", false, [](ChatModel& e) { e.isPendingDeletion = true; }},
        {"no last message", false,
         [](ChatModel& e) {
             // Clears the time along with the text; the next case clears the text alone, which
             // leaves a row with a time but no message.
             e.lastMessageContent.reset();
             e.lastMessageAt.reset();
         }},
        {"only a time · say hello", false, [](ChatModel& e) { e.lastMessageContent.reset(); }},
        {"muted, 120 unread", false,
         [](ChatModel& e) {
             e.isMuted = true;
             e.unreadCount = 120;
         }},
        {"thumbnail from the cache", false,
         [](ChatModel& e) { e.productImageUrl = prefilledPicture(); }},
        {"no amount, no id", false,
         [](ChatModel& e) {
             e.totalAmount.reset();
             e.paID.reset();
             e.paStep = 12;
         }},
        {"long step name", false, [](ChatModel& e) { e.paStep = 4; }},
        {"long step name, narrow", false, [](ChatModel& e) { e.paStep = 4; }, 300},
        {"narrow, unread", false, [](ChatModel& e) { e.unreadCount = 3; }, 240},
        {"hovered, unread", false, [](ChatModel& e) { e.unreadCount = 3; }, 0,
         PinnedState::hovered},
        {"focused, unread", false, [](ChatModel& e) { e.unreadCount = 3; }, 0,
         PinnedState::focused},
        {"selected, focused", true, [](ChatModel&) {}, 0, PinnedState::focused},
        {"pressed", false, [](ChatModel&) {}, 0, PinnedState::pressed},
    };
    for (const Case& c : cases) {
        // A fresh sample on each pass, so one case's change does not leak into the next. The
        // change is applied before the row is built from the entry.
        ChatModel entry = sampleDeal();
        c.change(entry);
        // "s1" is the sample's sellerMongoId, so the rows are seen from the seller's side.
        auto* row = new ZuvaPaRow(entry, QStringLiteral("s1"), c.selected, noop, noop);
        row->setClock(sceneClock());
        if (c.width > 0) row->setFixedWidth(c.width);
        pinned(row, c.state);
        addLabelled(scene, QString::fromUtf8(c.label), row);
    }
    // The rows share a single pulse, so one pin after the loop is enough; the strips below have
    // one each and are pinned one by one.
    ZuvaPaRow::sharedPulse().pin(0.5);
    return scene;
}

QWidget* buildStrips() {
    QWidget* scene = column(8, 8);
    // The last two numbers are the step and the count of steps: 4 of 11 stands partway, 16 of 16
    // is the full strip. The second title is long on purpose, to show how it fits in the width.
    const std::pair<const char*, ZuvaPaStrip::Fields> strips[] = {
        {"sale, step 4 of 11",
         {"1042", "DJI Mini 4 Pro Fly More Combo", "₹ 84500", "Payment", 4, 11}},
        {"exchange, step 16 of 16",
         {"2210", "Avata 2 for Mavic 3 Classic with a very long title", "₹ 120000", "Complete", 16,
          16}},
    };
    for (const auto& [label, fields] : strips) {
        auto* strip = new ZuvaPaStrip(fields);
        strip->pulse()->pin(0.5);
        addLabelled(scene, QString::fromUtf8(label), strip);
    }
    return scene;
}

QWidget* buildActionBars() {
    QWidget* scene = column(8, 8);
    const ZuvaPaActionBar::Fields turn{ZuvaPaActionVariant::turn,
                                       "Payment",
                                       3,
                                       11,
                                       "Pay ₹84,500 to Vorn",
                                       "Hawk pays to Vorn UPI. The money is held until the drone "
                                       "arrives and is checked, then released to the seller."};
    addLabelled(scene, "turn, two actions",
                new ZuvaPaActionBar(turn, new ZuvaButton("Pay now", [] {}),
                                    new ZuvaButton(
                                        "Help", [] {}, ZuvaButtonVariant::secondary)));
    addLabelled(scene, "turn, one action",
                new ZuvaPaActionBar(turn, new ZuvaButton("Pay now", [] {})));
    // The waiting and complete bars are copies of `turn` with a new variant and headline, so they
    // keep its step name, its 3 of 11 and its explanation. A change to `turn` shows in them too.
    ZuvaPaActionBar::Fields waiting = turn;
    waiting.variant = ZuvaPaActionVariant::waiting;
    waiting.headline = "Waiting for Falcon";
    auto* waitingBar = new ZuvaPaActionBar(waiting);
    waitingBar->dotPulse()->pin(0.5);
    addLabelled(scene, "waiting, without actions", waitingBar);
    ZuvaPaActionBar::Fields complete = turn;
    complete.variant = ZuvaPaActionVariant::complete;
    complete.headline = "Payment received";
    addLabelled(scene, "complete", new ZuvaPaActionBar(complete));
    return scene;
}

const SceneRegistration dealRow{"deal-row", 420, buildRows};
const SceneRegistration dealStrip{"deal-strip", 420, buildStrips};
const SceneRegistration actionBar{"action-bar", 420, buildActionBars};

}  // namespace
}  // namespace vornex::gallery
