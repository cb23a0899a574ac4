/*
 * Checks the chat bubble's layout as data, without painting: a test builds a message and its
 * BubbleInputs, has PactoraMessageBubble::layout arrange them, and then asks the result for its
 * texts, icons, boxes and hit regions. BubbleInputs only points at the message, so the message has
 * to outlive every layout made from those inputs. Unless a test says otherwise the item is 700
 * wide in a 1000 by 700 window, and the cache is emptied before each test. Expected colours are
 * worked out again from the theme's tokens, by layering the same grounds under the ink, so they
 * follow the theme instead of being fixed numbers.
 */
#include <QtMath>
#include <functional>
#include <limits>

#include "bubble_fixture.h"
#include "core/theme/chat_colors.h"
#include "core/theme/list_text_cut.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_tokens.h"
#include "features/pactoras/widgets/chat/linkified_text.h"
#include "support/long_texts.h"
#include "support/shipped_themes.h"

using namespace vornex;
using namespace vornex::test;

// The cases set several competing fields at once, so that a change in the order of the rules shows
// up as a wrong kind. The order they pin is: join, deleted, AI answer, file with a URL, picture or
// video, and text for the rest.
TEST_F(BubbleTest, ChoosesTheKindInTheOrderOfItsRules) {
    // Starts each case from the same plain buyer's text and changes only the fields that matter to
    // it, so a case differs from "text" by what its lambda sets.
    const auto with = [](auto change) {
        PactoraMessage m = chatMessage(buyer, "SkyWren");
        change(m);
        return m;
    };
    const QStringList url{"https://cdn.example.invalid/a.jpg"};
    const struct {
        const char* name;
        PactoraMessage message;
        // No value means the message stands by itself and its own URLs count. A list, even an
        // empty one, replaces them.
        std::optional<QStringList> grouped;
        BubbleKind kind;
    } cases[] = {
        {"a join wins over deletion",
         with([](auto& m) {
             m.type = "join";
             m.isDeleted = true;
         }),
         {},
         BubbleKind::join},
        {"a deleted AI answer",
         with([](auto& m) {
             // Deletion is looked at before the sender's type, otherwise the text of a deleted
             // answer would still be shown.
             m.senderType = "ai_lawyer";
             m.isDeleted = true;
         }),
         {},
         BubbleKind::deleted},
        {"an AI answer",
         with([](auto& m) { m.senderType = "ai_lawyer"; }),
         {},
         BubbleKind::aiLawyer},
        {"a file with a URL",
         with([&](auto& m) {
             m.type = "file";
             m.mediaUrls = url;
         }),
         {},
         BubbleKind::file},
        {"a file without one", with([](auto& m) { m.type = "file"; }), {}, BubbleKind::text},
        {"a photo",
         with([&](auto& m) {
             m.type = "image";
             m.mediaUrls = url;
         }),
         {},
         BubbleKind::media},
        {"an image without URLs",
         with([](auto& m) { m.type = "image"; }),
         {},
         BubbleKind::unavailableMedia},
        {"a video without URLs",
         with([](auto& m) { m.type = "video"; }),
         {},
         BubbleKind::unavailableMedia},
        {"the run's URLs win", with([](auto& m) { m.type = "image"; }), url, BubbleKind::media},
        {"even when empty", with([&](auto& m) {
             // The message has a URL of its own here, but the empty list given for the run
             // replaces it, so nothing is left to show and the kind is unavailableMedia.
             m.type = "image";
             m.mediaUrls = url;
         }),
         QStringList(), BubbleKind::unavailableMedia},
        {"text", with([](auto&) {}), {}, BubbleKind::text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PactoraMessageBubble::kindOf(c.message, c.grouped), c.kind);
        BubbleInputs in = inputsFor(c.message, buyer);
        in.groupedMediaUrls = c.grouped;
        // The layout has to reach the same kind as kindOf when it gets the run's URLs through the
        // inputs.
        EXPECT_EQ(layOut(in)->kind, c.kind);
    }
}

// Own is decided by comparing the sender's type with the viewer's role, not by who the sender is:
// no user id is given here, and a message from another administrator still counts as own for an
// administrator.
TEST_F(BubbleTest, OwnMessagesFollowTheRoleAndStandOnTheRight) {
    const PactoraMessage fromOtherAdmin = chatMessage(admin, "VornDesk");
    BubbleInputs in = inputsFor(fromOtherAdmin, admin);
    auto layout = layOut(in);
    EXPECT_TRUE(layout->own);
    // 700 is the item's full width, so an own bubble touches the right edge, as the other side's
    // touches 0 below.
    EXPECT_EQ(layout->bubble.right(), 700);
    EXPECT_FALSE(layout->text("VornDesk")) << "no name on the own side";
    EXPECT_TRUE(bubbleBox(*layout)->shadow) << "own bubbles glow";
    // The small radius marks the side the bubble belongs to: bottom right for own, bottom left for
    // the others.
    EXPECT_EQ(bubbleBox(*layout)->corners.bottomRight, 3);

    // The status mark only on the newest message, and only when own.
    EXPECT_FALSE(layout->icon(ZuvaIcons::check));
    in.isLatestOwn = true;
    EXPECT_TRUE(layOut(in)->icon(ZuvaIcons::check));
    const PactoraMessage fromBuyer = chatMessage(buyer, "SkyWren");
    BubbleInputs buyers = inputsFor(fromBuyer, admin);
    // The flag is set on a message that is not own to show that it brings no status mark by
    // itself.
    buyers.isLatestOwn = true;
    layout = layOut(buyers);
    EXPECT_FALSE(layout->own);
    EXPECT_EQ(layout->bubble.left(), 0);
    EXPECT_FALSE(layout->icon(ZuvaIcons::check));
    EXPECT_EQ(bubbleBox(*layout)->corners.bottomLeft, 3);

    // No role yet: nothing is own.
    EXPECT_FALSE(layOut(fromOtherAdmin, std::nullopt)->own);
}

TEST_F(BubbleTest, SendersAreColouredByClass) {
    const ZuvaTokens& t = tokens();
    const ChatColors chat = ChatColors::fromTokens(t);

    // The sender's type is an ordinary buyer, so it is the call sign "UNKNOWN" that puts the
    // message in the unknown class and takes away its name line.
    const PactoraMessage unknown = chatMessage(buyer, "UNKNOWN");
    auto layout = layOut(unknown, seller);
    EXPECT_EQ(layout->senderClass, SenderClass::unknown);
    EXPECT_FALSE(layout->text("UNKNOWN")) << "no name line";
    EXPECT_EQ(bubbleBox(*layout)->fill, scheme().surfaceContainerHighest);
    EXPECT_EQ(bubbleBox(*layout)->border, scheme().outline.withOpacity(0.15));

    const PactoraMessage party = chatMessage(seller, "RotorVik");
    layout = layOut(party, buyer);
    ASSERT_TRUE(layout->text("RotorVik"));
    // The design's colours, made to read on the bubble (over its glow, if it
    // casts one) where they do not.
    const auto onBubble = [&](Argb ink) {
        // Reads the current layout by reference, so it has to be called after the layout it judges
        // was assigned. The glow goes over the page first and the fill over the glow, because a
        // translucent fill lets both through.
        const BubbleBox* box = bubbleBox(*layout);
        const Argb under = box->shadow ? zuva_contrast::over(box->shadow->color, page()) : page();
        return zuva_contrast::inkOn(ink, zuva_contrast::over(box->fill, under));
    };
    EXPECT_EQ(layout->text("RotorVik")->style.color, onBubble(t.inkSoft));
    EXPECT_EQ(layout->text("RotorVik")->style.weight, 600);
    EXPECT_EQ(bubbleBox(*layout)->fill, t.bubbleInBg.withOpacity(0.85));
    EXPECT_EQ(layout->linkedText()->style().color, chat.incomingText);
    EXPECT_FALSE(bubbleBox(*layout)->shadow);

    const PactoraMessage other = chatMessage(admin, "VornDesk");
    layout = layOut(other, buyer);
    ASSERT_TRUE(layout->text("VornDesk"));
    EXPECT_EQ(layout->text("VornDesk")->style.color, onBubble(0xFF757575));
    EXPECT_EQ(bubbleBox(*layout)->border, scheme().outline.withOpacity(0.2));

    // The same message seen by its own side: only the viewer's role changes, and with it the fill,
    // the border and the glow.
    layout = layOut(party, seller);
    EXPECT_EQ(bubbleBox(*layout)->fill, chat.outgoingBubble);
    EXPECT_EQ(bubbleBox(*layout)->border, t.bubbleOutBorder);
    // The glow has half the token's own opacity. A token with alpha 128 would give 128 / 255 / 2,
    // about 0.25.
    EXPECT_EQ(bubbleBox(*layout)->shadow->color,
              t.voltageGlow.withOpacity(t.voltageGlow.alpha() / 255.0 / 2));
    EXPECT_EQ(bubbleBox(*layout)->shadow->blurRadius, 4);
    EXPECT_EQ(layout->text("3:07 pm")->style.color, onBubble(t.bubbleOutBorder));
}

TEST_F(BubbleTest, ForwardedEditedAndSeenByStandWhereTheyBelong) {
    PactoraMessage m = chatMessage(buyer, "SkyWren");
    m.isForwarded = true;
    m.isEdited = true;
    // The buyer views a buyer's message that is also the newest, which is what lets the status
    // mark into the meta row checked below.
    BubbleInputs in = inputsFor(m, buyer);
    in.isLatestOwn = true;
    in.seenByNames = {"RotorVik", "Admin"};
    auto layout = layOut(in);
    const BubbleText* forwarded = layout->text("Forwarded");
    ASSERT_TRUE(forwarded);
    EXPECT_TRUE(forwarded->style.italic);
    // The design's faint ink, made to read on the bubble over its glow.
    const BubbleBox* box = bubbleBox(*layout);
    EXPECT_EQ(forwarded->style.color,
              zuva_contrast::inkOn(
                  ChatColors::fromTokens(tokens()).outgoingTextFaint,
                  zuva_contrast::over(box->fill, zuva_contrast::over(box->shadow->color, page()))));
    EXPECT_TRUE(layout->icon(ZuvaIcons::messageForwarded));
    ASSERT_TRUE(layout->text("edited"));
    EXPECT_TRUE(layout->text("edited")->style.italic);
    // The meta row reads "edited", the mark, the time, left to right.
    EXPECT_LT(layout->text("edited")->rect.right(), layout->icon(ZuvaIcons::check)->rect.left());
    EXPECT_LT(layout->icon(ZuvaIcons::check)->rect.right(), layout->text("3:07 pm")->rect.left());
    const BubbleText* seen = layout->text("Seen by RotorVik, Admin");
    ASSERT_TRUE(seen);
    // The names stand under the content rectangle, not inside the bubble, so they do not make the
    // bubble itself taller.
    EXPECT_GE(seen->rect.top(), layout->content.bottom());
    // The alignment is a set of flags, so the test asks for the right-hand bit and leaves the
    // vertical one open.
    EXPECT_TRUE(seen->alignment & Qt::AlignRight);

    in.isSelectionMode = true;
    EXPECT_FALSE(layOut(in)->text("Seen by RotorVik, Admin")) << "not while selecting";
}

// The labels are compared as an ordered list: "From WhatsApp" comes before the app's own label and
// "Synced to WhatsApp" after it. A message that came from WhatsApp is not also called synced, even
// with both flags set, while a WhatsApp id alone is enough to count as synced.
TEST_F(BubbleTest, SourceBadgesAreForTheAdministratorOnly) {
    const struct {
        const char* name;
        bool fromWhatsApp;
        bool toWhatsApp;
        std::optional<QString> whatsAppId;
        QStringList labels;
    } cases[] = {
        {"from the app", false, false, {}, {"Vornex"}},
        {"from WhatsApp", true, true, {}, {"From WhatsApp", "Vornex"}},
        {"synced", false, true, {}, {"Vornex", "Synced to WhatsApp"}},
        {"with a WhatsApp id", false, false, "wa-1", {"Vornex", "Synced to WhatsApp"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PactoraMessage m = chatMessage(seller, "RotorVik");
        m.syncedFromWhatsApp = c.fromWhatsApp;
        m.syncedToWhatsApp = c.toWhatsApp;
        m.whatsappMessageId = c.whatsAppId;
        EXPECT_EQ(tooltipsOf(*layOut(m, admin), BubbleHit::Kind::sourceIcon), c.labels);
        // The seller sees this as an own message and the buyer as the other side's, so both sides
        // of the chat are covered.
        for (const QString& role : {buyer, seller})
            EXPECT_TRUE(tooltipsOf(*layOut(m, role), BubbleHit::Kind::sourceIcon).isEmpty());
        // The labels are the icons' tooltips, found by pointing at them.
        const auto layout = layOut(m, admin);
        // The hits are pointers into the layout, which is why it is kept in a variable here
        // instead of being used as a temporary.
        const BubbleHit* first = layout->hitsOf(BubbleHit::Kind::sourceIcon).front();
        EXPECT_EQ(layout->hitTest(first->rect.center()).tooltip, c.labels.front());
    }
    // No text, and an image without URLs, gives the unavailable kind, which must still carry the
    // administrator's badge.
    PactoraMessage unavailable = chatMessage(seller, "RotorVik", "");
    unavailable.type = "image";
    const auto layout = layOut(unavailable, admin);
    EXPECT_EQ(layout->kind, BubbleKind::unavailableMedia);
    EXPECT_EQ(tooltipsOf(*layout, BubbleHit::Kind::sourceIcon), QStringList{"Vornex"});
    const auto bolt = layout->icon(ZuvaIcons::bolt);
    EXPECT_EQ(bolt->size, 11);
    EXPECT_EQ(bolt->color, tokens().voltageDeep.withOpacity(0.8));
}

// Two states meet here: the message's own status string tells how sending went, and the status in
// the inputs tells how far delivery got. "uploading" and "failed" decide the mark before delivery
// is looked at; after that read wins over synced, and synced over delivered. A failed message
// keeps its mark when it is no longer the newest, while other older messages show none.
TEST_F(BubbleTest, StatusMarksFollowTheSendingStateAndTheDeliveryMark) {
    const ZuvaTokens& t = tokens();
    const Argb faint = ChatColors::fromTokens(t).outgoingText.withOpacity(0.6);
    const struct {
        const char* name;
        QString sending;
        deal_chat::MessageStatus status;
        bool newest;
        bool synced;
        std::optional<ZuvaIcon> icon;
        Argb color;
    } cases[] = {
        {"uploading", "uploading", deal_chat::MessageStatus::read, true, false, ZuvaIcons::sending,
         faint},
        {"still sending", "sending", deal_chat::MessageStatus::sent, true, false, ZuvaIcons::check,
         faint},
        {"sent", "sent", deal_chat::MessageStatus::sent, true, false, ZuvaIcons::check, faint},
        {"delivered", "sent", deal_chat::MessageStatus::delivered, true, false,
         ZuvaIcons::delivered, faint},
        {"read", "sent", deal_chat::MessageStatus::read, true, true, ZuvaIcons::delivered,
         0xFF2196F3},
        {"synced", "sent", deal_chat::MessageStatus::delivered, true, true, ZuvaIcons::checkCircle,
         0xFF25D366},
        {"failed", "failed", deal_chat::MessageStatus::sent, true, false, ZuvaIcons::failure,
         0xFFF44336},
        {"an older failed one", "failed", deal_chat::MessageStatus::sent, false, false,
         ZuvaIcons::failure, 0xFFF44336},
        {"an older one", "sent", deal_chat::MessageStatus::read, false, false, std::nullopt, 0},
    };
    // Every mark the cases use is counted, so a second mark beside the right one fails the test as
    // well as a wrong one does.
    const ZuvaIcon marks[] = {ZuvaIcons::sending, ZuvaIcons::check, ZuvaIcons::delivered,
                              ZuvaIcons::checkCircle, ZuvaIcons::failure};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PactoraMessage m = chatMessage(buyer, "SkyWren");
        m.status = c.sending;
        m.syncedToWhatsApp = c.synced;
        BubbleInputs in = inputsFor(m, buyer);
        in.status = c.status;
        in.isLatestOwn = c.newest;
        const auto layout = layOut(in);
        int shown = 0;
        for (ZuvaIcon mark : marks) shown += int(layout->icons(mark).size());
        EXPECT_EQ(shown, c.icon ? 1 : 0);
        // Without an expected mark the count of zero was the whole check, and there is no icon to
        // compare a colour with.
        if (!c.icon) continue;
        ASSERT_TRUE(layout->icon(*c.icon));
        // The mark's colour, made to read on the bubble over its glow.
        const BubbleBox* box = bubbleBox(*layout);
        const Argb ground =
            zuva_contrast::over(box->fill, zuva_contrast::over(box->shadow->color, page()));
        // The expected colour goes through the same contrast step as the bubble's other inks, so
        // in some themes it may differ from the colour in the table.
        EXPECT_EQ(layout->icon(*c.icon)->color, zuva_contrast::inkOn(c.color, ground));
    }
}

TEST_F(BubbleTest, AFailedIconSaysWhetherItRetries) {
    PactoraMessage m = chatMessage(buyer, "SkyWren");
    m.status = "failed";
    BubbleInputs in = inputsFor(m, buyer);
    // Retrying depends on the offer alone, so a failed message that is no longer the newest has to
    // behave in the same way.
    for (bool newest : {true, false}) {
        in.isLatestOwn = newest;
        in.offers.retry = true;
        auto failed = layOut(in)->hitsOf(BubbleHit::Kind::statusIcon);
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_EQ(failed.front()->tooltip, "Tap to retry");
        EXPECT_TRUE(failed.front()->actionable);
        // Without the offer the mark stays and keeps a tooltip, but it must not answer a tap.
        in.offers.retry = false;
        failed = layOut(in)->hitsOf(BubbleHit::Kind::statusIcon);
        EXPECT_EQ(failed.front()->tooltip, "Failed to send");
        EXPECT_FALSE(failed.front()->actionable);
    }
    // Somebody else's failed message shows no mark.
    EXPECT_TRUE(layOut(m, seller)->hitsOf(BubbleHit::Kind::statusIcon).empty());
}

TEST_F(BubbleTest, TheAILawyerShowsItsConfidenceOnlyWhenItIsOne) {
    const ZuvaTokens& t = tokens();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The percentage is cut down, not rounded to the nearest: 0.899 reads "89%" and stays amber,
    // where rounding would show "90%" in a colour that does not belong to it. Both ends, 0 and 1,
    // are valid; a value outside them, an infinity, a NaN or no value at all gives no pill.
    const struct {
        std::optional<double> confidence;
        const char* pill;
        Argb color;
    } cases[] = {
        {0.899, "89%", 0xFFF59E0B}, {0.9, "90%", t.mintEdge}, {0.69, "69%", t.magma},
        {0.95, "95%", t.mintEdge},  {0.0, "0%", t.magma},     {1.0, "100%", t.mintEdge},
        {std::nullopt, nullptr, 0}, {nan, nullptr, 0},        {1.7, nullptr, 0},
        {-0.1, nullptr, 0},         {inf, nullptr, 0},
    };
    for (const auto& c : cases) {
        // The trace needs a number even when there is no confidence, and -99 is not among the
        // table's values, so a failure still points at one case.
        SCOPED_TRACE(c.confidence.value_or(-99));
        PactoraMessage m = chatMessage("ai_lawyer", "AI Lawyer", "Keep the unboxing video.");
        m.confidence = c.confidence;
        // The viewer is the administrator, the one role that gets source badges elsewhere, so
        // their absence here comes from the kind of the message.
        const auto layout = layOut(m, admin);
        EXPECT_EQ(layout->kind, BubbleKind::aiLawyer);
        EXPECT_EQ(layout->bubble.left(), 0);
        EXPECT_TRUE(layout->text("AI Lawyer"));
        EXPECT_TRUE(layout->text("3:07 pm"));
        EXPECT_TRUE(tooltipsOf(*layout, BubbleHit::Kind::sourceIcon).isEmpty()) << "no badge";
        bool pill = false;
        // Looks for any text ending in a percent sign, not just the expected one, so that a pill
        // with a senseless value such as "170%" is caught too.
        for (const QString& text : layout->texts()) pill |= text.endsWith('%');
        EXPECT_EQ(pill, c.pill != nullptr);
        if (!c.pill) continue;
        const BubbleText* percent = layout->text(c.pill);
        ASSERT_TRUE(percent);
        EXPECT_EQ(percent->style.color, c.color);
        EXPECT_EQ(percent->style.family, "GeistMono");
    }
}

TEST_F(BubbleTest, ReactionChipsFollowTheGivenOrderAndMarkTheUsersOwn) {
    PactoraMessage m = chatMessage(seller, "RotorVik");
    // The second reaction has no users left, so it must not get a chip: two entries, one chip.
    m.reactions = {{"👍", {"u1", "u2"}}, {"🙏", {}}};
    BubbleInputs in = inputsFor(m, buyer);
    in.currentUserId = "u1";
    auto layout = layOut(in);
    auto chips = layout->hitsOf(BubbleHit::Kind::reaction);
    ASSERT_EQ(chips.size(), 1u);
    EXPECT_EQ(chips.front()->value, "👍");
    EXPECT_FALSE(chips.front()->actionable) << "no react action";
    ASSERT_TRUE(layout->text("2"));
    // The chip's ground is its own fill over the page and leaves the bubble out, although the chip
    // overlaps the bubble's lower edge.
    EXPECT_EQ(
        layout->text("2")->style.color,
        zuva_contrast::inkOn(tokens().inkMute, zuva_contrast::over(tokens().voltageDim, page())))
        << "the user's own chip";
    // Laid over the space below the bubble, 8 in from the left.
    EXPECT_EQ(chips.front()->rect.left(), 8);
    EXPECT_GT(chips.front()->rect.bottom(), layout->bubble.bottom());
    // The content reaches 14 below the bubble to make room for the overhanging chips, so that they
    // do not run into the next item.
    EXPECT_EQ(layout->content.bottom(), layout->bubble.bottom() + 14);
    // A hit has no colours of its own, so its box is found by an exactly equal rectangle; this
    // relies on both being made from the same one.
    const auto chipBox = [&](const BubbleHit* chip) {
        for (const BubblePiece& piece : layout->pieces)
            if (const auto* box = std::get_if<BubbleBox>(&piece); box && box->rect == chip->rect)
                return box;
        // The cast keeps the lambda's return type the same in both places; a bare nullptr would
        // have a type of its own and would not compile here.
        return static_cast<const BubbleBox*>(nullptr);
    };
    EXPECT_EQ(chipBox(chips.front())->fill, tokens().voltageDim);
    EXPECT_EQ(chipBox(chips.front())->border, tokens().voltage);
    // This user is in no reaction's list, so the same chip falls back to the plain panel fill.
    in.currentUserId = "u3";
    layout = layOut(in);
    EXPECT_EQ(chipBox(layout->hitsOf(BubbleHit::Kind::reaction).front())->fill, tokens().panel);

    // The order the message gives, not the emoji's own.
    m.reactions = {{"🙏", {"u1"}}, {"👍", {"u2"}}, {"❤️", {"u3"}}};
    in.offers.react = true;
    layout = layOut(in);
    chips = layout->hitsOf(BubbleHit::Kind::reaction);
    ASSERT_EQ(chips.size(), 3u);
    EXPECT_EQ(chips[0]->value, "🙏");
    EXPECT_EQ(chips[1]->value, "👍");
    EXPECT_EQ(chips[2]->value, "❤️");
    EXPECT_LT(chips[0]->rect.right(), chips[1]->rect.left());
    EXPECT_TRUE(chips[0]->actionable);
    EXPECT_FALSE(layout->text("1")) << "a single reaction shows no count";

    // Own side: 8 in from the right.
    layout = layOut(m, seller);
    // On the own side the row is measured from the right, so it is the last chip that ends at 700
    // - 8 = 692, while the order within the row stays the same.
    EXPECT_EQ(layout->hitsOf(BubbleHit::Kind::reaction).back()->rect.right(), 700 - 8);
}

TEST_F(BubbleTest, AQuoteHeaderSumsUpTheQuotedMessage) {
    // The columns are what the quote is given, followed by the two lines it must show. A picture,
    // video or file is summed up by its type and its preview is not used; any other type, even an
    // unfamiliar one such as "sticker", shows its preview, or "Message" when that is empty. An
    // empty call sign becomes "Unknown".
    const struct {
        QString callSign;
        QString type;
        QString preview;
        QString name;
        QString line;
    } cases[] = {
        {"RotorVik", "image", "ignored", "RotorVik", "📷 Photo"},
        {"RotorVik", "video", "", "RotorVik", "🎥 Video"},
        {"RotorVik", "file", "", "RotorVik", "📎 File"},
        {"", "text", "", "Unknown", "Message"},
        {"SkyWren", "sticker", "Is it boxed?", "SkyWren", "Is it boxed?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        PactoraMessage m = chatMessage(seller, "RotorVik");
        m.replyTo = ReplyToSnapshot{"m0", c.callSign, "buyer", c.preview, c.type};
        const auto layout = layOut(m, buyer);
        const BubbleText* name = layout->text(c.name);
        const BubbleText* line = layout->text(c.line);
        ASSERT_TRUE(name && line);
        EXPECT_EQ(name->style.weight, 700);
        // The design's inks, made to read on the quote.
        const Argb ground = zuva_contrast::over(tokens().voltageDim, page());
        EXPECT_EQ(name->style.color, zuva_contrast::inkOn(tokens().voltageDeep, ground));
        EXPECT_EQ(line->style.color, zuva_contrast::inkOn(tokens().inkMute, ground));
        // A quote is only a hint of the message it answers, so a long preview is cut to one line
        // and does not push the bubble down.
        EXPECT_EQ(line->maxLines, 1);
        EXPECT_LT(name->rect.bottom(), layout->bubble.top()) << "above the bubble";
        EXPECT_TRUE(layout->hitsOf(BubbleHit::Kind::link).empty());
    }
}

// A quote hugs its two lines, up to the widest a bubble may be, on the
// bubble's side: over a short reply it stays with the bubble instead of
// spanning the column; a long preview is cut at that width.
TEST_F(BubbleTest, AQuoteIsAsWideAsItsLinesUpToTheWidestBubble) {
    // The fill alone is not enough to tell the quote, since a chip of the user's own reaction has
    // the same one; standing wholly above the bubble is what sets it apart.
    const auto quoteBox = [&](const BubbleLayout& layout) -> std::optional<QRectF> {
        for (const BubblePiece& piece : layout.pieces)
            if (const auto* box = std::get_if<BubbleBox>(&piece);
                box && box->fill == tokens().voltageDim && box->rect.bottom() < layout.bubble.top())
                return box->rect;
        return std::nullopt;
    };
    // For this window it comes to 560, so the short quote has to stay under 280.
    const double widest = bubbleMaxWidth(1000, 0.75);
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "own" : "the other side's");
        PactoraMessage m = chatMessage(own ? buyer : seller, own ? "SkyWren" : "RotorVik",
                                       QStringLiteral("Sure, paying now"));
        m.replyTo = ReplyToSnapshot{"m0", "FPVKabir", "seller", "Waiting for payment", "text"};
        const auto layout = layOut(m, buyer);
        const std::optional<QRectF> quote = quoteBox(*layout);
        ASSERT_TRUE(quote);
        EXPECT_LT(quote->width(), widest / 2);
        // Guards the other end: hugging the lines must not make the box narrower than the text it
        // holds.
        EXPECT_GE(quote->width(), layout->text("Waiting for payment")->rect.width());
        if (own) {
            EXPECT_DOUBLE_EQ(quote->right(), layout->bubble.right());
        } else {
            EXPECT_DOUBLE_EQ(quote->left(), layout->bubble.left());
        }
        EXPECT_NEAR(layout->bubble.top() - quote->bottom(), 2, 0.5) << "just above its bubble";

        // Changes the message in place and lays it out again, so only the preview's length differs
        // between the two quotes.
        m.replyTo->contentPreview = QString(300, QLatin1Char('w'));
        const auto longer = layOut(m, buyer);
        // Cut with its ellipsis at that width: within a glyph of it.
        EXPECT_LE(quoteBox(*longer)->width(), widest);
        // The cut falls between glyphs, so the box may end a little short of the limit: between
        // 548 and 560 here.
        EXPECT_GT(quoteBox(*longer)->width(), widest - 12);
    }
}

TEST_F(BubbleTest, NoticesStandAloneAndTakeNoGestures) {
    // A call sign of blanks counts as none, which is why the notice speaks of "A participant".
    PactoraMessage join = chatMessage(buyer, "  ");
    join.type = "join";
    BubbleInputs in = inputsFor(join, buyer);
    // Everything is offered and selection is on, so a notice without hits or gestures is refusing
    // them, not just lacking the offer.
    in.offers = {true, true, true, true};
    in.isSelectionMode = true;
    auto layout = layOut(in);
    EXPECT_TRUE(layout->text("A participant has seen this Pactora"));
    EXPECT_NEAR(layout->content.center().x(), 350, 1) << "centred";
    EXPECT_TRUE(layout->hits.empty());
    EXPECT_FALSE(layout->swipes || layout->longPresses);
    EXPECT_EQ(PactoraMessageBubble::joinText(" SkyWren "), "SkyWren has seen this Pactora");

    PactoraMessage deleted = chatMessage(buyer, "SkyWren", "");
    deleted.isDeleted = true;
    // The message is a buyer's, so the first round is its own side, standing at 700, and the
    // second the other side, standing at 0.
    for (const QString& role : {buyer, seller}) {
        BubbleInputs d = inputsFor(deleted, role);
        d.offers = {true, true, true, true};
        d.isSelectionMode = true;
        layout = layOut(d);
        const BubbleText* text = layout->text("This message was deleted");
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->style.italic);
        EXPECT_EQ(
            text->style.color,
            zuva_contrast::inkOn(tokens().inkSoft, zuva_contrast::over(tokens().paper2, page())));
        EXPECT_TRUE(layout->hits.empty()) << "no check box, no gestures";
        EXPECT_EQ(role == buyer ? layout->content.right() : layout->content.left(),
                  role == buyer ? 700 : 0);
    }
}

TEST_F(BubbleTest, SelectionModeIsACheckBoxBesideTheBareBubble) {
    PactoraMessage m = chatMessage(seller, "RotorVik");
    // The quote and the reaction are there to be left out: their absence below can then only come
    // from selection mode.
    m.replyTo = ReplyToSnapshot{"m0", "SkyWren", "buyer", "Price?", "text"};
    m.reactions = {{"👍", {"u1"}}};
    BubbleInputs in = inputsFor(m, buyer);
    in.isSelectionMode = true;
    in.isSelected = true;
    in.offers = {true, true, true, true};
    auto layout = layOut(in);
    EXPECT_FALSE(layout->swipes || layout->longPresses);
    EXPECT_FALSE(layout->text("SkyWren")) << "no quote";
    EXPECT_TRUE(layout->hitsOf(BubbleHit::Kind::reaction).empty()) << "no reactions";
    const auto box = layout->hitsOf(BubbleHit::Kind::checkBox);
    ASSERT_EQ(box.size(), 1u);
    EXPECT_LT(box.front()->rect.right(), layout->bubble.left());
    // The message is not own and so has no status mark; the tick found here can only be the check
    // box's.
    EXPECT_TRUE(layout->icon(ZuvaIcons::check)) << "checked";
    // Anywhere on the row toggles.
    EXPECT_EQ(layout->hitTest(QPointF(650, layout->size.height() / 2)).kind,
              BubbleHit::Kind::selectionRow);
    in.isSelected = false;
    EXPECT_FALSE(layOut(in)->icon(ZuvaIcons::check));
}

TEST_F(BubbleTest, WidthsFollowTheWindow) {
    // The share of the window is held between two limits: 200 * 0.75 = 150 is raised to 180, 1000
    // * 0.75 = 750 is lowered to 560, and 400 * 0.75 = 300 lies between them and stays.
    EXPECT_EQ(bubbleMaxWidth(200, 0.75), 180);
    EXPECT_EQ(bubbleMaxWidth(1000, 0.75), 560);
    EXPECT_EQ(bubbleMaxWidth(400, 0.75), 300);
    EXPECT_EQ(formatTime(QDateTime(QDate(2026, 3, 14), QTime(15, 7))), "3:07 pm");
    // Midnight is the edge of the twelve-hour clock: hour 0 has to read 12, not 0.
    EXPECT_EQ(formatTime(QDateTime(QDate(2026, 3, 14), QTime(0, 5))), "12:05 am");

    const PactoraMessage m = chatMessage(buyer, "SkyWren", QString(400, QLatin1Char('w')));
    EXPECT_LE(layOut(m, seller)->bubble.width(), 560);
    // The item is still 700 wide and the message unchanged, so only the window can narrow the
    // bubble. A layout cached for the wider window must not be handed out again.
    window.resize(400, 700);
    EXPECT_LE(layOut(m, seller)->bubble.width(), 300);
    // Never wider than the item.
    EXPECT_LE(layOut(inputsFor(m, seller), 200)->bubble.width(), 200);
}

// Comparing the shared pointers asks whether it is the very same layout object, not just an equal
// one.
TEST_F(BubbleTest, LayoutsAreCachedUntilWhatTheyShowChanges) {
    PactoraMessage m = chatMessage(buyer, "SkyWren");
    BubbleInputs in = inputsFor(m, seller);
    const auto first = layOut(in);
    EXPECT_EQ(layOut(in), first);
    EXPECT_NE(layOut(in, 600), first) << "width";
    in.isLatestOwn = true;
    EXPECT_NE(layOut(in), first) << "inputs";
    in.isLatestOwn = false;
    // The message is changed behind the same pointer, so a cache that went by the address alone
    // would return the old layout without the reaction.
    m.reactions = {{"👍", {"u1"}}};
    EXPECT_NE(layOut(in), first) << "a shown field";
    m.reactions.clear();
    // With the inputs back as they were, the first layout is found again, so the cache keeps more
    // than the latest one.
    EXPECT_EQ(layOut(in), first);
    // The theme belongs to a host shared by the whole process, so it is put back before anything
    // is checked; otherwise later tests would run in the light theme.
    const AppTheme before = ThemeHost::instance().theme();
    ThemeHost::instance().setTheme(AppTheme::lightTheme());
    const auto light = layOut(in);
    ThemeHost::instance().setTheme(before);
    EXPECT_NE(light, first) << "theme";
    EXPECT_EQ(bubbleBox(*light)->fill, AppTheme::lightTheme().tokens.bubbleInBg.withOpacity(0.85));
}

// A long text is cut by the kit's piece to what the rest of the item leaves
// of the list's height, so the item fits and no line more would; a text that
// fits is never cut.
TEST_F(BubbleTest, ALongTextGetsWhatTheRestOfTheItemLeavesOfTheList) {
    QString linked;
    while (linked.size() < 3000) linked += QStringLiteral("see www.example.com/a and @RotorVik ");
    std::vector<LongText> texts = longTexts();
    texts.push_back({"links and mentions", linked});
    // The two heights make the same texts meet a roomy and a tight list, so a text may be cut in
    // one and fit in the other.
    for (const qreal area : {520.0, 300.0}) {
        for (const LongText& text : texts) {
            SCOPED_TRACE(testing::Message() << text.name << " in " << area);
            const PactoraMessage m = chatMessage(seller, "RotorVik", text.text);
            const auto layout =
                PactoraMessageBubble::layout(inputsFor(m, buyer), 700, &window, area);
            EXPECT_LE(layout->size.height(), area);
            ASSERT_NE(layout->linkedText(), nullptr);
            const ListTextCut& cut = layout->linkedText()->listCut();
            if (!cut.cut()) {
                // An area of 0 lays the text out without a limit, which gives the height it really
                // needs.
                EXPECT_LE(PactoraMessageBubble::layout(inputsFor(m, buyer), 700, &window, 0)
                              ->size.height(),
                          area)
                    << "only a text that fits whole is shown whole";
                continue;
            }
            // What the item takes up besides its text is subtracted from the list's height. With
            // an area of 520, an item 510 high and a text of 450 in it, the rest is 60 and the
            // room 460.
            const qreal room = area - (layout->size.height() - cut.height());
            // Links and mentions are laid out with the rest, in their weight.
            const LinkifiedText& linked = *layout->linkedText();
            // Cuts the same text a second time, directly with the kit, for comparison. The runs
            // have to be passed along, since the weight of links and mentions changes where lines
            // break and so how much fits.
            const ListTextCut kit = ListTextCut::of(
                text.text, cut.style(), cut.width(), room,
                LinkifiedText::runsOf(text.text, linked.linkColor(), linked.mentionColor()));
            EXPECT_EQ(cut.shownLength(), kit.shownLength());
            EXPECT_EQ(cut.lineCount(), kit.lineCount());
            // Shows that the cut is not too early: with 450 shown in a room of 460, one more line
            // of 20 would reach 470.
            EXPECT_GT(cut.height() + cut.part().lineBox(), room) << "a line more would not fit";
            ASSERT_EQ(layout->hitsOf(BubbleHit::Kind::readMore).size(), 1u);
            EXPECT_LE(layout->hitsOf(BubbleHit::Kind::readMore).front()->rect.bottom(),
                      layout->bubble.bottom());
        }
        // The line break in this text must not be mistaken for a reason to cut, and without a cut
        // there is nothing to read more of.
        const PactoraMessage fits = chatMessage(seller, "RotorVik", "Two lines:\nno more.");
        const auto whole = PactoraMessageBubble::layout(inputsFor(fits, buyer), 700, &window, area);
        EXPECT_FALSE(whole->linkedText()->cut());
        EXPECT_TRUE(whole->hitsOf(BubbleHit::Kind::readMore).empty());
    }
}

// Every text and mark of a message, the user's own or anybody else's, reads at
// 4.5:1 on what lies under it (the boxes it stands in, over the deal's page,
// alone or beside the deals list), in every theme the app ships: its bubble,
// its quote, its reactions, notices.
TEST_F(BubbleTest, BubblesInksReadInEveryTheme) {
    // A message of `sender`'s as `viewer` sees it: the user's own when they are one.
    const auto from = [this](const QString& sender, const QString& viewer,
                             const std::function<void(PactoraMessage&, BubbleInputs&)>& change) {
        // Returns a recipe instead of a finished message, so it can be run afresh for each theme.
        // It captures by value because it is called long after the arguments given here are gone.
        return [this, sender, viewer, change] {
            // The inputs keep a plain pointer to the message, so the message lives on the heap and
            // is returned with them; a local one would be gone by the time the layout reads it.
            auto m = std::make_shared<PactoraMessage>(
                chatMessage(sender, "SkyWren", "Paid, see https://pay.example/r/7 @RotorVik"));
            BubbleInputs in = inputsFor(*m, viewer);
            // Own messages count as the newest so that their status mark is laid out and its
            // colour checked too.
            in.isLatestOwn = sender == viewer;
            change(*m, in);
            return std::pair{m, in};
        };
    };
    const auto own = [&](const std::function<void(PactoraMessage&, BubbleInputs&)>& change,
                         const QString& role = buyer) { return from(role, role, change); };
    const auto seen = [&](const QString& sender,
                          const std::function<void(PactoraMessage&, BubbleInputs&)>& change) {
        return from(sender, buyer, change);
    };
    const auto asFile = [](PactoraMessage& m, BubbleInputs&) {
        m.type = "file";
        m.content.clear();
        m.mediaUrls = {"https://files.example/invoice.pdf"};
        m.fileName = "invoice.pdf";
        m.fileSize = 1536;
    };
    const auto forwardedAndEdited = [](PactoraMessage& m, BubbleInputs&) {
        m.isForwarded = true;
        m.isEdited = true;
    };
    const auto unavailable = [](PactoraMessage& m, BubbleInputs&) {
        m.type = "image";
        m.content.clear();
    };
    const auto quotingAndReacted = [](PactoraMessage& m, BubbleInputs& in) {
        m.replyTo = ReplyToSnapshot{"m0", "RotorVik", "seller", "Is it boxed?", "text"};
        // The user is in the first reaction and not in the second, which covers both looks of a
        // chip, and each has two users because a single one would show no count to check.
        m.reactions = {{"👍", {"u1", "u2"}}, {"🙏", {"u3", "u4"}}};
        in.currentUserId = "u1";
    };
    const struct {
        const char* name;
        std::function<std::pair<std::shared_ptr<PactoraMessage>, BubbleInputs>()> make;
    } cases[] = {
        {"own: forwarded, edited, sent", own(forwardedAndEdited)},
        {"own: uploading", own([](PactoraMessage& m, BubbleInputs&) { m.status = "uploading"; })},
        {"own: delivered", own([](PactoraMessage&, BubbleInputs& in) {
             in.status = deal_chat::MessageStatus::delivered;
         })},
        {"own: read and seen", own([](PactoraMessage&, BubbleInputs& in) {
             in.status = deal_chat::MessageStatus::read;
             in.seenByNames = {"RotorVik"};
         })},
        {"own: synced", own([](PactoraMessage& m, BubbleInputs&) { m.syncedToWhatsApp = true; })},
        {"own: failed", own([](PactoraMessage& m, BubbleInputs&) { m.status = "failed"; })},
        {"own: a file", own(asFile)},
        {"own: the administrator's", own([](PactoraMessage&, BubbleInputs&) {}, admin)},
        {"the other party's, forwarded and edited", seen(seller, forwardedAndEdited)},
        {"the other party's file", seen(seller, asFile)},
        {"the other party's missing picture", seen(seller, unavailable)},
        {"the administrator's, forwarded and edited", seen(admin, forwardedAndEdited)},
        {"an unknown sender's", seen("unknown", forwardedAndEdited)},
        {"the AI lawyer's", seen("ai_lawyer", [](PactoraMessage&, BubbleInputs&) {})},
        {"own: quoting, with reactions", own(quotingAndReacted)},
        {"the other party's, quoting, with reactions", seen(seller, quotingAndReacted)},
        {"own: deleted", own([](PactoraMessage& m, BubbleInputs&) { m.isDeleted = true; })},
        {"the other party's, deleted",
         seen(seller, [](PactoraMessage& m, BubbleInputs&) { m.isDeleted = true; })},
        {"a join", seen(seller, [](PactoraMessage& m, BubbleInputs&) { m.type = "join"; })},
    };
    for (const auto& [themeName, theme] : shippedThemes()) {
        SCOPED_TRACE(themeName.toStdString());
        ThemeScope scope(theme);
        // The scope takes the window's place as the widget the layout is made for, and bubble
        // widths follow that widget, so it gets the same size.
        scope.resize(window.size());
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            PactoraMessageBubble::clearLayoutCache();
            // The first name is not used again, but it keeps alive the message that the inputs
            // point to.
            const auto [message, in] = c.make();
            const auto layout = PactoraMessageBubble::layout(in, 700, &scope);
            int checked = 0;
            // Grows as the pieces are walked, so an ink is judged only against boxes that come
            // before it. This relies on the pieces standing in the order they are painted.
            std::vector<const BubbleBox*> boxes;
            const auto check = [&](const QRectF& rect, Argb ink, const char* what) {
                // The boxes painted so far under the ink, over either page
                // the chat is shown on; a box's glow shows through its fill.
                for (const Argb page : {theme.tokens.paper, theme.paneGround()}) {
                    Argb ground = page;
                    for (const BubbleBox* box : boxes) {
                        // A box counts as ground when it holds the middle of the ink's rectangle,
                        // so a text that sticks out a little is still judged on its box.
                        if (!box->rect.contains(rect.center())) continue;
                        if (box->shadow) ground = zuva_contrast::over(box->shadow->color, ground);
                        ground = zuva_contrast::over(box->fill, ground);
                    }
                    EXPECT_GE(zuva_contrast::ratio(ink, ground), zuva_contrast::textRatio)
                        << what << " " << ink << " on " << ground;
                }
                ++checked;
            };
            for (const BubblePiece& piece : layout->pieces) {
                if (const auto* box = std::get_if<BubbleBox>(&piece)) boxes.push_back(box);
                if (const auto* text = std::get_if<BubbleText>(&piece))
                    check(text->rect, text->style.color, qPrintable(text->text));
                if (const auto* icon = std::get_if<BubbleIcon>(&piece))
                    check(icon->rect, icon->color, "an icon");
                if (const auto* linked = std::get_if<BubbleLinkedText>(&piece)) {
                    // The linked text holds three inks in one piece, and all three are checked
                    // against the ground at the middle of the whole text.
                    const QRectF rect(linked->topLeft, linked->text->size());
                    check(rect, linked->text->style().color, "the text");
                    check(rect, linked->text->linkColor(), "a link");
                    check(rect, linked->text->mentionColor(), "a mention");
                }
            }
            // Keeps a case from passing because nothing was looked at: a layout in which the walk
            // finds fewer than two inks fails.
            EXPECT_GE(checked, 2);
        }
    }
}
