/*
 * Builds an in-memory world of pilots, deals and their messages, market, newsfeed and reviews from
 * JSON, and renders the pilots and deals as Firestore writes. Pilots are read first, because the
 * deals name them by key; a DealReader then turns keys into ids and minute offsets into times, so
 * later code works with ids and absolute times. Faults found while reading end the load with
 * SampleDataError. Pictures and files are written to a folder during the load and their addresses
 * kept in the world, where servePicturesAt can later change them.
 */
#include "sample/sample_world.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <algorithm>
#include <functional>

#include "data/models/user_model.h"
#include "sample/sample_data.h"
#include "sample/sample_files.h"
#include "sample/sample_images.h"

namespace vornex::sample {

using firestore::List;
using firestore::Map;
using firestore::Timestamp;
using firestore::Value;
using firestore::Write;

namespace {

// Two senders whose ids and call signs messages take from here instead of from the pilots; "bot"
// and "ai_lawyer" as a message's "from" choose them.
const QString botId = QStringLiteral("vorn-bot");
const QString botCallSign = QStringLiteral("Vorn Bot");
const QString lawyerId = QStringLiteral("vorn-ai-lawyer");
const QString lawyerCallSign = QStringLiteral("AI Lawyer");
constexpr qsizetype replyPreviewLength = 100;

}  // namespace

namespace data {

// Ends the load by throwing. A deal 7 without a product reads: sample data, deal 7: "product" is
// missing. As it never returns, callers may use the checked value straight after it.
[[noreturn]] void fail(const QString& where, const QString& what) {
    throw SampleDataError(("sample data, " + where + ": " + what).toStdString());
}

const Json& member(const Json& object, const char* key, const QString& where) {
    const Json* value = jsonMember(object, key);
    if (!value) fail(where, QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
    return *value;
}

QString text(const Json& object, const char* key, const QString& where) {
    const auto value = jsonText(object, key);
    if (!value) fail(where, QStringLiteral("\"%1\" must be text").arg(QLatin1String(key)));
    return *value;
}

// Only a missing key gives nullopt. A key that is there but holds something else than text still
// fails, so a slip in the data is not taken for an absent value.
std::optional<QString> optionalText(const Json& object, const char* key, const QString& where) {
    if (!jsonMember(object, key)) return std::nullopt;
    return text(object, key, where);
}

double number(const Json& object, const char* key, const QString& where) {
    const auto value = jsonNumber(object, key);
    if (!value) fail(where, QStringLiteral("\"%1\" must be a number").arg(QLatin1String(key)));
    return *value;
}

qint64 integer(const Json& object, const char* key, const QString& where) {
    const auto value = jsonInt(object, key);
    if (!value) fail(where, QStringLiteral("\"%1\" must be an integer").arg(QLatin1String(key)));
    return *value;
}

// A missing key counts as false, so the data files need to name only the flags that are set.
bool flag(const Json& object, const char* key, const QString& where) {
    if (!jsonMember(object, key)) return false;
    const auto value = jsonBool(object, key);
    if (!value) fail(where, QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key)));
    return *value;
}

const Json& list(const Json& object, const char* key, const QString& where) {
    // Static because the function returns a reference: for a missing key it must refer to
    // something that outlives the call.
    static const Json empty = Json::array();
    const Json* value = jsonMember(object, key);
    if (!value) return empty;
    if (!value->is_array())
        fail(where, QStringLiteral("\"%1\" must be a list").arg(QLatin1String(key)));
    return *value;
}

QString listText(const Json& item, const QString& where) {
    if (!item.is_string()) fail(where, QStringLiteral("a list holds something else than text"));
    return toQString(item.get<std::string>());
}

// The data files give times as minutes before now, so the world looks equally recent whenever it
// is loaded. With now at 12:00, a value of 90 gives 10:30; a negative value would lie in the
// future.
QDateTime minutesBefore(const QDateTime& now, const Json& object, const char* key,
                        const QString& where) {
    return now.addSecs(-60 * integer(object, key, where));
}

Json readResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) fail(path, QStringLiteral("cannot be read"));
    auto json = parseJson(file.readAll());
    if (!json) fail(path, QStringLiteral("is not JSON"));
    return *json;
}

// Writes the bytes belonging to recipe into folder under name and returns the file's URL as text.
// make runs only if no earlier call in this process stored that recipe, so recipe must mention
// everything the bytes depend on, or a file gets the contents of another. The file itself is
// written on every call, since each world may have a folder of its own.
QString saveFile(const QString& folder, const QString& name, const QString& recipe,
                 const std::function<QByteArray()>& make) {
    static QHash<QString, QByteArray> made;  // painting text keeps this on the GUI thread
    auto it = made.constFind(recipe);
    if (it == made.constEnd()) {
        const QByteArray bytes = make();
        // Empty bytes count as a failure and are not stored, so a later call with the same recipe
        // would try again.
        if (bytes.isEmpty()) fail(name, QStringLiteral("cannot be made"));
        it = made.insert(recipe, bytes);
    }
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    // WriteOnly empties a file that is already there, so when one name is saved twice in a folder
    // the later contents stay.
    if (!file.open(QIODevice::WriteOnly) || file.write(*it) != it->size())
        fail(name, QStringLiteral("cannot be written to ") + folder);
    return QUrl::fromLocalFile(path).toString();
}

// The format follows the name's extension: JPEG for photos, PNG where parts
// are transparent. Drawing depends on the recipe alone, so a picture is drawn
// and encoded once per process however many worlds are loaded (every test
// loads one).
QString saveImage(const QString& folder, const QString& name, const QString& recipe,
                  const std::function<QImage()>& draw) {
    const QByteArray format = QFileInfo(name).suffix().toLatin1();
    // The format goes in front of the recipe, as in "png|portrait|#336699", so that the same
    // drawing saved as PNG and as JPEG has two entries. Capturing by reference is enough because
    // saveFile calls the function before it returns and keeps only the bytes.
    return saveFile(folder, name, QString::fromLatin1(format) + u'|' + recipe, [&] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!draw().save(&buffer, format.constData()))
            fail(name, QStringLiteral("cannot be drawn"));
        return bytes;
    });
}

}  // namespace data

using namespace data;

namespace {

Value timestamp(const QDateTime& time) {
    return Timestamp::fromDateTime(time);
}

Value textList(const QStringList& texts) {
    List values;
    for (const QString& t : texts) values.emplace_back(t);
    return values;
}

SamplePilot readPilot(const Json& item, const QString& imagesFolder) {
    // The key is read first, under a general name, because until it is known a fault cannot say
    // which pilot it belongs to.
    const QString where = QStringLiteral("pilot ") + text(item, "key", QStringLiteral("a pilot"));
    SamplePilot pilot;
    pilot.key = text(item, "key", where);
    pilot.id = text(item, "id", where);
    pilot.email = text(item, "email", where);
    pilot.displayName = text(item, "displayName", where);
    pilot.callSign = text(item, "callSign", where);
    pilot.slug = text(item, "slug", where);
    pilot.ratedID = optionalText(item, "ratedID", where);
    pilot.phone = text(item, "phone", where);
    pilot.level = text(item, "level", where);
    pilot.sellerLevel = optionalText(item, "sellerLevel", where);
    pilot.type = integer(item, "type", where);
    pilot.admin = flag(item, "admin", where);
    pilot.hasAccount = flag(item, "account", where);
    pilot.online = flag(item, "online", where);
    // Required and checked for a pilot without a photo too, since the early return for those comes
    // later.
    pilot.colour = QColor(text(item, "colour", where));
    if (!pilot.colour.isValid()) fail(where, QStringLiteral("\"colour\" is not a colour"));
    // A pilot without a photo shows their initials.
    if (flag(item, "noPhoto", where)) return pilot;
    // The recipe holds the colour but not the key: two pilots of the same colour share one
    // drawing, yet each gets a file of their own. On the early return above, photoUrl stays as
    // SamplePilot sets it up.
    pilot.photoUrl = saveImage(imagesFolder, QStringLiteral("avatar-%1.png").arg(pilot.key),
                               QStringLiteral("portrait|") + pilot.colour.name(),
                               [&] { return images::avatar(pilot.colour); });
    return pilot;
}

// Reads deals in the terms of the data files: pilots by key, messages by key.
class DealReader {
public:
    // The reader keeps a reference to the world, which must outlive it and already hold the
    // pilots. fromJson makes a new reader for each deal, so message keys have to be unique only
    // within their deal.
    DealReader(const SampleWorld& world, const QDateTime& now, const QString& imagesFolder)
        : _world(world), _now(now), _imagesFolder(imagesFolder) {}

    // The order of the steps matters. Buyer and seller come before the messages because roleIn
    // compares senders with them, and the product's glyph and colour because the messages' photos
    // are drawn with them. Pinned messages and read marks come after the messages, since messageId
    // knows only the keys already read.
    SampleDeal read(const Json& item) {
        const qint64 paID = integer(item, "paID", QStringLiteral("a deal"));
        _where = QStringLiteral("deal %1").arg(paID);
        _paID = paID;
        SampleDeal deal;
        deal.paID = paID;
        deal.buyerId = pilotId(text(item, "buyer", _where));
        deal.sellerId = pilotId(text(item, "seller", _where));
        deal.isExchange = flag(item, "exchange", _where);
        deal.step = integer(item, "step", _where);
        // Without a status in the data, the one SampleDeal starts with is kept.
        deal.status = optionalText(item, "status", _where).value_or(deal.status);
        deal.closed = flag(item, "closed", _where);
        deal.complete = flag(item, "complete", _where);
        deal.createdAt = minutesBefore(_now, item, "createdMinutesAgo", _where);

        const Json& product = member(item, "product", _where);
        deal.productId = text(product, "id", _where);
        deal.productTitle = text(product, "title", _where);
        deal.productPrice = number(product, "price", _where);
        _glyph = text(product, "glyph", _where);
        _colour = QColor(text(product, "colour", _where));
        if (!_colour.isValid()) fail(_where, QStringLiteral("\"colour\" is not a colour"));
        // The recipe lists the title, glyph and colour, exactly what the drawing takes, so
        // changing one of them in the data gives a new picture.
        deal.productImageUrl = saveImage(
            _imagesFolder, QStringLiteral("deal-%1.jpg").arg(paID),
            QStringList{QStringLiteral("product"), deal.productTitle, _glyph, _colour.name()}.join(
                u'|'),
            [&] { return images::product(deal.productTitle, _glyph, _colour); });

        if (const Json* agreed = jsonMember(item, "agreed")) {
            deal.agreedPrice = number(*agreed, "price", _where);
            deal.agreedShipping = number(*agreed, "shipping", _where);
        }
        if (const Json* deletion = jsonMember(item, "deletion")) {
            deal.deletionBy << pilotId(text(*deletion, "by", _where));
            deal.deletionAt = minutesBefore(_now, *deletion, "minutesAgo", _where);
        }
        if (const Json* ret = jsonMember(item, "return")) {
            deal.returnStatus = text(*ret, "status", _where);
            if (jsonMember(*ret, "step")) deal.returnStep = integer(*ret, "step", _where);
            deal.returnReason = optionalText(*ret, "reason", _where);
            deal.returnTracking = optionalText(*ret, "tracking", _where);
            if (auto by = optionalText(*ret, "initiatedBy", _where))
                deal.returnInitiatedBy = pilotId(*by);
            deal.returnRejectReason = optionalText(*ret, "rejectReason", _where);
        }
        for (const Json& key : list(item, "mutedBy", _where))
            deal.mutedBy << pilotId(listText(key, _where));

        for (const Json& message : list(item, "messages", _where))
            deal.messages.push_back(readMessage(deal, message));
        // Sorted only after all are read, because replies refer to messages by their order in the
        // file, not by time. lastShown relies on the newest being last. The sort is stable: two
        // messages both given as 10 minutes ago keep their order in the file.
        std::stable_sort(deal.messages.begin(), deal.messages.end(),
                         [](const SampleMessage& a, const SampleMessage& b) {
                             return a.timestamp < b.timestamp;
                         });
        // Each member starts with an entry of 0, so the document has a count for them even if
        // "unread" leaves them out; the counts given there then replace the zeros.
        for (const QString& member : deal.members()) deal.unreadCounts[member] = 0;
        if (const Json* unread = jsonMember(item, "unread")) {
            for (const auto& [key, count] : unread->items()) {
                if (!count.is_number_integer())
                    fail(_where, QStringLiteral("unread counts must be integers"));
                deal.unreadCounts[pilotId(toQString(key))] = count.get<qint64>();
            }
        }
        if (const Json* read = jsonMember(item, "readUpTo")) {
            // Keys of pilots and messages are both turned into ids here. An unknown message key
            // fails the load, so the marks name messages of this deal, which documents() counts on
            // when it takes their times.
            for (const auto& [key, messageKey] : read->items())
                deal.lastReadBy[pilotId(toQString(key))] = messageId(listText(messageKey, _where));
        }
        for (const Json& key : list(item, "pinned", _where))
            deal.pinnedMessageIds << messageId(listText(key, _where));

        // touch sets updatedAt from the creation and the last shown message, and a deletion may
        // only move it later. For a deal created 600 minutes ago, last written in 30 minutes ago
        // and deleted 10 minutes ago, it ends at 10 minutes ago. The order cannot be swapped, as
        // touch would overwrite the deletion's time.
        SampleWorld::touch(deal, deal.createdAt);
        if (deal.deletionAt && *deal.deletionAt > deal.updatedAt) deal.updatedAt = *deal.deletionAt;
        return deal;
    }

private:
    QString pilotId(const QString& key) const {
        const SamplePilot* pilot = _world.pilotByKey(key);
        if (!pilot) fail(_where, QStringLiteral("no pilot is called \"%1\"").arg(key));
        return pilot->id;
    }

    // Messages are named by their key and may name only those before them.
    QString messageId(const QString& key) const {
        if (!_messageIds.contains(key)) fail(_where, QStringLiteral("no message \"%1\"").arg(key));
        return _messageIds.value(key);
    }

    // Later parts override earlier ones: the sender comes first, then text and flags, then an
    // explicit type, and last the attachments, which set the type themselves. A message with both
    // a document and photos keeps all their addresses in mediaUrls, the document's first, and ends
    // as type "image".
    SampleMessage readMessage(const SampleDeal& deal, const Json& item) {
        const QString key = text(item, "key", _where);
        if (_messageIds.contains(key))
            fail(_where, QStringLiteral("message \"%1\" twice").arg(key));
        SampleMessage m;
        // Made of the deal's number and the message's key, as in "sample-12-hello", so it is the
        // same on every load and differs between deals.
        m.id = QStringLiteral("sample-%1-%2").arg(deal.paID).arg(key);
        const QString from = text(item, "from", _where);
        if (from == QLatin1String("bot")) {
            // This replaces the whole message, hence the id is passed back in. Content and time
            // are left empty because the shared lines below fill them for every kind of sender.
            m = SampleWorld::botMessage(m.id, {}, {});
        } else if (from == QLatin1String("ai_lawyer")) {
            m.senderId = lawyerId;
            m.senderCallSign = lawyerCallSign;
            m.senderType = QStringLiteral("ai_lawyer");
            if (jsonMember(item, "confidence")) m.confidence = number(item, "confidence", _where);
        } else {
            const SamplePilot* sender = _world.pilotByKey(from);
            if (!sender) fail(_where, QStringLiteral("no pilot is called \"%1\"").arg(from));
            m.senderId = sender->id;
            m.senderCallSign = sender->callSign;
            // A pilot who is neither buyer nor seller of this deal speaks as "admin".
            m.senderType = SampleWorld::roleIn(deal, sender->id);
        }
        m.timestamp = minutesBefore(_now, item, "minutesAgo", _where);
        m.content = optionalText(item, "text", _where).value_or(QString());
        m.isEdited = flag(item, "edited", _where);
        m.isForwarded = flag(item, "forwarded", _where);
        m.syncedToWhatsApp = flag(item, "syncedToWhatsApp", _where);
        m.syncedFromWhatsApp = flag(item, "syncedFromWhatsApp", _where);
        m.whatsappMessageId = optionalText(item, "whatsappMessageId", _where);
        if (flag(item, "deleted", _where)) {
            // What the backend keeps of a message deleted for everyone.
            m.isDeleted = true;
            // Without content, previewOf returns nothing unless the type is image, video or file,
            // so a deleted text message is not shown as the deal's last one.
            m.content.clear();
        }
        if (flag(item, "join", _where)) {
            // The backend's own id for a member's first opening of the chat.
            m.type = QStringLiteral("join");
            // Replaces the id made from the key, but the key is stored with the new id at the end,
            // so replies and read marks can still name the message. As the new id holds no key, a
            // sender should have one join at most in a deal.
            m.id = QStringLiteral("join-") + m.senderId;
            m.content.clear();
        }
        // An image or video message may come without its address.
        if (auto type = optionalText(item, "type", _where)) m.type = *type;
        if (flag(item, "video", _where)) {
            // All videos share the recipe "clip": the clip is made once per process and then
            // written under each message's own name.
            m.mediaUrls << saveFile(_imagesFolder,
                                    QStringLiteral("deal-%1-%2.mp4").arg(deal.paID).arg(key),
                                    QStringLiteral("clip"), sampleClip);
            m.type = QStringLiteral("video");
        }
        if (const Json* document = jsonMember(item, "document")) {
            const QString name = text(*document, "name", _where);
            const QString title = text(*document, "title", _where);
            QStringList lines;
            for (const Json& line : list(*document, "lines", _where))
                lines << listText(line, _where);
            // Kept under its own name: where the chat keeps no name it shows the address's.
            const QString url =
                saveFile(_imagesFolder, name,
                         QStringList{QStringLiteral("pdf"), title, lines.join(u'\n')}.join(u'|'),
                         [&] { return samplePdf(title, lines); });
            m.mediaUrls << url;
            m.type = QStringLiteral("file");
            m.fileName = name;
            // Read back from the file just written, so the size shown is that of the real
            // document. This works only here, while url is still a local file address;
            // servePicturesAt may change it later.
            m.fileSize = QFileInfo(QUrl(url).toLocalFile()).size();
            m.mimeType = QStringLiteral("application/pdf");
        }
        // Photos are numbered from 1 in the order of their captions: the second photo of message
        // "hello" in deal 12 is deal-12-hello-2.jpg. The number keeps the files of one message
        // apart.
        int photo = 0;
        for (const Json& caption : list(item, "photos", _where)) {
            const QString text = listText(caption, _where);
            m.mediaUrls << saveImage(
                _imagesFolder,
                QStringLiteral("deal-%1-%2-%3.jpg").arg(deal.paID).arg(key).arg(++photo),
                QStringList{QStringLiteral("photo"), text, _glyph, _colour.name()}.join(u'|'),
                [&] { return images::photo(text, _glyph, _colour); });
            m.type = QStringLiteral("image");
        }
        if (auto reply = optionalText(item, "replyTo", _where)) m.replyTo = messageId(*reply);
        if (const Json* reactions = jsonMember(item, "reactions")) {
            for (const auto& [emoji, keys] : reactions->items()) {
                QStringList ids;
                for (const Json& k : keys) ids << pilotId(listText(k, _where));
                m.reactions[toQString(emoji)] = ids;
            }
        }
        for (const Json& k : list(item, "mentions", _where))
            m.mentions << pilotId(listText(k, _where));
        // Stored last, so a message cannot reply to itself, and with the final id, which a join
        // has changed above.
        _messageIds.insert(key, m.id);
        return m;
    }

    const SampleWorld& _world;
    QDateTime _now;
    QString _imagesFolder;
    // Names the deal in faults; read() sets it as soon as the number is known.
    QString _where;
    qint64 _paID = 0;
    // The glyph and colour of the deal's product, kept by read() so that the photos in its
    // messages match the product's picture.
    QString _glyph;
    QColor _colour;
    QHash<QString, QString> _messageIds;  // by key
};

}  // namespace

// Returns a pointer into messages, or null for an unknown id. It holds only until messages are
// added or removed.
const SampleMessage* SampleDeal::message(const QString& id) const {
    auto it = std::find_if(messages.begin(), messages.end(),
                           [&](const SampleMessage& m) { return m.id == id; });
    return it == messages.end() ? nullptr : &*it;
}

// Exchanges the folder's file address for the given one in pilots, deals, messages, market and
// newsfeed. The file name, avatar-x.png for example, is put straight after address, so address
// must end with its own separator. It has to run before documents() if the stored documents are to
// carry the new addresses, as they copy what the world holds then.
void SampleWorld::servePicturesAt(const QString& folder, const QString& address) {
    // Formed as the pictures' own addresses are, up to their file names.
    const QString drawn =
        QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("_"))).toString().chopped(1);
    // drawn is the folder's address with its closing slash, left after the one-letter file name is
    // cut off again. The slash keeps a folder "w" from matching files in "w2". Addresses that do
    // not begin with it, empty ones included, stay as they are.
    const auto move = [&](QString& url) {
        if (url.startsWith(drawn)) url = address + url.mid(drawn.size());
    };
    for (SamplePilot& pilot : _pilots) move(pilot.photoUrl);
    for (SampleDeal& deal : _deals) {
        move(deal.productImageUrl);
        for (SampleMessage& message : deal.messages)
            for (QString& url : message.mediaUrls) move(url);
    }
    moveMarketPictures(move);
    for (SamplePost& post : _newsfeed.posts()) {
        for (QString& url : post.images) move(url);
        move(post.imageURL);
        for (auto& [key, url] : post.imageObjects) move(url);
    }
}

// Reads the built-in data files with one common now, so times in all parts fit together. Newsfeed
// and reviews come after fromJson because they are read against a world that already has its
// pilots.
SampleWorld SampleWorld::load(const QDateTime& now, const QString& imagesFolder) {
    SampleWorld world =
        fromJson(readResource(QStringLiteral(":/sample/pilots.json")),
                 readResource(QStringLiteral(":/sample/deals.json")), now, imagesFolder,
                 readResource(QStringLiteral(":/sample/listings.json")),
                 readResource(QStringLiteral(":/sample/auctions.json")));
    world._newsfeed = SampleNewsfeed::fromJson(
        readResource(QStringLiteral(":/sample/newsfeed.json")), world, now, imagesFolder);
    world.readReviews(readResource(QStringLiteral(":/sample/reviews.json")), now);
    return world;
}

// Builds a world from JSON that is already parsed; the newsfeed and the reviews are left to
// load(). Pilots must be complete before the first deal, whose reader looks them up. A missing
// "pilots" or "deals" list counts as empty.
SampleWorld SampleWorld::fromJson(const Json& pilots, const Json& deals, const QDateTime& now,
                                  const QString& imagesFolder, const Json& listings,
                                  const Json& auctions) {
    SampleWorld world;
    for (const Json& item : list(pilots, "pilots", QStringLiteral("pilots"))) {
        SamplePilot pilot = readPilot(item, imagesFolder);
        // Checked before the pilot is added, or it would find itself. Emails that differ only in
        // case count as the same, because pilotByEmail compares them so.
        if (world.pilotByKey(pilot.key) || world.pilotById(pilot.id) ||
            world.pilotByEmail(pilot.email))
            fail(QStringLiteral("pilot ") + pilot.key, QStringLiteral("is not unique"));
        world._pilots.push_back(std::move(pilot));
    }
    for (const Json& item : list(deals, "deals", QStringLiteral("deals"))) {
        SampleDeal deal = DealReader(world, now, imagesFolder).read(item);
        // The number must be unique because it forms the document's path and the names of the
        // deal's files; deal() would only ever find the first of two.
        if (world.deal(deal.paID))
            fail(QStringLiteral("deal %1").arg(deal.paID), QStringLiteral("twice"));
        world._deals.push_back(std::move(deal));
    }
    world.readMarket(listings, auctions, now, imagesFolder);
    return world;
}

const SamplePilot* SampleWorld::pilotById(const QString& id) const {
    auto it = std::find_if(_pilots.begin(), _pilots.end(),
                           [&](const SamplePilot& p) { return p.id == id; });
    return it == _pilots.end() ? nullptr : &*it;
}

const SamplePilot* SampleWorld::pilotByKey(const QString& key) const {
    auto it = std::find_if(_pilots.begin(), _pilots.end(),
                           [&](const SamplePilot& p) { return p.key == key; });
    return it == _pilots.end() ? nullptr : &*it;
}

// Case is ignored here, unlike for ids and keys, which must match exactly.
const SamplePilot* SampleWorld::pilotByEmail(const QString& email) const {
    auto it = std::find_if(_pilots.begin(), _pilots.end(), [&](const SamplePilot& p) {
        return p.email.compare(email, Qt::CaseInsensitive) == 0;
    });
    return it == _pilots.end() ? nullptr : &*it;
}

// The pointer leads into the world's own list, so changes through it change the world. Do not keep
// it across removeDeal, which moves the deals behind the removed one.
SampleDeal* SampleWorld::deal(qint64 paID) {
    auto it = std::find_if(_deals.begin(), _deals.end(),
                           [&](const SampleDeal& d) { return d.paID == paID; });
    return it == _deals.end() ? nullptr : &*it;
}

const SampleDeal* SampleWorld::deal(qint64 paID) const {
    // Casting const away is harmless here, since the other overload only searches and the result
    // is const again.
    return const_cast<SampleWorld*>(this)->deal(paID);
}

// Does nothing if there is no such deal. Its messages go with it, as they are part of the deal;
// documents already written to a store are not touched.
void SampleWorld::removeDeal(qint64 paID) {
    std::erase_if(_deals, [&](const SampleDeal& d) { return d.paID == paID; });
}

// Whoever is neither buyer nor seller counts as "admin", even an id that belongs to no pilot. The
// result labels a sender and does not show that the user is an administrator; SamplePilot has its
// own flag for that.
QString SampleWorld::roleIn(const SampleDeal& deal, const QString& userId) {
    if (userId == deal.buyerId) return QStringLiteral("buyer");
    if (userId == deal.sellerId) return QStringLiteral("seller");
    return QStringLiteral("admin");
}

SampleMessage SampleWorld::botMessage(const QString& id, const QString& content,
                                      const QDateTime& at) {
    SampleMessage m;
    m.id = id;
    m.senderId = botId;
    m.senderCallSign = botCallSign;
    m.senderType = QStringLiteral("admin");
    m.content = content;
    m.timestamp = at;
    return m;
}

// The one-line text for a deal's last message. Images, videos and files give a fixed label even
// when they have a caption; other types give their content. An empty result, as for a join, means
// there is nothing to show, and lastShown goes by that.
QString SampleWorld::previewOf(const SampleMessage& message) {
    if (message.type == QLatin1String("image")) return QStringLiteral("📷 Photo");
    if (message.type == QLatin1String("video")) return QStringLiteral("🎥 Video");
    if (message.type == QLatin1String("file")) return QStringLiteral("📎 File");
    return message.content;
}

// Searches from the end, so the messages must be in order of time. After "hello", a photo and a
// join, it returns the photo, because the join has an empty preview. Null when no message has
// anything to show.
const SampleMessage* SampleWorld::lastShown(const SampleDeal& deal) {
    const auto found = std::find_if(deal.messages.rbegin(), deal.messages.rend(),
                                    [](const SampleMessage& m) { return !previewOf(m).isEmpty(); });
    return found == deal.messages.rend() ? nullptr : &*found;
}

// Works updatedAt out afresh as the latest of creation, now and the last shown message, so it may
// also move back from an earlier value. Created at 9:00, with now at 10:00 and a last message of
// 11:30, the deal gets 11:30.
void SampleWorld::touch(SampleDeal& deal, const QDateTime& now) {
    deal.updatedAt = std::max(deal.createdAt, now);
    if (const SampleMessage* last = lastShown(deal))
        deal.updatedAt = std::max(deal.updatedAt, last->timestamp);
}

QString SampleWorld::dealPath(qint64 paID) {
    return QStringLiteral("pactora_groups/%1").arg(paID);
}

// Messages lie in a collection below their deal, so an id has to be unique only there. Join ids
// need this, since they hold the sender but not the deal.
QString SampleWorld::messagePath(qint64 paID, const QString& messageId) {
    return dealPath(paID) + QStringLiteral("/messages/") + messageId;
}

// Renders the deal as it stands, without changing it. A pilot who is not found leaves an empty
// call sign, and values that are not set are left out of the map instead of being written as null.
Map SampleWorld::dealDocument(const SampleDeal& deal) const {
    const SamplePilot* buyer = pilotById(deal.buyerId);
    const SamplePilot* seller = pilotById(deal.sellerId);
    Map unread;
    for (const auto& [user, count] : deal.unreadCounts) unread.emplace(user, count);

    // updatedAt goes out three times: as a timestamp under "date" and "updatedAt", and as
    // milliseconds since 1970 under "lastActivityAt". Code that changes a deal must therefore
    // bring updatedAt up to date first, for instance with touch.
    Map d{
        {QStringLiteral("paID"), deal.paID},
        {QStringLiteral("buyerMongoId"), deal.buyerId},
        {QStringLiteral("sellerMongoId"), deal.sellerId},
        {QStringLiteral("buyerCallSign"), buyer ? buyer->callSign : QString()},
        {QStringLiteral("sellerCallSign"), seller ? seller->callSign : QString()},
        {QStringLiteral("productMongoId"), deal.productId},
        {QStringLiteral("productTitle"), deal.productTitle},
        {QStringLiteral("productPrice"), deal.productPrice},
        {QStringLiteral("productImageUrl"), deal.productImageUrl},
        {QStringLiteral("step"), deal.step},
        {QStringLiteral("status"), deal.status},
        {QStringLiteral("isExchange"), deal.isExchange},
        {QStringLiteral("createdAt"), timestamp(deal.createdAt)},
        {QStringLiteral("date"), timestamp(deal.updatedAt)},
        {QStringLiteral("updatedAt"), timestamp(deal.updatedAt)},
        {QStringLiteral("lastActivityAt"), deal.updatedAt.toMSecsSinceEpoch()},
        {QStringLiteral("members"), textList(deal.members())},
        {QStringLiteral("unreadCounts"), unread},
        {QStringLiteral("closed"), deal.closed},
        {QStringLiteral("complete"), deal.complete},
        {QStringLiteral("deletionBy"), textList(deal.deletionBy)},
        {QStringLiteral("mutedBy"), textList(deal.mutedBy)},
        {QStringLiteral("pinnedMessageIds"), textList(deal.pinnedMessageIds)},
    };
    // Worked out from the messages at each call, so there is no stored copy to keep in step. If no
    // message can be shown, all three fields are missing.
    if (const SampleMessage* last = lastShown(deal)) {
        d.emplace(QStringLiteral("lastMessageAt"), timestamp(last->timestamp));
        d.emplace(QStringLiteral("lastMessageContent"), previewOf(*last));
        d.emplace(QStringLiteral("lastMessageSenderType"), last->senderType);
    }
    // The price decides whether there is an agreement: a shipping cost without a price is not
    // written, while a price of 250 without shipping is written with shipping 0. Both values
    // appear nested under "agreed" and again as fields of their own.
    if (deal.agreedPrice) {
        const double shipping = deal.agreedShipping.value_or(0.0);
        d.emplace(QStringLiteral("agreed"), Map{{QStringLiteral("price"), *deal.agreedPrice},
                                                {QStringLiteral("shipping"), shipping}});
        d.emplace(QStringLiteral("agreedPrice"), *deal.agreedPrice);
        d.emplace(QStringLiteral("agreedShipping"), shipping);
    }
    if (deal.deletionAt) d.emplace(QStringLiteral("deletionAt"), timestamp(*deal.deletionAt));
    const auto optional = [&](const char* key, const std::optional<QString>& value) {
        if (value) d.emplace(QString::fromLatin1(key), *value);
    };
    optional("trackingNumber", deal.trackingNumber);
    optional("carrier", deal.carrier);
    optional("trackingUrl", deal.trackingUrl);
    // This asks whether a value is set, not what it is; likewise a returnStep of 0 is written
    // below.
    if (deal.ccPaid) d.emplace(QStringLiteral("ccPaid"), *deal.ccPaid);
    optional("returnStatus", deal.returnStatus);
    if (deal.returnStep) d.emplace(QStringLiteral("returnStep"), *deal.returnStep);
    optional("returnReason", deal.returnReason);
    optional("returnTracking", deal.returnTracking);
    optional("returnInitiatedBy", deal.returnInitiatedBy);
    optional("returnRejectReason", deal.returnRejectReason);
    return d;
}

Map SampleWorld::messageDocument(const SampleDeal& deal, const SampleMessage& m) const {
    Map reactions;
    for (const auto& [emoji, users] : m.reactions) reactions.emplace(emoji, textList(users));
    // The deal's number is text here, while the deal's own document holds it as an integer. The
    // status is "sent" for every message, as SampleMessage supplies none here.
    Map d{
        {QStringLiteral("paID"), QString::number(deal.paID)},
        {QStringLiteral("senderId"), m.senderId},
        {QStringLiteral("senderCallSign"), m.senderCallSign},
        {QStringLiteral("senderType"), m.senderType},
        {QStringLiteral("content"), m.content},
        {QStringLiteral("type"), m.type},
        {QStringLiteral("mediaUrls"), textList(m.mediaUrls)},
        {QStringLiteral("timestamp"), timestamp(m.timestamp)},
        {QStringLiteral("status"), QStringLiteral("sent")},
        {QStringLiteral("isEdited"), m.isEdited},
        {QStringLiteral("isForwarded"), m.isForwarded},
        {QStringLiteral("isDeleted"), m.isDeleted},
        {QStringLiteral("syncedToWhatsApp"), m.syncedToWhatsApp},
        {QStringLiteral("syncedFromWhatsApp"), m.syncedFromWhatsApp},
        {QStringLiteral("reactions"), reactions},
        {QStringLiteral("mentions"), textList(m.mentions)},
    };
    if (m.whatsappMessageId) d.emplace(QStringLiteral("whatsappMessageId"), *m.whatsappMessageId);
    if (m.confidence) d.emplace(QStringLiteral("confidence"), *m.confidence);
    if (m.fileName) d.emplace(QStringLiteral("fileName"), *m.fileName);
    if (m.fileSize) d.emplace(QStringLiteral("fileSize"), *m.fileSize);
    if (m.mimeType) d.emplace(QStringLiteral("mimeType"), *m.mimeType);
    // The quoted message is looked up at each call, so the quote follows later edits. If it is no
    // longer in the deal, the reply is written without "replyTo".
    if (const SampleMessage* quoted = m.replyTo ? deal.message(*m.replyTo) : nullptr) {
        // Content comes first here, unlike in previewOf: a photo with a caption is quoted by the
        // caption, and only one without by its label.
        QString preview = quoted->content.isEmpty() ? previewOf(*quoted) : quoted->content;
        // The length is counted in QString's 16-bit units and the ellipsis comes on top: a text of
        // 130 is cut to 101, while one of exactly 100 stays whole.
        if (preview.size() > replyPreviewLength) preview = preview.left(replyPreviewLength) + u'…';
        d.emplace(QStringLiteral("replyTo"),
                  Map{{QStringLiteral("messageId"), quoted->id},
                      {QStringLiteral("senderCallSign"), quoted->senderCallSign},
                      {QStringLiteral("senderType"), quoted->senderType},
                      {QStringLiteral("contentPreview"), preview},
                      {QStringLiteral("type"), quoted->type}});
    }
    return d;
}

// Lists the writes that put pilots, deals, messages and read receipts into a store, without
// sending them or changing the world. Each is a Set of a document under a path formed from ids, so
// the same world gives the same paths every time. now serves only for the pilots' dates; deals and
// messages bring their own times.
std::vector<Write> SampleWorld::documents(const QDateTime& now) const {
    std::vector<Write> writes;
    for (const SamplePilot& pilot : _pilots) {
        UserModel user;
        user.id = pilot.id;
        user.mongoUserId = pilot.id;
        user.email = pilot.email;
        user.displayName = pilot.displayName;
        user.callSign = pilot.callSign;
        // Left unset without a photo, so the user's document is built from a missing photo address
        // and not from an empty one.
        if (!pilot.photoUrl.isEmpty()) user.photoUrl = pilot.photoUrl;
        user.phoneNumber = pilot.phone;
        user.slug = pilot.slug;
        user.type = pilot.type;
        user.level = pilot.level;
        user.isOnline = pilot.online;
        // Only a pilot who is offline gets a last-seen time, one hour before now.
        if (!pilot.online) user.lastSeen = now.addSecs(-3600);
        user.createdAt = now.addDays(-90);
        user.updatedAt = now.addDays(-1);
        writes.push_back(
            {Write::Kind::Set, QStringLiteral("users/") + pilot.id, user.toFirestore()});
    }
    for (const SampleDeal& deal : _deals) {
        writes.push_back({Write::Kind::Set, dealPath(deal.paID), dealDocument(deal)});
        for (const SampleMessage& m : deal.messages)
            writes.push_back(
                {Write::Kind::Set, messagePath(deal.paID, m.id), messageDocument(deal, m)});
        for (const auto& [user, messageId] : deal.lastReadBy) {
            // The receipt takes its time from the message it names, not from now. lastReadBy must
            // therefore hold only ids of messages still in this deal, which is what the reader
            // puts there.
            const SampleMessage* read = deal.message(messageId);
            writes.push_back({Write::Kind::Set,
                              dealPath(deal.paID) + QStringLiteral("/readReceipts/") + user,
                              Map{{QStringLiteral("lastReadMessageId"), messageId},
                                  {QStringLiteral("timestamp"), timestamp(read->timestamp)}}});
        }
    }
    return writes;
}

}  // namespace vornex::sample
