#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "data/models/message_model.h"

namespace vornex::message_format {

// Below 1024 "<n> B", from 1048576 on "<n.n> MB", else "<n.n> KB".
QString formatFileSize(qint64 bytes);
// Whole minutes, ":", the seconds padded to two digits: 75 → "1:15".
QString formatDuration(qint64 seconds);
// The hour and minute in the locale's short form ("5:08 PM" in English).
QString messageTime(const QDateTime& timestamp);
// The pictures of an image message: the metadata's "imageUrls" read as a list
// of texts; when there is no such list (or it does not read), the content alone.
QStringList imageAddresses(const MessageModel& message);
// A message in one line of a list: the text of a text message, else a
// marked word for its kind ("📷 Photo", "📎 File", ...).
QString typePreview(const MessageModel& message);

}  // namespace vornex::message_format
