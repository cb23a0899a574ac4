/*
 * Derives the chat and glass colours from the tokens and blends two sets of them during a theme
 * change. Both lerp functions take a pointer, and a null one returns the set unchanged.
 */
#include "core/theme/chat_colors.h"

#include <array>
#include <cmath>

#include "core/theme/zuva_tokens.h"

namespace vornex {

// The faint texts replace the alpha of the bubble's text colour: 0.78 * 255 = 198.9, so 199,
// whatever it was before.
ChatColors ChatColors::fromTokens(const ZuvaTokens& t) {
    return {
        .incomingBubble = t.bubbleInBg,
        .outgoingBubble = t.bubbleOutBg,
        .incomingText = t.bubbleInFg,
        .outgoingText = t.bubbleOutFg,
        .metaText = t.inkSoft,
        .onlineIndicator = t.voltage,
        .secondaryInk = t.inkSoft,
        .unreadBadge = t.voltage,
        .assistantBubble = t.mintDim,
        .assistantHeader = t.mintDim,
        .assistantAccent = t.mintDeep,
        .mintAccent = t.mint,
        .mintWash = t.mintDim,
        .divider = t.line,
        .outgoingTextFaint = t.bubbleOutFg.withOpacity(0.78),
        .incomingTextFaint = t.bubbleInFg.withOpacity(0.78),
    };
}

ChatColors ChatColors::lerp(const ChatColors* other, double t) const {
    if (!other) return *this;
    static constexpr std::array fields{
        &ChatColors::incomingBubble,    &ChatColors::outgoingBubble,
        &ChatColors::incomingText,      &ChatColors::outgoingText,
        &ChatColors::metaText,          &ChatColors::onlineIndicator,
        &ChatColors::secondaryInk,      &ChatColors::unreadBadge,
        &ChatColors::assistantBubble,   &ChatColors::assistantHeader,
        &ChatColors::assistantAccent,   &ChatColors::mintAccent,
        &ChatColors::mintWash,          &ChatColors::divider,
        &ChatColors::outgoingTextFaint, &ChatColors::incomingTextFaint,
    };
    // Sixteen colours of 4 bytes make 64. A seventeenth field not listed above makes the struct
    // larger and stops the build, though a field listed twice in place of another would pass.
    static_assert(fields.size() * sizeof(Argb) == sizeof(ChatColors), "a colour is missing");
    ChatColors blend = *this;
    for (Argb ChatColors::*field : fields)
        blend.*field = Argb::lerp(this->*field, other->*field, t);
    return blend;
}

GlassTheme GlassTheme::fromTokens(const ZuvaTokens& t) {
    return {.surface = t.panel2, .border = t.line, .frost = 0};
}

GlassTheme GlassTheme::lerp(const GlassTheme* other, double t) const {
    if (!other) return *this;
    // Argb::lerp handles a NaN itself, but the plain arithmetic on frost would pass it on, so the
    // other end is returned whole.
    if (std::isnan(t)) return *other;
    return {.surface = Argb::lerp(surface, other->surface, t),
            .border = Argb::lerp(border, other->border, t),
            .frost = frost + (other->frost - frost) * t};
}

}  // namespace vornex
