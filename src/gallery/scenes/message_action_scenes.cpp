/*
 * Builds its scenes from fixed messages and deals, so they need neither an account nor a server.
 * Sheets, bars and dialogs are laid out side by side or stacked as ordinary child widgets, with
 * handlers that do nothing. The forward picker reads its deals through a provider, so each picker
 * gets its own container in which that provider is overridden before the picker is made.
 */
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "features/pactoras/providers/pactoras_provider.h"
#include "features/pactoras/widgets/chat/deal_message_actions.h"
#include "features/pactoras/widgets/chat/forward_destination_picker.h"
#include "features/pactoras/widgets/chat/message_actions_sheet.h"
#include "gallery.h"
#include "platform/state/provider_container.h"

// The deal chat's message actions: the actions sheet for four kinds of
// message, the selection bar, the forward picker and the two confirmations.
namespace vornex::gallery {
namespace {

// The viewing user's id. messageOf gives it to buyer messages, which makes those the user's own.
const QString user = QStringLiteral("uid-1");

// Ids are derived from the sender type: "seller" gives m-seller and uid-seller. Two buyer messages
// therefore share the id m-buyer, which is fine only while each is shown in a sheet of its own.
PactoraMessage messageOf(const QString& senderType, const QString& type, const QString& content) {
    PactoraMessage m;
    m.id = QStringLiteral("m-") + senderType;
    m.paID = QStringLiteral("1042");
    m.senderType = senderType;
    m.senderId = senderType == QLatin1String("buyer") ? user : QStringLiteral("uid-") + senderType;
    m.type = type;
    m.content = content;
    return m;
}

QWidget* buildMessageActions() {
    // Every callback is set, so differences between the sheets come from the message and the other
    // inputs, not from a missing handler.
    const BubbleCallbacks all{
        .onEdit = [](const PactoraMessage&) {},
        .onForward = [](const PactoraMessage&) {},
        .onReply = [](const PactoraMessage&) {},
        .onDelete = [](const PactoraMessage&) {},
        .onReact = [](const PactoraMessage&, const QString&) {},
        .onTogglePin = [](const PactoraMessage&, bool) {},
    };
    PactoraMessage photo = messageOf("buyer", "image", "The box, still sealed");
    photo.mediaUrls = {QStringLiteral("https://cdn.example.invalid/box.jpg")};
    // The list copies its elements, so the photo needs its address before this point. The last
    // case is an own text message with empty content.
    const std::vector<MessageActionsInputs> cases{
        {messageOf("seller", "text", "Yes, 14 flights and no crashes."), user, {}, true, all},
        {photo, user, {QStringLiteral("fpvking")}, false, all},
        {messageOf("ai_lawyer", "text", "Under the escrow rules the seller uploads..."),
         user,
         {},
         false,
         all},
        {messageOf("buyer", "text", ""), user, {}, false, all},
    };
    auto* scene = new QWidget;
    auto* row = new QHBoxLayout(scene);
    row->setContentsMargins({});
    row->setSpacing(12);
    // Equal stretch gives the sheets equal shares of the width, and bottom alignment lines up
    // their lower edges when their heights differ.
    for (const MessageActionsInputs& inputs : cases)
        row->addWidget(MessageActionsSheet::card(new MessageActionsSheet(inputs)), 1,
                       Qt::AlignBottom);
    return scene;
}

QWidget* buildSelectionBar() {
    auto* scene = new QWidget;
    auto* column = new QVBoxLayout(scene);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(12);
    // Deletion appears with nothing selected and with three messages, forwarding with two.
    const struct {
        DealRoomContext::SelectionPurpose purpose;
        int count;
    } states[] = {
        {DealRoomContext::SelectionPurpose::deletion, 0},
        {DealRoomContext::SelectionPurpose::deletion, 3},
        {DealRoomContext::SelectionPurpose::forward, 2},
    };
    for (const auto& s : states) {
        auto* bar = new SelectionActionBar;
        bar->setOnCancel([] {});
        bar->setOnAction([] {});
        bar->setState(s.purpose, s.count, false);
        column->addWidget(bar);
    }
    return scene;
}

PactoraGroup dealOf(const QString& id, const QString& title, const QString& seller) {
    PactoraGroup deal;
    deal.id = id;
    // The number is parsed from the id, "1042" giving 1042. An id that is not a number would give
    // 0.
    deal.paID = id.toLongLong();
    deal.productTitle = title;
    deal.buyerCallSign = QStringLiteral("skyhawk");
    deal.sellerCallSign = seller;
    return deal;
}

// The user's deals, fixed.
class FixedDeals final : public PactorasListNotifier {
public:
    explicit FixedDeals(std::vector<PactoraGroup> deals) : _deals(std::move(deals)) {}

protected:
    // Returns the whole list at once and reports that there is no more, so no further page is
    // expected.
    PactorasState build() override { return {.pactoras = _deals, .hasMore = false}; }

private:
    std::vector<PactoraGroup> _deals;
};

// One picker on a container of its own, in a frame of a sheet's height.
class PickerHolder final : public QWidget {
public:
    PickerHolder(std::vector<PactoraGroup> deals, const QString& query) {
        // The override has to be in place before the picker receives the container. The lambda
        // holds its own copy of the deals because it can run after this constructor has returned.
        _container.overrideWith(pactorasProvider,
                                [deals](Ref&) { return std::make_unique<FixedDeals>(deals); });
        setFixedHeight(420);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins({});
        auto* picker = new ForwardDestinationPicker(_container, QStringLiteral("1042"));
        picker->searchField()->controller()->setText(query);
        layout->addWidget(picker->card());
    }
    // Members are destroyed before QWidget's destructor deletes the children. Deleting them here
    // first means that the picker's widgets are gone while the container they use still exists.
    ~PickerHolder() override { qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly)); }

private:
    ProviderContainer _container;
};

QWidget* buildForwardPicker() {
    const std::vector<PactoraGroup> deals{
        dealOf("1042", "DJI Mini 4 Pro Fly More Combo", "fpvking"),
        dealOf("1043", "iFlight Nazgul5 V3 6S HD", "RotorVik"),
        dealOf("1044", "Caddx Vista + Nebula Pro kit", "kabir"),
        dealOf("1045", "RadioMaster TX16S MkII (ELRS) with a very long listing title", "nisha"),
    };
    auto* scene = new QWidget;
    auto* row = new QHBoxLayout(scene);
    row->setContentsMargins({});
    row->setSpacing(12);
    // The pickers show the full list, a search and a short list. No title or call sign contains
    // "gopro", so the second has no match. The third is given only deal 1042, the very id the
    // picker is opened with.
    row->addWidget(new PickerHolder(deals, {}));
    row->addWidget(new PickerHolder(deals, QStringLiteral("gopro")));
    row->addWidget(new PickerHolder({deals[0]}, {}));
    return scene;
}

// Adding the dialog to the layout makes it a child of the scene, which then owns it.
QWidget* dialogScene(QWidget* dialog) {
    auto* scene = new QWidget;
    auto* layout = new QVBoxLayout(scene);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(dialog);
    return scene;
}

const SceneRegistration messageActions{"message-actions", 1240, &buildMessageActions};
const SceneRegistration selectionBar{"selection-bar", 560, &buildSelectionBar};
const SceneRegistration forwardPicker{"forward-picker", 1100, &buildForwardPicker};
// The builder takes no arguments, so a lambda supplies them and makes a new dialog at each call.
const SceneRegistration deleteMessages{"delete-messages", 480,
                                       [] { return dialogScene(deleteMessagesDialog(3)); }};
const SceneRegistration replacePin{"replace-pin", 480,
                                   [] { return dialogScene(replacePinDialog()); }};

}  // namespace
}  // namespace vornex::gallery
