#pragma once

#include "core/theme/argb.h"

class QWidget;

namespace vornex {

struct ZuvaTokens;

// The chat's colours, derived from a token set.
struct ChatColors {
    Argb incomingBubble;
    Argb outgoingBubble;
    Argb incomingText;
    Argb outgoingText;
    Argb metaText;
    Argb onlineIndicator;
    Argb secondaryInk;
    Argb unreadBadge;
    Argb assistantBubble;
    Argb assistantHeader;
    Argb assistantAccent;
    Argb mintAccent;
    Argb mintWash;
    Argb divider;
    Argb outgoingTextFaint;
    Argb incomingTextFaint;

    static ChatColors fromTokens(const ZuvaTokens& tokens);

    // Every colour blends towards `other`'s; without another, this one.
    ChatColors lerp(const ChatColors* other, double t) const;

    friend bool operator==(const ChatColors&, const ChatColors&) = default;
};

// Translucent surfaces; no component reads it yet.
struct GlassTheme {
    Argb surface;
    Argb border;
    double frost;

    static GlassTheme fromTokens(const ZuvaTokens& tokens);
    GlassTheme lerp(const GlassTheme* other, double t) const;

    friend bool operator==(const GlassTheme&, const GlassTheme&) = default;
};

// The chat colours of the nearest ThemeScope above `widget`, else of the
// app's theme.
const ChatColors& chatColors(const QWidget* widget);

}  // namespace vornex
