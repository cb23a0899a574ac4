#include <QVBoxLayout>

#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "features/pactoras/widgets/chat/pactora_message_bubble_view.h"
#include "gallery.h"

// The deal chat's message bubbles in their kinds and states, from one sample
// deal: PA 1203, the Nazgul sold by RotorVik to SkyWren.
namespace vornex::gallery {
namespace {

constexpr int sceneWidth = 640;
constexpr int itemSpacing = 6;

const QString buyerId = QStringLiteral("m-skywren");
const QString sellerId = QStringLiteral("m-rotorvik");

// A message of the deal at a fixed time of day, so the scene does not change.
PactoraMessage message(const QString& id, const QString& senderType, const QString& content,
                       QTime at = QTime(15, 7)) {
    PactoraMessage m;
    m.id = id;
    m.paID = QStringLiteral("1203");
    m.senderType = senderType;
    m.content = content;
    m.timestamp = QDateTime(QDate(2026, 3, 14), at);
    if (senderType == QLatin1String("buyer")) {
        m.senderId = buyerId;
        m.senderCallSign = QStringLiteral("SkyWren");
    } else if (senderType == QLatin1String("seller")) {
        m.senderId = sellerId;
        m.senderCallSign = QStringLiteral("RotorVik");
    } else if (senderType == QLatin1String("admin")) {
        m.senderId = QStringLiteral("m-vorndesk");
        m.senderCallSign = QStringLiteral("VornDesk");
    } else if (senderType == QLatin1String("ai_lawyer")) {
        m.senderId = QStringLiteral("vorn-ai-lawyer");
        m.senderCallSign = QStringLiteral("AI Lawyer");
    }
    return m;
}

struct Item {
    PactoraMessage message;
    QString role = QStringLiteral("buyer");
    bool latestOwn = false;
    deal_chat::MessageStatus status = deal_chat::MessageStatus::sent;
    QStringList seenBy;
    bool selecting = false;
    bool selected = false;
    bool retry = true;
    double swipe = 0;
};

class Column {
public:
    Column() : _scene(new QWidget) {
        _layout = new QVBoxLayout(_scene);
        _layout->setContentsMargins(0, 0, 0, 0);
        _layout->setSpacing(itemSpacing);
    }

    Column& label(const QString& text) {
        auto* eyebrow = new ZuvaEyebrow(text);
        _layout->addWidget(eyebrow);
        return *this;
    }

    Column& add(const Item& item) {
        BubbleInputs in;
        in.role = item.role;
        in.isLatestOwn = item.latestOwn;
        in.status = item.status;
        in.seenByNames = item.seenBy;
        in.paId = QStringLiteral("1203");
        in.productTitle = QStringLiteral("iFlight Nazgul5 V3 6S HD");
        in.isSelectionMode = item.selecting;
        in.isSelected = item.selected;
        in.currentUserId = item.role == QLatin1String("seller") ? sellerId : buyerId;
        BubbleCallbacks callbacks;
        callbacks.onReply = [](const PactoraMessage&) {};
        callbacks.onReact = [](const PactoraMessage&, const QString&) {};
        callbacks.onSelectToggle = [] {};
        if (item.retry) callbacks.onRetry = [](const PactoraMessage&) {};
        auto* view = new PactoraMessageBubbleView(item.message, in, callbacks);
        if (item.swipe > 0) view->gestures()->swipe()->jumpTo(item.swipe);
        _layout->addWidget(view);
        return *this;
    }

    QWidget* scene() const { return _scene; }

private:
    QWidget* _scene;
    QVBoxLayout* _layout;
};

QWidget* buildText() {
    PactoraMessage forwarded = message("f1", "buyer", "Box and bills included, as promised.");
    forwarded.isForwarded = true;
    PactoraMessage edited = message("e1", "seller", "Packing it tonight, shipping tomorrow.");
    edited.isEdited = true;
    PactoraMessage unknown = message("x1", "buyer", "Is anyone there?");
    unknown.senderCallSign = QStringLiteral("Unknown");
    PactoraMessage links =
        message("l1", "seller",
                "@SkyWren the O3 manual is at https://www.dji.example/o3/manual.pdf and the "
                "tuning notes at www.rotorvik.example/nazgul5/pids. Ping @VornDesk if the "
                "escrow page does not load.",
                QTime(15, 9));
    PactoraMessage quote = message("q1", "buyer", "That is the one, paying now.", QTime(15, 12));
    quote.replyTo = ReplyToSnapshot{"p1", "RotorVik", "seller", "Nazgul5 on the bench", "image"};
    quote.reactions = {{"🔥", {sellerId}}, {"👍", {sellerId, buyerId}}};
    return Column()
        .add({message("o1", "buyer", "Would you do ₹33,000 with shipping?")})
        .add({message("p1", "seller", "I can do ₹32,000 plus ₹400 shipping.")})
        .add({message("a1", "admin", "Both of you, please agree the price in the app.")})
        .add({unknown})
        .add({forwarded})
        .add({edited})
        .add({links})
        .add({quote})
        .scene();
}

QWidget* buildStatus() {
    const auto own = [](const QString& id, const QString& text, const QString& sending) {
        PactoraMessage m = message(id, "buyer", text);
        m.status = sending;
        return m;
    };
    PactoraMessage synced = own("s7", "Synced to the WhatsApp group as well.", "sent");
    synced.syncedToWhatsApp = true;
    Column column;
    column.label(QStringLiteral("uploading"))
        .add({own("s1", "Unboxing video attached.", "uploading"), "buyer", true})
        .label(QStringLiteral("failed, with and without retry"))
        .add({own("s2", "Did the parcel leave?", "failed"), "buyer", true})
        .add({own("s3", "Tracking number please.", "failed"),
              "buyer",
              false,
              deal_chat::MessageStatus::sent,
              {},
              false,
              false,
              false})
        .label(QStringLiteral("sent, delivered, read"))
        .add({own("s4", "Paid just now.", "sent"), "buyer", true, deal_chat::MessageStatus::sent})
        .add({own("s5", "Paid just now.", "sent"), "buyer", true,
              deal_chat::MessageStatus::delivered})
        .add({own("s6", "Paid just now.", "sent"),
              "buyer",
              true,
              deal_chat::MessageStatus::read,
              {"RotorVik"}})
        .label(QStringLiteral("synced to WhatsApp"))
        .add({synced, "buyer", true, deal_chat::MessageStatus::delivered});
    return column.scene();
}

QWidget* buildAdmin() {
    PactoraMessage app = message("b1", "seller", "Sent from the app.");
    PactoraMessage fromWhatsApp = message("b2", "buyer", "Sent from the WhatsApp group.");
    fromWhatsApp.syncedFromWhatsApp = true;
    PactoraMessage toWhatsApp = message("b3", "seller", "Mirrored to the WhatsApp group.");
    toWhatsApp.syncedToWhatsApp = true;
    toWhatsApp.whatsappMessageId = QStringLiteral("wamid.1203.7");
    PactoraMessage mine = message("b4", "admin", "Payment confirmed by Vorn Bot.");
    return Column()
        .add({app, "admin"})
        .add({fromWhatsApp, "admin"})
        .add({toWhatsApp, "admin"})
        .add({mine, "admin", true})
        .scene();
}

QWidget* buildAi() {
    Column column;
    const std::pair<std::optional<double>, const char*> answers[] = {
        {0.95, "The seller must upload one continuous packing video before shipping."},
        {0.8,
         "A return is possible once the unboxing video shows the fault; see "
         "www.vorn.example/escrow/returns."},
        {0.5, "Collateral in an exchange is usually returned within 3 working days."},
        {std::nullopt, "I could not find that in the Pactora rules."},
    };
    int i = 0;
    for (const auto& [confidence, text] : answers) {
        ++i;
        PactoraMessage m = message(QStringLiteral("ai%1").arg(i), "ai_lawyer",
                                   QString::fromUtf8(text), QTime(15, 10 + i));
        m.confidence = confidence;
        column.add({m});
    }
    return column.scene();
}

QWidget* buildNotices() {
    PactoraMessage deletedOwn = message("d1", "buyer", "");
    deletedOwn.isDeleted = true;
    PactoraMessage deletedOther = message("d2", "seller", "");
    deletedOther.isDeleted = true;
    PactoraMessage join = message("j1", "seller", "");
    join.type = QStringLiteral("join");
    PactoraMessage blank = message("j2", "admin", "");
    blank.type = QStringLiteral("join");
    blank.senderCallSign = QStringLiteral("  ");
    return Column().add({deletedOwn}).add({deletedOther}).add({join}).add({blank}).scene();
}

QWidget* buildSelection() {
    PactoraMessage deleted = message("d3", "seller", "");
    deleted.isDeleted = true;
    return Column()
        .add({message("c1", "buyer", "Would you do ₹33,000 with shipping?"),
              "buyer",
              false,
              deal_chat::MessageStatus::sent,
              {},
              true,
              true})
        .add({message("c2", "seller", "I can do ₹32,000 plus ₹400 shipping."),
              "buyer",
              false,
              deal_chat::MessageStatus::sent,
              {},
              true,
              false})
        .add({deleted, "buyer", false, deal_chat::MessageStatus::sent, {}, true, false})
        .scene();
}

QWidget* buildSwipe() {
    Item at40{message("w1", "seller", "Swiped 40 px: the reply icon fades in.")};
    at40.swipe = 40;
    Item at70{message("w2", "buyer", "Swiped 70 px: let go and it replies.")};
    at70.swipe = 70;
    return Column().add(at40).add(at70).scene();
}

const SceneRegistration text{"bubble-text", sceneWidth, buildText};
const SceneRegistration status{"bubble-status", sceneWidth, buildStatus};
const SceneRegistration admin{"bubble-admin", sceneWidth, buildAdmin};
const SceneRegistration ai{"bubble-ai", sceneWidth, buildAi};
const SceneRegistration notices{"bubble-notices", sceneWidth, buildNotices};
const SceneRegistration selection{"bubble-selection", sceneWidth, buildSelection};
const SceneRegistration swipe{"bubble-swipe", sceneWidth, buildSwipe};

}  // namespace
}  // namespace vornex::gallery
