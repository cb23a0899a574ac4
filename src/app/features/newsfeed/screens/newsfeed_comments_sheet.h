#pragma once

#include <qcoro/qcorotask.h>

class QWidget;

namespace vornex {

class ProviderContainer;
struct NewsfeedPost;

// Opens the comments of `post` with a comment composer, as a bottom sheet
// over `context`'s window, and completes when it closes (at once when the
// window has no overlay host). A comment sent from it counts on the feed's
// copy of the post.
QCoro::Task<> showNewsfeedCommentsSheet(QWidget* context, ProviderContainer& container,
                                        NewsfeedPost post);

}  // namespace vornex
