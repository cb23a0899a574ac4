#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/services/platform_image_picker.h"
#include "core/services/storage_service.h"
#include "platform/state/provider.h"

class QWidget;

namespace vornex {

class ProviderContainer;

// How the compose sheet picks pictures and shrinks them before upload.
struct NewsfeedComposeTools {
    std::function<QCoro::Task<QStringList>(PlatformImagePicker::Limits limits)> pickImages;
    // The compressed copy, or the file itself when it cannot be compressed.
    std::function<QCoro::Task<QString>(QString file, ChatImageOptions options)> compressImage;

    // The platform's picker and the storage service's compression.
    static NewsfeedComposeTools system();
};

// Tests put fakes behind it.
inline const Provider<NewsfeedComposeTools> newsfeedComposeToolsProvider([](Ref&) {
    return NewsfeedComposeTools::system();
});

// Opens the new-post sheet over `context`'s window: text and up to 10
// pictures. True once a post was published (the feed has been refreshed by
// then); none when the sheet was dismissed or the window has no overlay host.
// A submission goes on when the sheet closes under it.
QCoro::Task<std::optional<bool>> showNewsfeedComposeSheet(QWidget* context,
                                                          ProviderContainer& container);

}  // namespace vornex
