#pragma once

#include "features/pactoras/widgets/chat/pactora_message_bubble.h"

// The deal chat bubble's pictures and video tiles, loaded through the memory
// cache as they are painted. Shared by the bubble's own files only.
namespace vornex::pactora_bubble {

// The cache the cells draw from; none: the app's.
AppImageMemoryCache*& mediaCache();
// The drone loader, `side` wide, centred in `box`.
void paintDrone(QPainter& painter, const QRectF& box, double side, const QWidget* owner);
void paintMedia(QPainter& painter, const BubbleMedia& media, const QWidget* owner);

}  // namespace vornex::pactora_bubble
