/*
 * Table-driven checks of what a deal's screens show and permit for a given step, role, claim and
 * price. A case states only the fields that matter to it in a DealOf, make() expands that into a
 * full PactoraGroup, and the group goes to the function or widget under test. Control flags come
 * back as a struct of booleans, which on() flattens to a list of names so that one string can be
 * compared. Milestones depend on the deals seen before, so those cases are sequences fed in order
 * to one object. The last test also builds real widgets, for which Qt requires a running
 * QApplication.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <limits>
#include <vector>

#include "core/widgets/zuva/zuva_pa_row.h"
#include "core/widgets/zuva/zuva_pa_strip.h"
#include "features/chat/widgets/chat_list_item.h"
#include "features/pactoras/providers/pactora_detail_providers.h"
#include "features/pactoras/utils/deal_milestones.h"
#include "features/pactoras/utils/deal_room_rules.h"
#include "features/pactoras/utils/quick_replies.h"
#include "features/pactoras/widgets/room/collapsible_pactora_header.h"
#include "features/pactoras/widgets/room/imminent_step_action_bar.h"

using namespace vornex;

namespace {

// The tables fill this with designated initializers, which C++ accepts only in declaration order,
// so moving a field breaks cases such as {.step = 3, .agreed = 5000, .returnStatus = ...}. Fields
// left out keep the defaults: an open sale at step 3 with no agreed price.
struct DealOf {
    // Counted from zero, while the header counts from one: step 3 is shown as 4 of 11, and the
    // last sale step is 10.
    qint64 step = 3;
    bool exchange = false;
    // When empty, the header shows the product price of 1500 as it is; when set, it replaces that
    // price and a fee is added.
    std::optional<double> agreed;
    std::optional<double> shipping;
    bool closed = false;
    bool complete = false;
    // Holds user ids such as "m-buyer", not role names.
    QStringList deletionBy;
    // Absent and the text "none" both mean no return: at step 3 a buyer gets the same controls
    // either way. The other values used here, "rejected" included, put the return banner in place
    // of the step bar.
    std::optional<QString> returnStatus;
};

// The parties, title and price are fixed, so the expected texts in the tables can rely on them:
// "skyhawk" is always the buyer, "fpvking" the seller, and 1500 the price before any agreement.
PactoraGroup make(const DealOf& d) {
    PactoraGroup deal;
    deal.id = QStringLiteral("1042");
    deal.paID = 1042;
    deal.buyerMongoId = QStringLiteral("m-buyer");
    deal.sellerMongoId = QStringLiteral("m-seller");
    deal.buyerCallSign = QStringLiteral("skyhawk");
    deal.sellerCallSign = QStringLiteral("fpvking");
    deal.productTitle = QStringLiteral("DJI Mini");
    deal.productPrice = 1500;
    deal.step = d.step;
    deal.isExchange = d.exchange;
    deal.agreedPrice = d.agreed;
    deal.agreedShipping = d.shipping;
    deal.closed = d.closed;
    deal.complete = d.complete;
    deal.deletionBy = d.deletionBy;
    deal.returnStatus = d.returnStatus;
    return deal;
}

// The controls that are on, by name.
QStringList on(const DealControls& c) {
    QStringList names;
    // The order of this table is part of every expected string, so moving a row breaks the cases
    // that list both names. A flag of DealControls without a row here goes unchecked, because
    // nothing else in the table test looks at it.
    const std::pair<const char*, bool> fields[] = {
        {"administrator", c.isAdministrator},
        {"mute", c.muteButton},
        {"adminMenu", c.adminMenu},
        {"participantDelete", c.participantDelete},
        {"deletionBanner", c.underDeletionBanner},
        {"resume", c.resume},
        {"returnBanner", c.returnBanner},
        {"stepBar", c.stepBar},
        {"turn", c.stepBarTurn},
        {"returnButton", c.returnButton},
        {"confirmPayment", c.confirmPayment},
        {"chatDelete", c.chatDelete},
        {"priceBar", c.agreedPriceBar},
        {"priceEditable", c.agreedPriceEditable},
        {"adminStepList", c.adminStepList},
    };
    for (const auto& [name, isOn] : fields)
        if (isOn) names << QString::fromLatin1(name);
    return names;
}

// Stands both for a viewer who is not a party and for a role not known yet; the two get the same
// read-only treatment.
const std::optional<QString> none;
const std::optional<QString> buyer = QStringLiteral("buyer");
const std::optional<QString> seller = QStringLiteral("seller");
const std::optional<QString> admin = QStringLiteral("admin");
// Names the buyer, so the cases that view such a deal as the seller see a deletion the other side
// has asked for.
const QStringList pending{QStringLiteral("m-buyer")};

}  // namespace

TEST(DealControls, WhoMayDoWhat) {
    const struct {
        const char* name;
        DealOf deal;
        std::optional<QString> role;
        // The claim alone does not make an administrator: a buyer holding it at step 4 gains
        // confirmPayment but neither adminMenu nor adminStepList, and with no role it adds
        // nothing.
        bool claim;
        // False for a cached deal. For a buyer at step 3 with 5000 agreed, that removes
        // participantDelete, turn, chatDelete and priceEditable, and leaves mute, stepBar and
        // priceBar, which only show or do not touch the deal.
        bool live;
        // Names separated by single spaces, in the order of on()'s table. The whole string is
        // compared, so a control that is wrongly on fails a case just as a missing one does.
        const char* expected;
    } cases[] = {
        {"an administrator who is neither party",
         {.step = 3},
         admin,
         true,
         true,
         "administrator mute adminMenu stepBar turn adminStepList"},
        {"a buyer at step 3 of an open deal",
         {.step = 3},
         buyer,
         false,
         true,
         "mute participantDelete stepBar turn chatDelete"},
        {"a buyer at step 4", {.step = 4}, buyer, false, true, "mute stepBar"},
        {"a buyer of a closed deal", {.step = 2, .closed = true}, buyer, false, true, "mute"},
        {"a seller's turn",
         {.step = 2},
         seller,
         false,
         true,
         "mute participantDelete stepBar turn chatDelete"},
        {"a deal under deletion: the header's button stays, the chat's goes",
         {.step = 3, .deletionBy = pending},
         seller,
         false,
         true,
         "mute participantDelete deletionBanner resume stepBar"},
        {"a party with the claim gets no chat delete",
         {.step = 3},
         seller,
         true,
         true,
         "mute participantDelete stepBar"},
        {"an administrator at step 4",
         {.step = 4},
         admin,
         true,
         true,
         "administrator mute adminMenu stepBar turn confirmPayment adminStepList"},
        {"a buyer with the claim at step 4",
         {.step = 4},
         buyer,
         true,
         true,
         "mute stepBar confirmPayment"},
        {"a closed deal offers the administrator no step action",
         {.step = 1, .closed = true},
         admin,
         true,
         true,
         "administrator mute adminMenu adminStepList"},
        {"a closed deal at step 4",
         {.step = 4, .closed = true},
         admin,
         true,
         true,
         "administrator mute adminMenu adminStepList"},
        {"the buyer's return button from step 8",
         {.step = 8},
         buyer,
         false,
         true,
         "mute stepBar turn returnButton"},
        {"not at step 7", {.step = 7}, buyer, false, true, "mute stepBar turn"},
        {"nor on a closed deal", {.step = 9, .closed = true}, buyer, false, true, "mute"},
        {"a return shows only its banner",
         {.step = 9, .agreed = 5000, .returnStatus = QStringLiteral("pending_approval")},
         buyer,
         false,
         true,
         "mute returnBanner"},
        {"a rejected return too",
         {.step = 8, .returnStatus = QStringLiteral("rejected")},
         admin,
         true,
         true,
         "administrator mute adminMenu returnBanner adminStepList"},
        {"with the agreed-price bar up to step 3",
         {.step = 3, .agreed = 5000, .returnStatus = QStringLiteral("in_progress")},
         buyer,
         false,
         true,
         "mute participantDelete returnBanner priceBar priceEditable"},
        {"no return at all",
         {.step = 3, .returnStatus = QStringLiteral("none")},
         buyer,
         false,
         true,
         "mute participantDelete stepBar turn chatDelete"},
        {"the agreed-price bar goes from step 4",
         {.step = 4, .agreed = 5000},
         buyer,
         false,
         true,
         "mute stepBar"},
        // Read-only: a non-party without the claim, or anyone while the role is unknown.
        {"a non-party without the claim",
         {.step = 3, .agreed = 5000, .deletionBy = pending},
         none,
         false,
         true,
         "mute deletionBanner stepBar priceBar"},
        {"an unknown role with the claim", {.step = 4}, none, true, true, "mute stepBar"},
        {"an unknown role at a step for everyone", {.step = 1}, none, false, true, "mute stepBar"},
        // A deal known only from the cache: nothing that acts on it until its document.
        {"a cached deal",
         {.step = 3, .agreed = 5000},
         buyer,
         false,
         false,
         "mute stepBar priceBar"},
        {"the same deal live",
         {.step = 3, .agreed = 5000},
         buyer,
         false,
         true,
         "mute participantDelete stepBar turn chatDelete priceBar priceEditable"},
        {"a cached deal of an administrator",
         {.step = 4},
         admin,
         true,
         false,
         "administrator mute stepBar"},
        {"a cached deal past step 7", {.step = 8}, buyer, false, false, "mute stepBar"},
        {"a cached deal under deletion",
         {.step = 2, .deletionBy = pending},
         seller,
         false,
         false,
         "mute deletionBanner stepBar"},
        {"an exchange at Party A's collateral",
         {.step = 2, .exchange = true},
         seller,
         false,
         true,
         "mute participantDelete stepBar turn chatDelete"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(on(dealControls(make(c.deal), c.role, c.claim, c.live)).join(' ').toStdString(),
                  c.expected)
            << c.name;
}

// Each result depends on the deal before it. The first deal only sets the baseline and celebrates
// nothing, even if already complete. Completion outranks a step change, as in 9 to 10 with
// complete set, and a step forward outranks a newly agreed price.
TEST(DealMilestones, CelebrateOnlyWhatHappensWhileTheRoomIsOpen) {
    const struct {
        const char* name;
        // Successive states of one deal. The comparison is with the latest state, not the highest
        // step reached: in 6, 4, 5 the fall to 4 is silent and the rise to 5 is celebrated.
        std::vector<DealOf> deals;
        // Needs as many entries as there are deals, since the loop indexes it by the deal's
        // position without a bounds check.
        std::vector<const char*> expected;  // per deal, "" for nothing
    } cases[] = {
        {"opening at step 5, then step 6",
         {{.step = 5}, {.step = 6}},
         {"", "Step 6 of 11 complete"}},
        {"payment", {{.step = 3}, {.step = 4}}, {"", "Payment secured"}},
        {"an exchange's collateral",
         {{.step = 3, .exchange = true}, {.step = 4, .exchange = true}},
         {"", "Payment secured"}},
        {"an exchange's step",
         {{.step = 9, .exchange = true}, {.step = 10, .exchange = true}},
         {"", "Step 10 of 16 complete"}},
        {"closed and complete with a step change",
         {{.step = 9}, {.step = 10, .closed = true, .complete = true}},
         {"", "Deal complete 🎉"}},
        {"closed without completing", {{.step = 2}, {.step = 2, .closed = true}}, {"", ""}},
        {"terms agreed at the same step, then changed",
         {{.step = 1}, {.step = 1, .agreed = 5000}, {.step = 1, .agreed = 5200}},
         {"", "Terms agreed", ""}},
        {"a step back, then forward",
         {{.step = 6}, {.step = 4}, {.step = 5}},
         {"", "", "Step 5 of 11 complete"}},
        {"a step forward beats the price",
         {{.step = 1}, {.step = 2, .agreed = 5000}},
         {"", "Step 2 of 11 complete"}},
        {"already complete when opened",
         {{.step = 10, .closed = true, .complete = true},
          {.step = 10, .closed = true, .complete = true}},
         {"", ""}},
    };
    for (const auto& c : cases) {
        // A new object for each case: a reused one would compare a case's opening deal with the
        // last deal of the case before, and the opening would no longer be a baseline.
        DealMilestones milestones;
        for (std::size_t i = 0; i < c.deals.size(); ++i) {
            const std::optional<ZuvaMilestone> m = milestones.evaluate(make(c.deals[i]));
            // No milestone is turned into an empty string, so that one comparison covers both
            // outcomes.
            EXPECT_EQ(m ? m->message.toStdString() : std::string(), c.expected[i])
                << c.name << ", deal " << i;
        }
    }
}

TEST(DealHeader, DerivesWhatItShows) {
    struct Case {
        const char* name;
        DealOf deal;
        // A buyer or seller sees the other's call sign; an administrator or an unknown role sees
        // both, buyer first.
        std::optional<QString> role;
        const char* party;
        // The total includes shipping and a fee: 5000 with 100 shipping gives 5200, so the fee is
        // 100, while 500 gives 520, a fee of 20.
        const char* amount;
        const char* step;
        // One-based and held within 1 and the total: step -2 gives 1, and step 11 of a sale gives
        // 11 rather than 12. For the largest qint64, adding one before limiting the value would
        // overflow.
        int current;
        int total;
    };
    // A vector rather than an array, because the loop below appends the invalid prices. Of those,
    // 1e19 is already beyond the qint64 range, and NaN fails every ordinary comparison, so a plain
    // "less than zero" test would let it through.
    std::vector<Case> cases = {
        {"an administrator", {.step = 3}, admin, "skyhawk ↔ fpvking", "₹ 1500", "Payment", 4, 11},
        {"a role not yet known",
         {.step = 0},
         none,
         "skyhawk ↔ fpvking",
         "₹ 1500",
         "Group Created",
         1,
         11},
        {"a seller",
         {.agreed = 5000, .shipping = 100},
         seller,
         "skyhawk",
         "₹ 5200",
         "Payment",
         4,
         11},
        {"a buyer", {.agreed = 500}, buyer, "fpvking", "₹ 520", "Payment", 4, 11},
        {"past the last sale step", {.step = 11}, buyer, "fpvking", "₹ 1500", "Complete", 11, 11},
        {"an exchange's last step",
         {.step = 15, .exchange = true},
         buyer,
         "fpvking",
         "₹ 1500",
         "Exchange Complete",
         16,
         16},
        {"a negative step", {.step = -2}, buyer, "fpvking", "₹ 1500", "Group Created", 1, 11},
        {"a step beyond every number",
         {.step = std::numeric_limits<qint64>::max()},
         buyer,
         "fpvking",
         "₹ 1500",
         "Complete",
         11,
         11},
    };
    // A price no price can be gives no total, never the fee added to it.
    for (const double agreed : {-1.0, 1e19, 1e300, qQNaN()})
        cases.push_back({"a price that is no amount",
                         {.agreed = agreed},
                         buyer,
                         "fpvking",
                         "Invalid amount",
                         "Payment",
                         4,
                         11});
    for (const auto& c : cases) {
        const PactoraGroup deal = make(c.deal);
        using H = CollapsiblePactoraHeader;
        EXPECT_EQ(H::otherParty(deal, c.role).toStdString(), c.party) << c.name;
        EXPECT_EQ(H::amountText(deal).toStdString(), c.amount) << c.name;
        EXPECT_EQ(H::stepName(deal).toStdString(), c.step) << c.name;
        EXPECT_EQ(H::currentStep(deal), c.current) << c.name;
        EXPECT_EQ(H::totalSteps(deal), c.total) << c.name;
    }
}

// A deal whose last step is done stands one past its list, closed complete as
// the service leaves it, and every screen that reads the step reads it as the
// end: the strip on its last tick, no step bar, the deal's completion
// celebrated, the list's row on its last tick without a step name, the chat
// list's chip "Complete". Nothing indexes past the list, far past it included.
TEST(DealPastItsLastStep, EveryScreenReadsTheEnd) {
    const struct {
        const char* name;
        // Wide enough for the largest qint64, the harshest input for code that adds one to a step
        // or narrows it to int.
        qint64 step;
        bool exchange;
        // The length of the step list, hence one more than its last index: a sale runs from 0 to
        // 10 and an exchange from 0 to 15.
        int total;
    } cases[] = {
        {"a sale", 11, false, 11},
        {"an exchange", 16, true, 16},
        {"a sale far past", 4000, false, 11},
        {"an exchange far past", std::numeric_limits<qint64>::max(), true, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PactoraGroup deal =
            make({.step = c.step, .exchange = c.exchange, .closed = true, .complete = true});
        using H = CollapsiblePactoraHeader;
        EXPECT_EQ(H::stepName(deal), QStringLiteral("Complete"));
        EXPECT_EQ(H::currentStep(deal), c.total);
        EXPECT_EQ(H::totalSteps(deal), c.total);
        // The strip takes the header's derived values, already limited to the total, not the raw
        // step.
        ZuvaPaStrip strip({QString::number(deal.paID), deal.productTitle, H::amountText(deal),
                           H::stepName(deal), H::currentStep(deal), H::totalSteps(deal)});
        // The widget is never shown, so no layout sizes it; the geometry check and the grab need
        // this explicit size.
        strip.resize(480, strip.sizeHint().height());
        EXPECT_TRUE(strip.rect().contains(strip.pulseRect())) << "the dot on the last tick";
        // arg() replaces both %1 marks with the same number, giving "11 / 11" for a sale.
        EXPECT_EQ(strip.countText(), QStringLiteral("%1 / %1").arg(c.total));
        // grab() renders the widget, so the painting code itself runs with the out-of-range step.
        EXPECT_FALSE(strip.grab().isNull());

        // This text is "Completed", unlike the step name "Complete"; code comparing either must
        // use the right one.
        EXPECT_EQ(calculateWhoseTurn(deal.step, deal), QStringLiteral("Completed"));
        for (const std::optional<QString>& role : {none, buyer, seller, admin}) {
            EXPECT_FALSE(isUserTurn(deal.step, role, deal));
            ImminentStepActionBar bar({}, {});
            bar.setState(ImminentStepActionBar::State::of(
                deal, role, false, calculateWhoseTurn(deal.step, deal), false));
            EXPECT_EQ(bar.bar(), nullptr);
            // Past the end, every role gets exactly what a call with no role and step -1 gets, so
            // no suggestions specific to a step remain.
            EXPECT_EQ(quickReplySuggestions(role.value_or(QString()), deal.step),
                      quickReplySuggestions({}, -1));
        }
        // on() returns a list, so contains() matches the whole name and not part of another.
        EXPECT_FALSE(on(dealControls(deal, seller, false, true)).contains("stepBar"));

        // The open deal at the last real step must be evaluated first. Without that baseline the
        // completed deal would count as already complete on opening, and nothing would be
        // celebrated.
        DealMilestones milestones;
        (void)milestones.evaluate(make({.step = c.total - 1, .exchange = c.exchange}));
        const std::optional<ZuvaMilestone> reached = milestones.evaluate(deal);
        EXPECT_EQ(reached, ZuvaMilestone::dealComplete()) << "from the list's last step";
        // The message limits the step to the total as well: step 4000 of a sale reads "Step 11 of
        // 11 complete".
        EXPECT_EQ(ZuvaMilestone::step(deal.step, c.total).message,
                  QStringLiteral("Step %1 of %1 complete").arg(c.total));

        // The chat list works from its own model, not from a PactoraGroup, so the same finished
        // deal is described again here, with the raw step left unlimited.
        ChatModel entry;
        entry.isPactora = true;
        entry.paID = deal.id;
        entry.paStep = deal.step;
        entry.paIsExchange = c.exchange;
        entry.paStatus = QStringLiteral("completed");
        entry.productTitle = deal.productTitle;
        ZuvaPaRow row(entry, QStringLiteral("m-seller"), false, [] {});
        row.resize(400, row.sizeHint().height());
        const ZuvaPaRow::View& view = row.view();
        EXPECT_EQ(view.totalSteps, c.total);
        // The row counts from zero, unlike the strip, so its last tick is total - 1: 10 for a
        // sale, 15 for an exchange.
        EXPECT_EQ(view.clampedStep, c.total - 1);
        // Null because the raw step has no entry in the list, even though the tick position is
        // limited to the last one; code that reads the step's name from the view must allow for
        // this.
        EXPECT_EQ(view.stepInfo, nullptr);
        EXPECT_TRUE(
            QRectF(row.rect()).contains(ZuvaPaRow::pulseRect(QRectF(row.rect()), view, &row)));
        EXPECT_FALSE(row.grab().isNull());
        EXPECT_EQ(ChatListItem::stepChipText(deal.step), QStringLiteral("Complete"));
    }
}
