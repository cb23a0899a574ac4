#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "data/models/model_read_error.h"
#include "platform/async/clock.h"
#include "platform/json/json.h"

namespace vornex {

// Delivery state of a direct-chat message.
enum class MessageStatus { sending, sent, delivered, read, failed };
QString storedString(MessageStatus status);
// The value of that stored string; sending for any other text.
MessageStatus messageStatusFromString(const QString& text);

enum class MessageType { text, image, video, audio, file, contact, system, call };
QString storedString(MessageType type);
// The value of that stored string; text for any other text.
MessageType messageTypeFromString(const QString& text);

// Attachment data of a direct-chat message; keys it does not know travel in `extra`.
struct MessageMetadata {
    std::optional<QString> fileName;
    std::optional<qint64> fileSize;
    std::optional<QString> mimeType;
    std::optional<QString> thumbnailUrl;
    std::optional<qint64> width;
    std::optional<qint64> height;
    std::optional<qint64> duration;
    std::optional<QString> waveform;
    Json extra = Json::object();  // every other key, in the order read

    // A known key holding a value of the wrong kind throws ModelReadError.
    static MessageMetadata fromJson(const Json& map);
    Json toJson() const;
    // None for empty text and for anything that does not read; never throws.
    static std::optional<MessageMetadata> fromJsonString(const QString& text);
    QString toJsonString() const;

    bool operator==(const MessageMetadata&) const = default;
};

// A direct-chat message.
struct MessageModel {
    QString id;
    QString chatId;
    QString senderId;
    std::optional<QString> replyToId;
    MessageType type = MessageType::text;
    std::optional<QString> content;
    std::optional<MessageMetadata> metadata;
    QDateTime timestamp;
    MessageStatus status = MessageStatus::sending;
    // Carried to and from the local store; the client never sets it.
    std::optional<qint64> serverTimestamp;
    bool isEdited = false;
    std::optional<QDateTime> editedAt;
    bool isDeleted = false;
    std::optional<QDateTime> deletedAt;
    std::optional<QString> localPath;

    // The messages/<id> document, as JSON because it waits in the outbound queue
    // before it is written. "serverTimestamp" is the clock's time at this call;
    // `status` and `localPath` never leave the computer.
    Json toFirestore(const Clock& clock = Clock::system()) const;

    bool operator==(const MessageModel&) const = default;
};

}  // namespace vornex
