/*
 * Converts direct-chat messages and their attachment data to JSON, and the attachment data back
 * again. Metadata is split on reading into typed fields and an `extra` object for unknown keys,
 * and joined again on writing, so keys this client does not know survive the trip. The string
 * forms wrap the same two conversions, with failures on reading turned into none.
 * MessageModel::toFirestore builds the outgoing document and embeds the metadata in it as an
 * object.
 */
#include "data/models/message_model.h"

#include <algorithm>
#include <array>

#include "core/utils/iso_date.h"
#include "data/models/model_reading.h"

namespace vornex {

using namespace modelread;

namespace {

// Both name lists follow the order of their enum's values; a value added to an enum needs its name
// at the same place.
constexpr const char* messageStatusNames[] = {"sending", "sent", "delivered", "read", "failed"};
constexpr const char* messageTypeNames[] = {"text", "image",   "video",  "audio",
                                            "file", "contact", "system", "call"};

// These are the keys fromJson reads into fields. A new field missing from this list would also
// land in `extra`, whose copy toJson writes last.
constexpr std::array<std::string_view, 8> knownMetadataKeys = {
    "fileName", "fileSize", "mimeType", "thumbnailUrl", "width", "height", "duration", "waveform",
};

Json textOrNull(const std::optional<QString>& text) {
    return text ? Json(toStd(*text)) : Json();
}

Json dateOrNull(const std::optional<QDateTime>& date) {
    return date ? Json(toStd(isodate::write(*date))) : Json();
}

}  // namespace

QString storedString(MessageStatus status) {
    return enumToString(status, messageStatusNames);
}

MessageStatus messageStatusFromString(const QString& text) {
    return enumFromString(text, messageStatusNames, MessageStatus::sending);
}

QString storedString(MessageType type) {
    return enumToString(type, messageTypeNames);
}

MessageType messageTypeFromString(const QString& text) {
    return enumFromString(text, messageTypeNames, MessageType::text);
}

MessageMetadata MessageMetadata::fromJson(const Json& map) {
    requireObject(map, "metadata");
    MessageMetadata m;
    m.fileName = optionalText(map, "fileName");
    m.fileSize = optionalInteger(map, "fileSize");
    m.mimeType = optionalText(map, "mimeType");
    m.thumbnailUrl = optionalText(map, "thumbnailUrl");
    m.width = optionalInteger(map, "width");
    m.height = optionalInteger(map, "height");
    m.duration = optionalInteger(map, "duration");
    m.waveform = optionalText(map, "waveform");
    // A known key holding null is dropped altogether: its field stays unset and it does not enter
    // `extra`.
    for (const auto& [key, value] : map.items())
        if (std::find(knownMetadataKeys.begin(), knownMetadataKeys.end(), key) ==
            knownMetadataKeys.end())
            m.extra[key] = value;
    return m;
}

Json MessageMetadata::toJson() const {
    // Unset fields are left out here, whereas MessageModel::toFirestore writes null for its own.
    Json json = Json::object();
    if (fileName) json["fileName"] = toStd(*fileName);
    if (fileSize) json["fileSize"] = *fileSize;
    if (mimeType) json["mimeType"] = toStd(*mimeType);
    if (thumbnailUrl) json["thumbnailUrl"] = toStd(*thumbnailUrl);
    if (width) json["width"] = *width;
    if (height) json["height"] = *height;
    if (duration) json["duration"] = *duration;
    if (waveform) json["waveform"] = toStd(*waveform);
    // Coming last, `extra` would overwrite a field of the same name; fromJson keeps the known keys
    // out of it.
    for (const auto& [key, value] : extra.items()) json[key] = value;
    return json;
}

std::optional<MessageMetadata> MessageMetadata::fromJsonString(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    const auto json = parseJson(text.toUtf8());
    if (!json || !json->is_object()) return std::nullopt;
    // A known key of the wrong kind, such as a text for "fileSize", discards the whole metadata,
    // not just that field.
    try {
        return fromJson(*json);
    } catch (const ModelReadError&) {
        return std::nullopt;
    }
}

QString MessageMetadata::toJsonString() const {
    return QString::fromUtf8(dumpJson(toJson()));
}

Json MessageModel::toFirestore(const Clock& clock) const {
    Json json = Json::object();
    json["id"] = toStd(id);
    json["chatId"] = toStd(chatId);
    json["senderId"] = toStd(senderId);
    json["replyToId"] = textOrNull(replyToId);
    json["type"] = toStd(storedString(type));
    json["content"] = textOrNull(content);
    json["metadata"] = metadata ? metadata->toJson() : Json();
    json["timestamp"] = toStd(isodate::write(timestamp));
    // The `serverTimestamp` member is not consulted, so two calls for one message can give
    // different numbers. This is epoch milliseconds, while the other times are ISO text.
    json["serverTimestamp"] = clock.now().toMSecsSinceEpoch();
    json["isEdited"] = isEdited;
    json["editedAt"] = dateOrNull(editedAt);
    json["isDeleted"] = isDeleted;
    json["deletedAt"] = dateOrNull(deletedAt);
    return json;
}

}  // namespace vornex
