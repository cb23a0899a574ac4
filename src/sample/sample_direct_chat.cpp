/*
 * Turns a fixed table of lines into a finished direct chat and stores it. SampleDirectChat::of
 * walks the table once, dates its rows back from `now`, writes the media files they need and adds
 * the chat record and the call documents, all in memory apart from those files. seedDirectChat
 * then puts members, messages and chat into the local store and hands the matching documents to
 * the commit callback in one batch. Message ids are derived from the table's keys, so replies and
 * documents refer to the same messages on every run.
 */
#include "sample/sample_direct_chat.h"

#include <QDir>
#include <QFileInfo>

#include "data/database/app_database.h"
#include "data/models/call_model.h"
#include "data/repositories/chat_repository.h"
#include "sample/sample_data.h"
#include "sample/sample_files.h"
#include "sample/sample_images.h"
#include "sample/sample_world.h"

namespace vornex::sample {
namespace {

using firestore::Map;
using firestore::Timestamp;
using firestore::Value;
using firestore::Write;

// Picks the branch in addMedia, which sets the message type and the files that go with it.
enum class Kind { text, picture, pictures, clip, voiceNote, document };

// One row of the table. The fields with defaults come last so that a plain text row can stop after
// its text; a row that sets only `editedAfter` has to spell out the ones before it, as e10 does.
struct Line {
    const char* key;
    int minutesAgo;
    char from;  // 'b' the buyer, 's' the seller
    const char* text;
    Kind kind = Kind::text;
    const char* replyTo = nullptr;  // the quoted line's key
    int editedAfter = 0;            // minutes after sending; 0: never edited
};

// Four days of talk between the buyer and the seller, oldest first.
constexpr Line conversation[] = {
    {"d1", 4335, 'b', "Hi Vikram! Saw your Avata 2 listing, is it still available?"},
    {"d2", 4331, 's', "Hey Asha, yes it is. Barely 20 flights on it."},
    {"d3", 4330, 's', "Comes with three batteries and the charging hub."},
    {"d4", 4322, 'b', "Nice. Any crashes or repairs?"},
    {"d5", 4320, 's', "One soft landing in grass, no repairs. Frame is clean."},
    {"d6", 4305, 's', "Here's the frame from below.", Kind::picture},
    {"d7", 4301, 'b', "Looks good. What firmware is it on?"},
    {"d8", 4299, 's', "Latest, updated last week."},
    {"d9", 4290, 'b', "And the goggles, are they included?"},
    {"d10", 4288, 's', "Goggles 3 and the motion controller, both in the box."},
    {"d11", 4280, 'b', "Great, let me think about it tonight."},
    {"d12", 4279, 's', "Sure, no rush 👍"},
    {"d13", 4210, 'b', "One more thing: do you still have the original box?"},
    {"d14", 4200, 's', "Yes, original box and the foam inserts."},
    {"d15", 4198, 'b', "Perfect, thanks!"},
    {"e1", 2895, 'b', "Morning! Could you send a short clip of it hovering?"},
    {"e2", 2870, 's', "Here you go, took it this morning.", Kind::clip},
    {"e3", 2866, 'b', "Very stable. Any vibration in the footage?"},
    {"e4", 2864, 's', "None, the gimbal is perfect."},
    {"e5", 2850, 's', "A few more angles.", Kind::pictures},
    {"e6", 2846, 'b', "The props look new."},
    {"e7", 2845, 's', "Swapped them after the grass landing."},
    {"e8", 2830, 'b', "What's your best price with the three batteries?"},
    {"e9", 2826, 's', "I could do ₹78,000 for everything."},
    {"e10", 2820, 'b', "Would you take ₹72,000?", Kind::text, nullptr, 3},
    {"e11", 2812, 's', "Meet me at ₹75,000 and I'll add a spare set of props.", Kind::text, "e10"},
    {"e12", 2809, 'b', "Deal, if the battery health looks fine."},
    {"e13", 2805, 's', "I'll send you the battery report."},
    {"e14", 2790, 's', "Battery report from the app.", Kind::document},
    {"e15", 2786, 'b', "All three above 95%, nice."},
    {"f1", 1500, 's', "Quick voice note about shipping.", Kind::voiceNote},
    {"f2", 1496, 'b', "Got it. Can you ship to Bengaluru?"},
    {"f3", 1494, 's', "Yes, insured courier, two days."},
    {"f4", 1490, 'b', "Shall we go through a Pactora for the payment?"},
    {"f5", 1488, 's', "Works for me, escrow is safer for both of us."},
    {"f6", 1475, 's', "I'll pack it tonight and film the packing."},
    {"f7", 1470, 'b', "Please add the carry case too if it fits."},
    {"f8", 1468, 's', "It fits, I'll put it in."},
    {"f9", 1455, 'b', "Do you have the receipt from the shop?"},
    {"f10", 1452, 's', "I do, it's from last March."},
    {"f11", 1451, 's', "Sending a photo of it.", Kind::picture},
    {"f12", 1440, 'b', "Thanks, that's everything I needed."},
    {"f13", 1430, 's', "Great. Talk tomorrow then."},
    {"f14", 1428, 'b', "Good night!"},
    {"f15", 1427, 's', "Good night 🌙"},
    {"g1", 190, 'b', "Morning! Did the parcel go out?"},
    {"g2", 182, 's', "Dropped it at the courier an hour ago."},
    {"g3", 181, 's', "Tracking number is in the Pactora."},
    {"g4", 175, 'b', "Found it, thank you."},
    {"g5", 150, 's', "Let me know once it lands."},
    {"g6", 120, 'b', "Will do. Sorry I missed your video call earlier."},
    {"g7", 118, 's', "No worries, it was just about the case."},
    {"g8", 95, 'b', "Ah ok. Which case did you pack?"},
    {"g9", 94, 's', "The hard shell one, black."},
    {"g10", 70, 'b', "Perfect."},
    {"g11", 45, 's', "Courier says delivery tomorrow morning."},
    {"g12", 40, 'b', "Great news!"},
    {"g13", 25, 's', "Enjoy the flights 🚁"},
    {"g14", 14, 'b', "Thanks again, I'll rate you once it arrives."},
    {"g15", 12, 's', "Appreciated, happy flying!"},
};

// Used both for a message's own id and for the one it quotes, so a `replyTo` of "e10" gives
// "sample-direct-e10", exactly the id of that row. A key must therefore be unique in the table.
QString messageId(const char* key) {
    return QStringLiteral("sample-direct-") + QLatin1String(key);
}

// Pairs the folder the media is written to with the address it is served under. The name is
// appended to the address as it is, so the address has to end with its own separator.
struct Files {
    QString folder;
    QString address;

    // Written under `name`, answered at the address's end.
    QString file(const QString& name, const QString& recipe,
                 const std::function<QByteArray()>& make) const {
        data::saveFile(folder, name, recipe, make);
        return address + name;
    }
    QString picture(const QString& name, const QString& caption, const QString& glyph,
                    const QColor& colour) const {
        // The recipe lists everything that changes the drawing, joined by bars, because a picture
        // is drawn once per recipe: a caption or colour left out of it could make two different
        // pictures count as the same.
        data::saveImage(
            folder, name,
            QStringList{QStringLiteral("photo"), caption, glyph, colour.name()}.join(u'|'),
            [&] { return images::photo(caption, glyph, colour); });
        return address + name;
    }
};

// Even a single picture is stored as a list, so one and several pictures have the same shape under
// "imageUrls".
MessageMetadata pictureMetadata(const QStringList& urls) {
    MessageMetadata metadata;
    Json list = Json::array();
    for (const QString& url : urls) list.push_back(url.toStdString());
    metadata.extra["imageUrls"] = std::move(list);
    return metadata;
}

// Expects `m.content` to hold the row's text already, since pictures use it as their caption and
// keep it. For a clip, a voice note and a document the content is replaced by the file's address,
// and the row's text is not kept.
void addMedia(MessageModel& m, const Line& line, const Files& files, const QColor& colour) {
    const QString key = QLatin1String(line.key);
    switch (line.kind) {
        // Nothing to add: the type stays as MessageModel sets it by default.
        case Kind::text:
            return;
        case Kind::picture:
            // One picture with its caption: the address travels in the metadata.
            m.type = MessageType::image;
            m.metadata = pictureMetadata(
                {files.picture(QStringLiteral("direct-%1.jpg").arg(key), m.content.value_or(""),
                               QStringLiteral("quad"), colour)});
            return;
        // One message with three pictures that share a caption and differ in glyph. Row e5 gives
        // direct-e5-1.jpg, direct-e5-2.jpg and direct-e5-3.jpg, in the order they are listed in
        // the metadata.
        case Kind::pictures: {
            m.type = MessageType::image;
            QStringList urls;
            const QStringList glyphs{QStringLiteral("quad"), QStringLiteral("goggles"),
                                     QStringLiteral("radio")};
            for (int i = 0; i < glyphs.size(); ++i)
                urls << files.picture(QStringLiteral("direct-%1-%2.jpg").arg(key).arg(i + 1),
                                      m.content.value_or(""), glyphs[i], colour);
            m.metadata = pictureMetadata(urls);
            return;
        }
        case Kind::clip: {
            m.type = MessageType::video;
            m.content = files.file(QStringLiteral("direct-%1.mp4").arg(key), QStringLiteral("clip"),
                                   sampleClip);
            MessageMetadata metadata;
            metadata.mimeType = QStringLiteral("video/mp4");
            // A fixed figure, not measured from the clip; it has to be changed by hand if the clip
            // is.
            metadata.duration = 12;
            m.metadata = metadata;
            return;
        }
        // Uses the same bytes and the same "clip" recipe as the video, under its own file name;
        // the type and the audio/mp4 MIME type are what make it a voice note.
        case Kind::voiceNote: {
            m.type = MessageType::audio;
            m.content = files.file(QStringLiteral("direct-%1.mp4").arg(key), QStringLiteral("clip"),
                                   sampleClip);
            MessageMetadata metadata;
            metadata.mimeType = QStringLiteral("audio/mp4");
            metadata.duration = 23;
            m.metadata = metadata;
            return;
        }
        case Kind::document: {
            // The name on disk does not contain the row's key, unlike the other media, so a second
            // document row would get this same file. The metadata below carries a shorter name for
            // the reader.
            const QString name = QStringLiteral("direct-battery-report.pdf");
            const QString title = QStringLiteral("Battery report: Avata 2");
            const QStringList lines{QStringLiteral("Battery 1: 98% health, 14 cycles"),
                                    QStringLiteral("Battery 2: 97% health, 17 cycles"),
                                    QStringLiteral("Battery 3: 96% health, 21 cycles")};
            m.type = MessageType::file;
            m.content = files.file(
                name, QStringList{QStringLiteral("pdf"), title, lines.join(u'\n')}.join(u'|'),
                [&] { return samplePdf(title, lines); });
            MessageMetadata metadata;
            metadata.fileName = QStringLiteral("battery-report.pdf");
            // Read from the disk, so it must come after the call that writes the file; QFileInfo
            // gives 0 for a file that does not exist.
            metadata.fileSize = QFileInfo(QDir(files.folder).filePath(name)).size();
            metadata.mimeType = QStringLiteral("application/pdf");
            m.metadata = metadata;
            return;
        }
    }
}

Write serverSet(const QString& path, Map data) {
    return {firestore::Write::Kind::Set, path, std::move(data)};
}

// Builds one call as its caller sees it, which is why the direction is fixed to outgoing.
// `duration` is in seconds and sets the end: 3725 ends the call 3725 seconds after its start,
// while 0 ends it 30 seconds after and is still stored as 0.
Map callDocument(const QString& chatId, const QString& callerId, const QString& receiverId,
                 CallType type, CallStatus status, const QDateTime& start, qint64 duration) {
    Map call{{QStringLiteral("chatId"), chatId},
             {QStringLiteral("callerId"), callerId},
             {QStringLiteral("receiverId"), receiverId},
             {QStringLiteral("type"), storedString(type)},
             {QStringLiteral("status"), storedString(status)},
             {QStringLiteral("direction"), storedString(CallDirection::outgoing)},
             {QStringLiteral("startTime"), Timestamp::fromDateTime(start)},
             {QStringLiteral("duration"), duration}};
    // A call that never connected ends when it stops ringing.
    call.emplace(QStringLiteral("endTime"),
                 Timestamp::fromDateTime(start.addSecs(duration > 0 ? duration : 30)));
    return call;
}

}  // namespace

// Both pilots have to exist before anything is written, so a world without one throws and leaves
// the folder untouched. The messages keep the order of the table, and the chat's first and last
// times are taken from its two ends, so a new row has to be put in its place by age.
SampleDirectChat SampleDirectChat::of(const SampleWorld& world, const QDateTime& now,
                                      const QString& picturesFolder,
                                      const QString& picturesAddress) {
    const SamplePilot* buyer = world.pilotByKey(QStringLiteral("buyer"));
    const SamplePilot* seller = world.pilotByKey(QStringLiteral("seller"));
    if (!buyer || !seller) throw SampleDataError("the sample world has no buyer or no seller");
    const Files files{picturesFolder, picturesAddress};
    const QDateTime local = now.toLocalTime();

    SampleDirectChat seeded;
    seeded.members = {buyer->id, seller->id};
    ChatModel& chat = seeded.chat;
    chat.id = ChatRepository::directChatId(buyer->id, seller->id);
    chat.type = ChatType::direct;
    chat.createdBy = buyer->id;

    for (const Line& line : conversation) {
        MessageModel m;
        m.id = messageId(line.key);
        m.chatId = chat.id;
        // Anything but 'b' counts as the seller, here and in the status and colour below.
        m.senderId = line.from == 'b' ? buyer->id : seller->id;
        // The table holds rupee signs and emoji, so it is read as UTF-8, unlike the plain keys,
        // which are read as Latin-1.
        m.content = QString::fromUtf8(line.text);
        // Minutes become seconds back from `now`: 4335 gives 260100 seconds, three days and a
        // quarter of an hour ago.
        m.timestamp = local.addSecs(-60LL * line.minutesAgo);
        // Milliseconds since the epoch name the same instant in any time zone, so the local time
        // above does not shift them.
        m.serverTimestamp = m.timestamp.toMSecsSinceEpoch();
        m.status = line.from == 'b' ? MessageStatus::read : MessageStatus::sent;
        if (line.replyTo) m.replyToId = messageId(line.replyTo);
        if (line.editedAfter > 0) {
            m.isEdited = true;
            // Counted forward from the sending: e10, sent 2820 minutes ago with 3 here, was edited
            // 2817 minutes ago, before the reply to it at 2812.
            m.editedAt = m.timestamp.addSecs(60LL * line.editedAfter);
        }
        // Has to follow the content, which becomes the caption. The colour is the sender's, so
        // pictures from one side look alike.
        addMedia(m, line, files, line.from == 'b' ? buyer->colour : seller->colour);
        seeded.messages.push_back(std::move(m));
    }
    // The newest of the buyer's messages has not been read yet.
    for (auto it = seeded.messages.rbegin(); it != seeded.messages.rend(); ++it)
        if (it->senderId == buyer->id) {
            // Replaces the read status given in the loop above. Walking from the end, the search
            // passes the seller's g15 and stops at g14, so the buyer's older messages stay read.
            it->status = MessageStatus::delivered;
            break;
        }
    // The chat opens a minute before its first message. front() and back() need at least one row
    // in the table.
    chat.createdAt = seeded.messages.front().timestamp.addSecs(-60);
    chat.updatedAt = seeded.messages.back().timestamp;
    chat.lastMessageId = seeded.messages.back().id;
    chat.lastMessageAt = seeded.messages.back().timestamp;

    // The calls the buyer placed in the chat.
    struct Call {
        // Becomes the last part of the document's path, so it must be unique among the calls.
        const char* id;
        CallType type;
        CallStatus status;
        // Minutes back from `now`, while `duration` is in seconds: the first call began 2 * 24 *
        // 60 + 30 = 2910 minutes ago and lasted an hour, two minutes and five seconds.
        qint64 minutesAgo;
        qint64 duration;
    };
    constexpr Call calls[] = {
        {"sample-call-1", CallType::voice, CallStatus::ended, 2 * 24 * 60 + 30, 3725},
        {"sample-call-2", CallType::video, CallStatus::missed, 24 * 60 + 20, 0},
        {"sample-call-3", CallType::voice, CallStatus::declined, 5 * 60, 0},
        {"sample-call-4", CallType::voice, CallStatus::ended, 60, 59},
    };
    for (const Call& call : calls)
        seeded.calls.push_back(
            serverSet(QStringLiteral("calls/") + QLatin1String(call.id),
                      callDocument(chat.id, buyer->id, seller->id, call.type, call.status,
                                   now.addSecs(-60 * call.minutesAgo), call.duration)));
    return seeded;
}

// `seeded` and `alive` are taken by value so that the coroutine owns them across its suspensions;
// `chat` below is a reference into that copy. `db` is only borrowed, so `alive` is tested after
// each wait and before the store is used again. True means that everything was stored and handed
// to `commit`.
QCoro::Task<bool> seedDirectChat(AppDatabase& db, ServerCommit commit, SampleDirectChat seeded,
                                 AliveToken alive) {
    const ChatModel& chat = seeded.chat;
    const bool stored = (co_await db.getChatById(chat.id)).has_value();
    // False covers both cases, a chat that was there already and an owner that has gone. A run
    // that stops before the chat row is written leaves nothing for this test to find, so a later
    // call starts over.
    if (stored || !alive) co_return false;
    for (const QString& userId : seeded.members) {
        db::ChatMembersCompanion member{.chatId = chat.id,
                                        .userId = userId,
                                        .role = QStringLiteral("member"),
                                        .joinedAt = chat.createdAt,
                                        .lastReadAt = std::optional<QDateTime>(),
                                        .hasLeft = false,
                                        .leftAt = std::optional<QDateTime>()};
        co_await db.addChatMember(std::move(member));
        if (!alive) co_return false;
    }
    for (const MessageModel& m : seeded.messages) {
        db::MessagesCompanion row = ChatRepository::toMessageRow(m);
        co_await db.insertMessage(std::move(row));
        if (!alive) co_return false;
    }
    // Written last: a chat in the store means the whole conversation is there.
    db::ChatsCompanion row = ChatRepository::toChatRow(chat);
    co_await db.insertOrUpdateChat(std::move(row));
    if (!alive) co_return false;

    // The copies the app's writes left in the documents, and the calls.
    std::vector<firestore::Write> writes;
    // From here on nothing is awaited, so the last test of `alive` holds until the commit.
    Map chatDocument = chat.toFirestore();
    firestore::List members;
    for (const QString& userId : seeded.members) {
        members.emplace_back(userId);
        writes.push_back(
            serverSet(QStringLiteral("chats/%1/members/%2").arg(chat.id, userId),
                      {{QStringLiteral("userId"), userId},
                       {QStringLiteral("role"), QStringLiteral("member")},
                       {QStringLiteral("joinedAt"), Timestamp::fromDateTime(chat.createdAt)},
                       {QStringLiteral("hasLeft"), false}}));
    }
    // Sets the plain list of user ids, whether or not toFirestore has put something under this
    // key. The fuller member records are documents of their own below the chat.
    chatDocument.insert_or_assign(QStringLiteral("members"), std::move(members));
    // Put in front, so the chat's document comes before those of its members, which were added
    // while the list of ids was being built.
    writes.insert(writes.begin(), serverSet(QStringLiteral("chats/") + chat.id, chatDocument));
    for (const MessageModel& m : seeded.messages) {
        // The message's JSON is turned into a document value first, and only a map can be written
        // as a document; anything else is passed over.
        Value document = firestore::valueFromJson(m.toFirestore());
        if (const auto map = document.get<Map>())
            writes.push_back(serverSet(QStringLiteral("messages/") + m.id, *map));
    }
    // Moving the calls out is fine because `seeded` belongs to this coroutine and is not read
    // again.
    for (firestore::Write& call : seeded.calls) writes.push_back(std::move(call));
    // One batch in a fixed order: the chat, two members, up to sixty messages and four calls.
    commit(std::move(writes));
    co_return true;
}

}  // namespace vornex::sample
