#pragma once

#include <qcoro/qcorotask.h>
#include <QString>

namespace vornex {

struct ChatImageOptions {
    int maxWidth = 1920;
    int quality = 85;
};

// Shrinks pictures to JPEG before they are uploaded. A picture that cannot be
// compressed is handed back as it was: callers upload it unchanged.
class StorageService {
public:
    static StorageService& instance();

    // "<temporary folder>/compressed_chat_<uuid>.jpg" within maxWidth by 1920.
    QCoro::Task<QString> compressImageForChat(QString file, ChatImageOptions options = {});
    // "<temporary folder>/compressed_profile_<uuid>.jpg" within 512 by 512.
    QCoro::Task<QString> compressImageForProfile(QString file);

private:
    QCoro::Task<QString> _compress(QString file, QString prefix, int maxWidth, int maxHeight,
                                   int quality);
};

}  // namespace vornex
