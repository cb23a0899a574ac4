#pragma once

#include <algorithm>

#include "core/theme/app_theme.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "features/pactoras/pactoras_style.h"
#include "features/pactoras/widgets/chat/pactora_message_bubble.h"

// The deal chat items by kind: the notices, the text, AI, file and media
// bubbles, the quote, the reactions and the check box. Shared by the
// bubble's own files only.
namespace vornex::pactora_bubble {

namespace st = pactoras_style;

// Everything one layout reads.
struct Context {
    const BubbleInputs& in;
    const PactoraMessage& m;
    const AppTheme& theme;
    const ZuvaTokens& t;
    const ChatColors& chat;
    const ColorScheme& scheme;
    qreal width;
    qreal windowWidth;
    bool own;
    SenderClass senderClass;
    // The height the message's text may take, "Read more" included; 0: as
    // much as it needs.
    qreal contentHeight = 0;

    ZuvaTextStyle sans(double size, int weight, Argb color, bool italic = false) const {
        ZuvaTextStyle style = zuvaSansText(theme.text, size, weight, color);
        style.italic = italic;
        style.fallbackFamilies << QString::fromLatin1(st::emojiFamily);
        return style;
    }
    qreal maxWidth(qreal fraction) const {
        return std::min(bubbleMaxWidth(windowWidth, fraction), width);
    }
};

// Every piece and region of the item, in place.
BubbleLayout build(const Context& c);

}  // namespace vornex::pactora_bubble
