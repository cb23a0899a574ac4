/*
 * Answers the app's HTTP requests from an in-memory SampleWorld and writes that world's documents
 * through the commit function it is given. A request passes the host check in handle(), then
 * dispatch() finds its route, resolves the caller from the bearer token and runs the route's
 * operation. Operations read their fields through Call, whose readers throw a Refusal that
 * dispatch() turns into a JSON error in the shape the route's client reads. Uploads are the
 * exception: dispatch() returns no response and finishUpload() answers once the picture is
 * decoded. Refresh tokens, push tokens, sign-up times and new accounts are shared state held by
 * the backend and its world.
 */
#include "sample/sample_backend.h"

#include "platform/firebase/local_firestore.h"

#include <qcoro/qcorofuture.h>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <QtDebug>
#include <array>

#include "core/utils/number_format.h"
#include "platform/json/jwt.h"
#include "sample/sample_academy.h"
#include "sample/sample_backend_call.h"
#include "sample/sample_limits.h"
#include "sample/sample_pictures.h"

namespace vornex::sample {
namespace {

// The token a route asks for in the Authorization header. dispatch() looks for the user under "id"
// in a Session token and under "user_id" in an IdToken; for None it resolves no caller, so the
// operation of such a route must not dereference call.caller.
enum class Bearer { None, Session, IdToken };

// How a refusal reads for the operation's client: a plain {"error"}, the
// sign-in's {"success": false, "error", "code"}, the {"s": 0, "error"} of the
// deal flags, or {"success": false, "error"}.
enum class Shape { Plain, SignIn, SZero, SuccessFalse };

// What the body of a route's requests is.
enum class Body { JsonObject, Multipart };

// One row of the table in dispatch(). Rows are filled by position, so one that sets a later member
// must spell out those before it, as the zones-file row does with false and Body::JsonObject.
// dispatch() tests prefixed before paged, so a row with both would be treated as prefixed.
struct Route {
    const char* method;
    const char* path;  // a paged route's ends in "/", followed by the page number
    Bearer bearer;
    Shape shape;
    SampleBackend::Operation operation;
    bool paged = false;
    Body body = Body::JsonObject;
    bool prefixed = false;  // the path goes on after the route's, as in a file name
};

// The page a paged route's path ends in: a whole number from 1; none when the
// path is not the route's.
std::optional<int> pageIn(const QByteArray& path, const char* prefix) {
    if (!path.startsWith(prefix)) return std::nullopt;
    const QByteArray number = path.mid(qstrlen(prefix));
    // At most six digits and no leading zero, so the number is at most 999999 and toInt() cannot
    // overflow. After the prefix "api/v7/market/listings/page/", "12" gives page 12, while "0",
    // "012" and "12/x" give none and the search goes on to other rows.
    static const QRegularExpression digits(QStringLiteral("^[1-9][0-9]{0,5}$"));
    if (!digits.match(QString::fromLatin1(number)).hasMatch()) return std::nullopt;
    return number.toInt();
}

// Whether a route that is not paged takes the path: as it is, or, with a
// "*", with one segment of its own there, given decoded.
bool takes(const Route& route, const QByteArray& path, QString* segment) {
    const QByteArray pattern(route.path);
    const qsizetype star = pattern.indexOf('*');
    if (star < 0) return path == pattern;
    const QByteArray stem = pattern.left(star);
    const QByteArray tail = pattern.mid(star + 1);
    if (!path.startsWith(stem) || !path.endsWith(tail)) return false;
    // Keeps stem and tail from sharing characters. "api/v7/auctions/listings/bids" has 29
    // characters, starts with the 25 of the stem and ends with the 5 of "/bids", sharing one
    // slash. Without this test the length below would be -1, which mid() reads as "to the end",
    // and "bids" would pass for an id.
    if (path.size() < stem.size() + tail.size()) return false;
    const QByteArray rest = path.mid(stem.size(), path.size() - stem.size() - tail.size());
    // The slash test looks at the path as sent, before decoding. A "%2F" therefore stays within
    // the one segment and reaches the operation as "/".
    if (rest.isEmpty() || rest.contains('/')) return false;
    *segment = QUrl::fromPercentEncoding(rest);
    return true;
}

// A refusal that brings its own body, such as the field errors of signUp(), goes out as it is and
// the shape is ignored. Otherwise the shape adds its marker: SZero with the error "No such user"
// gives {"s": 0, "error": "No such user"}. A code is added in any shape when the refusal has one.
Json refusalBody(const Refusal& refusal, Shape shape) {
    if (refusal.body) return *refusal.body;
    Json body = Json::object();
    if (shape == Shape::SZero) body["s"] = 0;
    if (shape == Shape::SignIn || shape == Shape::SuccessFalse) body["success"] = false;
    body["error"] = toStd(refusal.error);
    if (refusal.code) body["code"] = toStd(*refusal.code);
    return body;
}

// A missing header reads as empty and so gives none. The scheme must be spelled exactly "Bearer "
// with its one space, the 7 characters cut off below.
std::optional<QString> bearerToken(const HttpRequest& request) {
    const QByteArray value = request.header("Authorization").value_or(QByteArray());
    if (!value.startsWith("Bearer ")) return std::nullopt;
    return QString::fromUtf8(value.mid(7));
}

bool isValidEmail(const QString& email) {
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return pattern.match(email).hasMatch();
}

}  // namespace

// refuse() throws, so the value is there once the check is past. Empty text is accepted here;
// fields that need content go through nonEmptyText().
QString SampleBackend::Call::text(const char* key) const {
    const auto value = jsonText(body, key);
    if (!value) refuse(400, QStringLiteral("\"%1\" must be text").arg(QLatin1String(key)));
    checkLength(*value, key, route);
    return *value;
}

// Unlike text(), this passes a missing value on as none and leaves the decision to the operation.
// Text that is there but too long is still refused, under the bound of its own key.
std::optional<QString> SampleBackend::Call::nestedText(const Json& object, const char* key) const {
    std::optional<QString> value = jsonText(object, key);
    if (value) checkLength(*value, key, route);
    return value;
}

// The length is checked in text() before trimming, so surrounding spaces count towards the bound,
// and text made only of spaces is refused as empty.
QString SampleBackend::Call::nonEmptyText(const char* key) const {
    const QString value = text(key).trimmed();
    if (value.isEmpty())
        refuse(400, QStringLiteral("\"%1\" must not be empty").arg(QLatin1String(key)));
    return value;
}

// A missing field and an explicit null both mean "not given". Anything else must pass text(), so a
// number here is a refusal and not a none.
std::optional<QString> SampleBackend::Call::optionalText(const char* key) const {
    const Json* value = jsonMember(body, key);
    if (!value || value->is_null()) return std::nullopt;
    return text(key);
}

qint64 SampleBackend::Call::integer(const char* key) const {
    const auto value = jsonInt(body, key);
    if (!value) refuse(400, QStringLiteral("\"%1\" must be an integer").arg(QLatin1String(key)));
    return *value;
}

// Only a JSON true or false will do: 0, 1 and "true" are refused, as is a missing field.
bool SampleBackend::Call::boolean(const char* key) const {
    const Json* value = jsonMember(body, key);
    if (!value || !value->is_boolean())
        refuse(400, QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key)));
    return value->get<bool>();
}

std::optional<qint64> SampleBackend::Call::optionalInteger(const char* key) const {
    const Json* value = jsonMember(body, key);
    if (!value || value->is_null()) return std::nullopt;
    return integer(key);
}

// None means the field was missing or null; an empty array gives an empty list, so a caller can
// tell "not given" from "given as empty". The count is checked before any item is copied, then
// each item against the length bound of the same key.
std::optional<QStringList> SampleBackend::Call::optionalTextList(const char* key) const {
    const Json* value = jsonMember(body, key);
    if (!value || value->is_null()) return std::nullopt;
    const QString wrong = QStringLiteral("\"%1\" must be a list of texts").arg(QLatin1String(key));
    if (!value->is_array()) refuse(400, wrong);
    checkCount(*value, key, route);
    QStringList texts;
    for (const Json& item : *value) {
        if (!item.is_string()) refuse(400, wrong);
        texts << toQString(item.get<std::string>());
        checkLength(texts.back(), key, route);
    }
    return texts;
}

namespace {

// What the app's forms call each amount the service checks: a refusal is
// shown to a person as it comes ("price" is "Price", "agreed.shipping" is
// "Shipping").
QString amountLabel(const QString& name) {
    // The names must match what the callers pass to checkedAmount() and refuseAmount(), dots
    // included. A name that is not listed gets the general label at the end, so a new amount field
    // still reads sensibly but without its name.
    static const std::pair<QLatin1String, const char*> labels[] = {
        {QLatin1String("price"), "Price"},
        {QLatin1String("startingPrice"), "Starting price"},
        {QLatin1String("buyNowPrice"), "Buy Now price"},
        {QLatin1String("minIncrement"), "Min bid increment"},
        {QLatin1String("amount"), "Bid"},
        {QLatin1String("agreed.price"), "Agreed price"},
        {QLatin1String("agreed.shipping"), "Shipping"},
    };
    for (const auto& [key, label] : labels)
        if (name == key) return QString::fromLatin1(label);
    return QStringLiteral("The amount");
}

}  // namespace

// The bounds here only word the message; the decision is made by isAmount() in checkedAmount().
// The lower one follows zeroAllowed: 0 when zero is accepted, else 0.01, the smallest step above
// it. Both must stay in line with what isAmount() accepts.
void refuseAmount(const QString& name, bool zeroAllowed) {
    refuse(400,
           QStringLiteral("%1 must be an amount from %2 to %3")
               .arg(amountLabel(name), numbers::groupedPriceKeepingPaise(zeroAllowed ? 0.0 : 0.01),
                    numbers::groupedPrice(maxAmount)));
}

// A null pointer counts as "not a number", so the result of a member lookup can be passed in
// without a check of its own. The type is settled before get<double>(), and a number outside the
// range gets the message that states the range.
double checkedAmount(const Json* value, const QString& name, bool zeroAllowed) {
    if (!value || !value->is_number())
        refuse(400, QStringLiteral("%1 must be a number").arg(amountLabel(name)));
    const double amount = value->get<double>();
    if (!isAmount(amount, zeroAllowed)) refuseAmount(name, zeroAllowed);
    return amount;
}

// A list of exactly the largest count passes. The bound depends on the key and the route, so the
// same field name can have different limits on different routes.
void checkCount(const Json& list, const char* key, std::string_view route) {
    const int most = fieldBound(key, route).maxItems;
    if (qsizetype(list.size()) > most)
        refuse(
            400,
            QStringLiteral("\"%1\" must hold at most %2 items").arg(QLatin1String(key)).arg(most));
}

// fitsBound() decides what counts as too long, and maxLength is only quoted in the message. The
// callers differ in whether the text is trimmed: Call::text() passes it as sent.
void checkLength(const QString& text, const char* key, std::string_view route) {
    const FieldBound& bound = fieldBound(key, route);
    if (!fitsBound(text, bound))
        refuse(400, QStringLiteral("\"%1\" must be at most %2 characters")
                        .arg(QLatin1String(key))
                        .arg(bound.maxLength));
}

// Resolves the user a request acts for from a field of its body: the caller, or another user when
// the caller is an admin. The 403 comes before the lookup, so a caller who is no admin gets the
// same answer for another user's id whether or not that user exists. It reads caller, so it is for
// routes that require a bearer token.
const SamplePilot& SampleBackend::Call::actingFor(const char* key, const SampleWorld& world) const {
    const QString userId = text(key);
    if (userId != caller->id && !caller->admin)
        refuse(403, QStringLiteral("Not allowed for another user"));
    const SamplePilot* pilot = world.pilotById(userId);
    if (!pilot) refuse(404, QStringLiteral("No such user"));
    return *pilot;
}

// Members are initialised in the order of their declaration, not of this list. _settings must be
// declared before _signer and _server, which read it because the parameter has been moved from,
// and _server before _academy, whose picture addresses need the base URL. The server's callback
// holds this, and the server is a child object of the backend.
SampleBackend::SampleBackend(SampleWorld& world, ServerCommit commit, Clock& clock,
                             Settings settings, QObject* parent)
    : QObject(parent),
      _world(world),
      _commit(std::move(commit)),
      _clock(clock),
      _settings(std::move(settings)),
      _signer(_settings.signingKey),
      _server(new HttpServer(
          [this](const HttpRequest& request, HttpExchange exchange) { handle(request, exchange); },
          _settings.limits, clock, this)),
      _academy(std::make_unique<SampleAcademy>(SampleAcademy::load(
          world, _settings.picturesFolder, _server->baseUrl() + picturesPath))) {}

// Defined here, where SampleAcademy is a complete type, as the unique_ptr needs to destroy it.
SampleBackend::~SampleBackend() = default;

QString SampleBackend::baseUrl() const {
    return _server->baseUrl();
}

void SampleBackend::seed() {
    // Cloud Firestore takes at most 500 writes in one commit.
    constexpr size_t commitLimit = 500;
    // All the documents are built for one moment of the clock and then written in slices: 1,200 of
    // them go out as 500, 500 and 200. Each slice is a commit of its own, so the whole seed is not
    // one atomic write.
    std::vector<firestore::Write> documents = _world.documents(_clock.now());
    for (size_t first = 0; first < documents.size(); first += commitLimit) {
        const auto begin = documents.begin() + qsizetype(first);
        const auto end =
            documents.begin() + qsizetype(std::min(first + commitLimit, documents.size()));
        // The writes are moved out of the vector rather than copied. The slices do not overlap, so
        // each element is taken once, and the vector must not be read after the loop.
        _commit({std::make_move_iterator(begin), std::make_move_iterator(end)});
    }
    // Deals that start out with a deletion pending have no request to set their removal going, so
    // it is scheduled here, after their documents are written.
    for (const SampleDeal& deal : _world.deals())
        if (deal.isDeletionPending()) scheduleRemoval(deal);
    seedAuctionStatus();
}

// The host is checked before any routing, so a request under another name runs no operation. When
// dispatch() returns none, an upload has taken the exchange and will answer it later, so nothing
// may be sent here.
void SampleBackend::handle(const HttpRequest& request, const HttpExchange& exchange) {
    if (!servesHost(request))
        exchange.respond(HttpResponse::json(421, Json{{"error", "Unknown host"}}));
    else if (const std::optional<HttpResponse> response = dispatch(request, exchange))
        exchange.respond(*response);
}

// Only names of this machine with this service's port: a web page whose name
// is made to point at 127.0.0.1 reaches the port, but under its own name.
bool SampleBackend::servesHost(const HttpRequest& request) const {
    // Host names ignore case, hence toLower(). The port is required: on port 8080 "LocalHost:8080"
    // passes while "localhost" alone does not. A missing header reads as empty and is refused.
    const QByteArray host = request.header("Host").value_or(QByteArray()).trimmed().toLower();
    const QByteArray port = ':' + QByteArray::number(_server->port());
    return host == "127.0.0.1" + port || host == "localhost" + port || host == "[::1]" + port;
}

HttpResponse SampleBackend::picture(const QByteArray& name) const {
    // A plain file name of the folder: nothing that could climb out of it.
    // Pictures, and the clips and documents the sample chats send.
    static const QRegularExpression fileName(
        QStringLiteral("^[A-Za-z0-9_-]+\\.(png|jpg|mp4|pdf)$"));
    static const QHash<QString, QByteArray> types{{QStringLiteral("png"), "image/png"},
                                                  {QStringLiteral("jpg"), "image/jpeg"},
                                                  {QStringLiteral("mp4"), "video/mp4"},
                                                  {QStringLiteral("pdf"), "application/pdf"}};
    // The name comes straight from the path, still encoded, and a name with "%" fails the pattern.
    const QString file = QString::fromLatin1(name);
    QFile picture(QDir(_settings.picturesFolder).filePath(file));
    const QRegularExpressionMatch match = fileName.match(file);
    // The order matters: || stops at the first true test, so the file is opened only after its
    // name has matched. The empty-folder test comes first because an empty QDir stands for the
    // working directory, whose files must not be served. Each failure gives the same 404.
    if (_settings.picturesFolder.isEmpty() || !match.hasMatch() ||
        !picture.open(QIODevice::ReadOnly))
        return HttpResponse::json(404, Json{{"error", "No such picture"}});
    return HttpResponse::text(200, picture.readAll(), types.value(match.captured(1)));
}

// Returns none only when an upload was handed to finishUpload(). Otherwise there is a response for
// each outcome: a fixed path, an unknown route, a refusal, a failure or the operation's own
// answer.
std::optional<HttpResponse> SampleBackend::dispatch(const HttpRequest& request,
                                                    const HttpExchange& exchange) {
    static const std::array routes{
        Route{"POST", "api/v7/vornex/auth", Bearer::None, Shape::SignIn, &SampleBackend::signIn},
        Route{"POST", "api/v7/auth/signupapp", Bearer::None, Shape::Plain, &SampleBackend::signUp},
        Route{"POST", "api/v7/auth/refresh-mobile", Bearer::None, Shape::Plain,
              &SampleBackend::refreshMobile},
        Route{"POST", "api/v7/getToken", Bearer::Session, Shape::Plain,
              &SampleBackend::exchangeToken},
        Route{"POST", "api/v7/vornex/notify/register-token", Bearer::IdToken, Shape::SuccessFalse,
              &SampleBackend::registerPushToken},
        Route{"POST", "api/v7/vornex/notify/unregister-token", Bearer::IdToken, Shape::SuccessFalse,
              &SampleBackend::unregisterPushToken},
        Route{"POST", "api/v7/vornex/sync/message", Bearer::IdToken, Shape::SuccessFalse,
              &SampleBackend::syncMessage},
        Route{"POST", "api/v7/pactora/chat/edit", Bearer::IdToken, Shape::SuccessFalse,
              &SampleBackend::editMessage},
        Route{"POST", "api/v7/pactora/chat/delete-batch", Bearer::IdToken, Shape::SuccessFalse,
              &SampleBackend::deleteMessages},
        Route{"POST", "api/v7/pactora/chat/forward", Bearer::IdToken, Shape::SuccessFalse,
              &SampleBackend::forwardMessages},
        Route{"POST", "api/v7/pactora/chat/pin", Bearer::IdToken, Shape::SuccessFalse,
              &SampleBackend::pinMessage},
        Route{"POST", "api/v7/pactora/chat/react", Bearer::IdToken, Shape::SuccessFalse,
              &SampleBackend::reactToMessage},
        Route{"POST", "api/v7/pactora/allwithtotals/1", Bearer::Session, Shape::Plain,
              &SampleBackend::totals},
        Route{"POST", "api/v7/pactora/search", Bearer::IdToken, Shape::Plain,
              &SampleBackend::search},
        Route{"PATCH", "api/v7/pactora/read", Bearer::Session, Shape::SuccessFalse,
              &SampleBackend::markRead},
        Route{"PATCH", "api/v7/pactora/delete", Bearer::Session, Shape::SZero,
              &SampleBackend::requestDeletion},
        Route{"PATCH", "api/v7/pactora/step", Bearer::Session, Shape::SuccessFalse,
              &SampleBackend::setStep},
        Route{"PATCH", "api/v7/pactora/resume", Bearer::Session, Shape::SZero,
              &SampleBackend::resumeDeletion},
        Route{"PATCH", "api/v7/pactora/mute", Bearer::Session, Shape::SuccessFalse,
              &SampleBackend::mute},
        Route{"PATCH", "api/v7/pactora/openclose", Bearer::Session, Shape::SZero,
              &SampleBackend::openClose},
        Route{"DELETE", "api/v7/pactora", Bearer::Session, Shape::SZero,
              &SampleBackend::adminDelete},
        Route{"POST", "api/v7/vornex/pactora/join", Bearer::IdToken, Shape::SuccessFalse,
              &SampleBackend::recordJoin},
        Route{"POST", "api/v7/pactora/return", Bearer::Session, Shape::SuccessFalse,
              &SampleBackend::requestReturn},
        Route{"PATCH", "api/v7/pactora/return", Bearer::Session, Shape::SuccessFalse,
              &SampleBackend::moveReturn},
        Route{"GET", "api/v7/users/slug/*", Bearer::Session, Shape::Plain,
              &SampleBackend::userBySlug},
        Route{"PATCH", "api/v7/market/reviews/page/*", Bearer::Session, Shape::Plain,
              &SampleBackend::reviewPage},
        Route{"POST", "api/v7/market/review", Bearer::Session, Shape::SuccessFalse,
              &SampleBackend::createReview},
        Route{"POST", "api/v7/rzp/orders", Bearer::Session, Shape::Plain,
              &SampleBackend::createRazorpayOrder},
        Route{"POST", "api/v7/pactora/settle", Bearer::Session, Shape::Plain,
              &SampleBackend::settle},
        Route{"POST", "api/v7/pactora/checkPAID", Bearer::Session, Shape::SZero,
              &SampleBackend::checkPactoraId},
        Route{"POST", "api/v7/pactora/new", Bearer::Session, Shape::Plain,
              &SampleBackend::createPactora},
        Route{"PATCH", "api/v9/market/combined/page/", Bearer::Session, Shape::Plain,
              &SampleBackend::combinedFeed, true},
        Route{"PATCH", "api/v9/market/combined/search/filter/", Bearer::Session, Shape::Plain,
              &SampleBackend::combinedFeed, true},
        Route{"PATCH", "api/v9/market/combined/search/page/", Bearer::Session, Shape::Plain,
              &SampleBackend::combinedFeed, true},
        Route{"PATCH", "api/v7/market/listings/all/page/", Bearer::Session, Shape::Plain,
              &SampleBackend::marketListings, true},
        Route{"PATCH", "api/v7/market/listings/page/", Bearer::Session, Shape::Plain,
              &SampleBackend::marketListings, true},
        Route{"PATCH", "api/v7/market/search/filter/", Bearer::Session, Shape::Plain,
              &SampleBackend::marketListings, true},
        Route{"GET", "api/v7/auctions/listings/page/", Bearer::Session, Shape::Plain,
              &SampleBackend::auctionListings, true},
        Route{"GET", "api/v7/market/search/trending", Bearer::None, Shape::Plain,
              &SampleBackend::trendingSearches},
        Route{"PATCH", "api/v7/bookmark/market/page/", Bearer::Session, Shape::Plain,
              &SampleBackend::bookmarkPage, true},
        Route{"PATCH", "api/v7/bookmark/market/*", Bearer::Session, Shape::Plain,
              &SampleBackend::toggleBookmark},
        Route{"POST", "api/v7/market/listings", Bearer::Session, Shape::Plain,
              &SampleBackend::createListing},
        Route{"PATCH", "api/v7/market/listings/repost/*", Bearer::Session, Shape::Plain,
              &SampleBackend::repostListing},
        Route{"PATCH", "api/v7/market/listings/*", Bearer::Session, Shape::Plain,
              &SampleBackend::marketListing},
        Route{"DELETE", "api/v7/market/listings/*", Bearer::Session, Shape::Plain,
              &SampleBackend::deleteListing},
        Route{"PATCH", "api/v7/market/store/listings/slug/page/", Bearer::Session, Shape::Plain,
              &SampleBackend::sellerStorePage, true},
        Route{"PATCH", "api/v7/market/store/active/page/", Bearer::Session, Shape::Plain,
              &SampleBackend::myStoreActive, true},
        Route{"PATCH", "api/v7/market/store/inactive/page/", Bearer::Session, Shape::Plain,
              &SampleBackend::myStoreInactive, true},
        Route{"GET", "api/v7/auctions/my-auctions", Bearer::Session, Shape::Plain,
              &SampleBackend::myAuctions},
        Route{"GET", "api/v7/auctions/ending-soon", Bearer::Session, Shape::Plain,
              &SampleBackend::endingSoonAuctions},
        Route{"GET", "api/v7/auctions/listings/*", Bearer::Session, Shape::Plain,
              &SampleBackend::auctionDetails},
        Route{"GET", "api/v7/auctions/listings/*/bids", Bearer::Session, Shape::Plain,
              &SampleBackend::auctionBids},
        Route{"POST", "api/v7/auctions/place", Bearer::Session, Shape::Plain,
              &SampleBackend::placeBid},
        Route{"POST", "api/v7/auctions/withdraw", Bearer::Session, Shape::Plain,
              &SampleBackend::withdrawBid},
        Route{"POST", "api/v7/auctions/listings", Bearer::Session, Shape::Plain,
              &SampleBackend::createAuction},
        Route{"PATCH", "api/v7/auctions/listings/*", Bearer::Session, Shape::Plain,
              &SampleBackend::changeAuction},
        Route{"DELETE", "api/v7/auctions/listings/*", Bearer::Session, Shape::Plain,
              &SampleBackend::cancelAuction},
        Route{"GET", "api/v7/auctions/winner/*", Bearer::Session, Shape::Plain,
              &SampleBackend::auctionWinnerInfo},
        Route{"POST", "api/v7/auctions/mark-direct", Bearer::Session, Shape::Plain,
              &SampleBackend::markDirectDeal},
        Route{"POST", "api/v7/auctions/buy-now/order", Bearer::Session, Shape::SuccessFalse,
              &SampleBackend::buyNowOrder},
        Route{"POST", "api/v7/auctions/buy-now/pay", Bearer::Session, Shape::SuccessFalse,
              &SampleBackend::buyNowPay},
        Route{"GET", "api/v7/orders/order_id/*", Bearer::Session, Shape::Plain,
              &SampleBackend::orderById},
        Route{"GET", "api/v7/wallet/*", Bearer::Session, Shape::Plain,
              &SampleBackend::walletDetails},
        Route{"PATCH", "api/v7/wallet/*", Bearer::Session, Shape::Plain,
              &SampleBackend::updateWalletDetails},
        Route{"POST", "api/admin/auctions/end", Bearer::Session, Shape::Plain,
              &SampleBackend::endAuctionAdmin},
        Route{"POST", "api/v7/housekeeping/endAuctions", Bearer::Session, Shape::Plain,
              &SampleBackend::endAuctions},
        Route{"POST", "api/v7/housekeeping/autoRelistAuctions", Bearer::Session, Shape::Plain,
              &SampleBackend::autoRelistAuctions},
        Route{"GET", "api/v7/airspace/config", Bearer::None, Shape::SuccessFalse,
              &SampleBackend::airspaceConfig},
        Route{"GET", "api/v7/airspace/zones", Bearer::Session, Shape::SuccessFalse,
              &SampleBackend::airspaceZones},
        Route{"GET", "api/v7/airspace/zones-file/", Bearer::Session, Shape::Plain,
              &SampleBackend::airspaceZoneFile, false, Body::JsonObject, true},
        Route{"GET", "api/v7/airspace/check", Bearer::Session, Shape::Plain,
              &SampleBackend::airspaceCheck},
        Route{"PATCH", "api/v7/newsfeed/posts/page/", Bearer::None, Shape::Plain,
              &SampleBackend::newsfeedPage, true},
        Route{"POST", "api/v7/newsfeed/posts/*", Bearer::Session, Shape::Plain,
              &SampleBackend::newsfeedPost},
        Route{"PATCH", "api/v7/newsfeed/posts/like/*", Bearer::Session, Shape::Plain,
              &SampleBackend::likeNewsfeedPost},
        Route{"PATCH", "api/v7/newsfeed/comment/posts/*", Bearer::Session, Shape::Plain,
              &SampleBackend::commentOnNewsfeedPost},
        Route{"PATCH", "api/v7/newsfeed/posts", Bearer::Session, Shape::Plain,
              &SampleBackend::createNewsfeedPost},
        Route{"POST", "api/v7/ip/pupload", Bearer::Session, Shape::Plain,
              &SampleBackend::uploadNewsfeedImage, false, Body::Multipart},
        Route{"GET", "api/v7/learn/lessons", Bearer::Session, Shape::Plain,
              &SampleBackend::learnLessons},
        Route{"GET", "api/v7/learn/lessons/*", Bearer::Session, Shape::Plain,
              &SampleBackend::learnLesson},
        Route{"GET", "api/v7/learn/progress/*", Bearer::Session, Shape::Plain,
              &SampleBackend::learnProgress},
        Route{"GET", "api/v7/learn/categories", Bearer::Session, Shape::Plain,
              &SampleBackend::learnCategories},
        Route{"GET", "api/v7/learn/leaderboard", Bearer::Session, Shape::Plain,
              &SampleBackend::learnLeaderboard},
        Route{"POST", "api/v7/learn/complete-lesson", Bearer::Session, Shape::SuccessFalse,
              &SampleBackend::completeLesson},
        Route{"PATCH", "api/v7/users/*", Bearer::Session, Shape::Plain, &SampleBackend::updateUser},
        Route{"POST", "api/v7/ip/dpupload", Bearer::Session, Shape::Plain,
              &SampleBackend::uploadProfilePicture, false, Body::Multipart},
    };
    // The pictures, zone files and checkout pages are answered ahead of the table, with no bearer
    // check by dispatch(). They also run outside the try below, so an exception from them is not
    // turned into a reply here.
    if (request.method == "GET" && request.path.startsWith(picturesPath))
        return picture(request.path.mid(qstrlen(picturesPath)));
    if (request.method == "GET" && request.path.startsWith(airspacePath))
        return publicZoneFile(request.path.mid(qstrlen(airspacePath)));
    if (request.method == "GET" && request.path == checkoutPath) return checkoutPage(request);
    if (request.method == "POST" && request.path == QByteArray(checkoutPath) + "/confirm")
        return confirmCheckout(request);
    // The search below fills these for the row it settles on. A paged row that fails sets page
    // back to 0, so a route without pages ends up with 0.
    int page = 0;
    QByteArray pathTail;
    QString segment;
    const auto route = std::find_if(routes.begin(), routes.end(), [&](const Route& r) {
        if (request.method != r.method) return false;
        // A prefixed route takes whatever follows its path, even nothing, more slashes or encoded
        // characters. The operation gets it unchecked in pathTail and has to validate it itself.
        if (r.prefixed) {
            if (!request.path.startsWith(r.path)) return false;
            pathTail = request.path.mid(qstrlen(r.path));
            return true;
        }
        if (!r.paged) return takes(r, request.path, &segment);
        const std::optional<int> number = pageIn(request.path, r.path);
        page = number.value_or(0);
        return number.has_value();
    });
    // This comes before any token check, and it also covers a known path under a method the table
    // does not list: the answer is 501 there too, not 405.
    if (route == routes.end()) {
        qDebug().noquote() << "[SampleService] not available in the sample service:"
                           << request.method << request.path;
        return HttpResponse::json(501, Json{{"error", "not available in the sample service"}});
    }

    try {
        // A GET or DELETE carries its arguments in the query, a housekeeping
        // trigger none at all; an upload is no JSON.
        const bool bodiless = request.body.isEmpty();
        const bool multipart = route->body == Body::Multipart;
        // A request without a body, or with a multipart one, gets an empty object. The field
        // readers then refuse a missing field in the usual way, and an upload's operation reads
        // the raw request instead.
        Call call{request, bodiless || multipart ? Json::object() : request.json()};
        call.page = page;
        call.pathTail = pathTail;
        call.segment = segment;
        call.route = route->path;
        // The field readers look members up by name, so an array or a bare value has to stop here.
        // As this runs before the token check, a malformed body is answered with 400 even when the
        // token is missing.
        if (!call.body.is_object()) refuse(400, QStringLiteral("The body must be a JSON object"));
        if (route->bearer != Bearer::None) {
            const bool idToken = route->bearer == Bearer::IdToken;
            // The signature is skipped only when the route takes an ID token and the settings
            // allow unsigned ones. A Session route has idToken false, so the last argument is true
            // and the signature is checked whatever the settings say.
            call.caller = tokenCaller(request, idToken ? "user_id" : "id",
                                      !(idToken && _settings.unsignedIdTokens));
            if (!call.caller) refuse(401, QStringLiteral("Not authenticated"));
        }
        // For an upload this response is dropped: the operation has set call.upload, and the reply
        // comes from its answer function after decoding. The upload's parts are moved into the
        // coroutine because call ends with this function. The task is not awaited, so the thread
        // is free while the decoding runs.
        HttpResponse response = (this->*route->operation)(call);
        if (call.upload) {
            (void)finishUpload(std::move(call.upload->bytes), std::move(call.upload->format),
                               std::move(call.upload->answer), exchange);
            return std::nullopt;
        }
        return response;
    } catch (const Refusal& refusal) {
        return HttpResponse::json(refusal.status, refusalBody(refusal, route->shape));
    } catch (const std::exception& failure) {
        // The cause goes to the log only; the client gets a general message, still in the shape
        // its route expects.
        qWarning().noquote() << "[SampleService]" << request.method << request.path
                             << "failed:" << failure.what();
        return HttpResponse::json(
            500, refusalBody({500, QStringLiteral("Internal error")}, route->shape));
    }
}

// The decoding, the costly part, runs on the service's own decoding threads:
// the service shares the window's thread, which must not wait for it, and
// the app's pictures must not wait behind uploads.
QCoro::Task<> SampleBackend::finishUpload(QByteArray bytes, QString format, PictureAnswer answer,
                                          HttpExchange exchange) {
    // The backend may be destroyed while the picture is being decoded. The pointer must be taken
    // before the co_await and tested right after it, before any member is touched; the parameters
    // are taken by value so that they live in the coroutine itself.
    const QPointer<SampleBackend> alive(this);
    PictureProblem problem;
    try {
        // A status of 0 means that the picture decoded well. An exception from the decoder is
        // treated as an unsupported picture, 415, and not as a failure of the service. The bytes
        // are still needed afterwards, for storing.
        problem = co_await QtConcurrent::run(&uploadDecodePool(), pictureDecodeProblem, bytes);
    } catch (const std::exception& failure) {
        problem = {415, QString::fromUtf8(failure.what())};
    }
    if (!alive) co_return;
    try {
        if (problem.status != 0) refuse(problem.status, problem.message);
        // Nothing is stored until the decoding has passed. The answer function gets the result of
        // storing and may itself refuse, which is why it runs inside the try.
        exchange.respond(answer(storeUploadedPicture(bytes, format)));
    } catch (const Refusal& refusal) {
        // The route is no longer at hand here, so the shape is fixed. Both multipart routes in the
        // table use Shape::Plain; an upload route with another shape would need it passed in.
        exchange.respond(HttpResponse::json(refusal.status, refusalBody(refusal, Shape::Plain)));
    } catch (const std::exception& failure) {
        qWarning().noquote() << "[SampleService] keeping an upload failed:" << failure.what();
        exchange.respond(HttpResponse::json(
            500, refusalBody({500, QStringLiteral("Internal error")}, Shape::Plain)));
    }
}

// A token signed with this service's key (unless `signed_` is false: the
// Authentication emulator's), not expired, naming a known user under
// `userClaim`: "id" in the session tokens, "user_id" in the ID tokens.
const SamplePilot* SampleBackend::tokenCaller(const HttpRequest& request, const char* userClaim,
                                              bool signed_) const {
    const auto token = bearerToken(request);
    const auto payload = !token    ? std::nullopt
                         : signed_ ? _signer.verify(*token)
                                   : jwtPayload(*token);
    if (!payload) return nullptr;
    // A token without an expiry is refused, and the second of expiry already counts as expired:
    // with exp 1000 the token works at 999 and not at 1000. A valid token naming a user the world
    // does not know gives no caller either.
    const auto expiry = jsonInt(*payload, "exp");
    if (!expiry || *expiry <= _clock.now().toSecsSinceEpoch()) return nullptr;
    const auto id = jsonText(*payload, userClaim);
    return id ? _world.pilotById(*id) : nullptr;
}

// Of these claims tokenCaller() reads only "id" and "exp"; the rest is a copy of the profile as it
// was at signing, so a later change shows only in a new token. Times are in seconds: iat 1,000
// with a lifetime of 3,600 gives exp 4,600.
QString SampleBackend::sessionToken(const SamplePilot& pilot) const {
    const qint64 now = _clock.now().toSecsSinceEpoch();
    return _signer.sign(Json{{"id", toStd(pilot.id)},
                             {"email", toStd(pilot.email)},
                             {"callSign", toStd(pilot.callSign)},
                             {"slug", toStd(pilot.slug)},
                             {"dpURL", toStd(pilot.photoUrl)},
                             {"phone", toStd(pilot.phone)},
                             {"level", toStd(pilot.level)},
                             {"type", pilot.type},
                             {"iat", now},
                             {"exp", now + _settings.sessionTokenLifetime.count()}});
}

// The identity service's custom token: the uid is the backend user id, and the
// claims carry what the app reads of the session.
QString SampleBackend::customToken(const SamplePilot& pilot) const {
    // This token has no "id" or "user_id" at its top level, so tokenCaller() finds no user in it
    // and it cannot serve as a bearer token here, although the same key signs it.
    const qint64 now = _clock.now().toSecsSinceEpoch();
    return _signer.sign(
        Json{{"iss", "vornex-sample"},
             {"sub", "vornex-sample"},
             {"aud",
              "https://identitytoolkit.googleapis.com/google.identity.identitytoolkit.v1."
              "IdentityToolkit"},
             {"iat", now},
             {"exp", now + _settings.customTokenLifetime.count()},
             {"uid", toStd(pilot.id)},
             {"claims",
              {{"mongoUserId", toStd(pilot.id)},
               {"callSign", toStd(pilot.callSign)},
               {"role", pilot.admin ? "admin" : "user"}}}});
}

// The token is only a random key into _refreshTokens and says nothing by itself. No expiry is
// stored with it, and each sign-in adds another, so a pilot can hold several at once.
QString SampleBackend::issueRefreshToken(const SamplePilot& pilot) {
    const QString token = randomToken();
    _refreshTokens.insert(token, pilot.id);
    return token;
}

// The fields are picked by hand, which keeps the password out of the reply; a new field of the
// pilot appears here only when it is added.
Json SampleBackend::userJson(const SamplePilot& pilot) const {
    return Json{{"id", toStd(pilot.id)},
                {"email", toStd(pilot.email)},
                {"callSign", toStd(pilot.callSign)},
                {"displayName", toStd(pilot.displayName)},
                {"dpURL", toStd(pilot.photoUrl)},
                {"phone", toStd(pilot.phone)},
                {"type", pilot.type},
                {"level", toStd(pilot.level)},
                {"slug", toStd(pilot.slug)}};
}

HttpResponse SampleBackend::signIn(Call& call) {
    // The address is trimmed but the password is not, as spaces may belong to it.
    const QString email = call.text("email").trimmed();
    const QString password = call.text("password");
    const SamplePilot* pilot = _world.pilotByEmail(email);
    if (!pilot || !pilot->hasAccount)
        refuse(401, QStringLiteral("No account uses this e-mail address"),
               QStringLiteral("USER_NOT_FOUND"));
    // A pilot whose stored password is empty cannot sign in at all. Without the first test an
    // empty password in the request would match it.
    if (pilot->password.isEmpty() || password != pilot->password)
        refuse(401, QStringLiteral("Incorrect password"), QStringLiteral("INVALID_PASSWORD"));
    return HttpResponse::json(200, Json{{"success", true},
                                        {"token", toStd(sessionToken(*pilot))},
                                        {"refreshToken", toStd(issueRefreshToken(*pilot))},
                                        {"firebaseToken", toStd(customToken(*pilot))},
                                        {"user", userJson(*pilot)}});
}

// Each account is kept in memory: one client must not open them by the thousand.
void SampleBackend::limitSignUps(const QString& client) {
    // Each call sweeps all clients, so those that have gone quiet do not pile up. Times are
    // appended in order, which lets the sweep stop at the first recent one. With a window of 60
    // seconds and now at 100, a sign-up at 40 is dropped and one at 41 still counts.
    const QDateTime now = _clock.now();
    const QDateTime windowStart = now.addMSecs(-_settings.signUpWindow.count());
    for (auto it = _signUps.begin(); it != _signUps.end();) {
        std::deque<QDateTime>& times = it.value();
        while (!times.empty() && times.front() <= windowStart) times.pop_front();
        // erase() returns the next entry, so the loop must not advance again after it, and times
        // must not be used once its entry is gone.
        it = times.empty() ? _signUps.erase(it) : std::next(it);
    }
    std::deque<QDateTime>& times = _signUps[client];
    if (qsizetype(times.size()) >= _settings.signUpsPerWindow) {
        // The lookup above creates an entry for a new client. If the limit is 0 that entry is
        // still empty here and is taken out again before refuse() throws.
        if (times.empty()) _signUps.remove(client);
        refuse(429, QStringLiteral("Too many sign-ups from this device. Try again in a minute."));
    }
    times.push_back(now);
}

// Taken also when it only reads like another pilot's.
bool SampleBackend::isCallSignTaken(const QString& callSign) const {
    // Compares with every pilot of the world, including those who have no account to sign in with.
    return std::any_of(_world.pilots().begin(), _world.pilots().end(), [&](const SamplePilot& p) {
        return callSignsReadAlike(p.callSign, callSign);
    });
}

HttpResponse SampleBackend::signUp(Call& call) {
    // Runs before the form is read, so an attempt refused for its fields counts towards the limit
    // as well.
    limitSignUps(call.request.peer);
    // Errors are gathered by field name so that the form can show all of them at once. The checks
    // below record and carry on; the single throw after them ends the request if any was recorded.
    Json fieldErrors = Json::object();
    // Past its bound a field is named among the form's errors, as the form shows them.
    const auto bounded = [&](const char* key, const QString& value) {
        const FieldBound& bound = fieldBound(key, call.route);
        const int limit = bound.maxLength;
        if (fitsBound(value, bound)) return true;
        fieldErrors[key] = qstrcmp(key, "callSign") == 0
                               ? toStd(callSignProblem(value))
                               : toStd(QStringLiteral("At most %1 characters").arg(limit));
        return false;
    };
    // Returns the trimmed text, or empty after recording an error. The later checks can therefore
    // take empty as "already reported" and must not overwrite that message.
    const auto field = [&](const char* key) -> QString {
        const auto value = jsonText(call.body, key);
        if (!value || value->trimmed().isEmpty()) {
            fieldErrors[key] = "This field is required";
            return {};
        }
        return bounded(key, *value) ? value->trimmed() : QString();
    };
    // The form sends a choice as a list with exactly one object: [{"value": "Kerala"}] gives
    // "Kerala". An empty list, two entries or a blank value is reported as "Choose one".
    const auto choice = [&](const char* key) -> QString {
        const Json* list = jsonMember(call.body, key);
        const Json* first = list && list->is_array() && list->size() == 1 ? &(*list)[0] : nullptr;
        const auto value = first ? jsonText(*first, "value") : std::nullopt;
        if (!value || value->trimmed().isEmpty()) {
            fieldErrors[key] = "Choose one";
            return {};
        }
        return bounded(key, *value) ? value->trimmed() : QString();
    };

    const QString firstName = field("fName");
    const QString lastName = field("lName");
    const QString callSign = field("callSign");
    const QString email = field("email");
    // The passwords are read without field(), which would trim them. Both stay optional, so a
    // missing confirmation differs from a given password and is reported as a mismatch.
    const auto password = jsonText(call.body, "password");
    const auto confirmation = jsonText(call.body, "passwordConfirmation");
    const QString dob = field("dob");
    // Called for its check alone; the result is dropped, as it is for the other calls here whose
    // value is not kept.
    choice("gender");
    field("phone");
    field("address");
    field("city");
    choice("region");
    choice("country");
    field("zip");
    const QString level = field("level");

    if (!email.isEmpty() && !isValidEmail(email))
        fieldErrors["email"] = "Enter a valid email";
    else if (!email.isEmpty() && _world.pilotByEmail(email))
        fieldErrors["email"] = "This email is already registered";
    if (!callSign.isEmpty() && !fieldErrors.contains("callSign")) {
        const QString problem = callSignProblem(callSign);
        if (!problem.isEmpty())
            fieldErrors["callSign"] = toStd(problem);
        else if (isCallSignTaken(callSign))
            fieldErrors["callSign"] = "This call sign is taken";
    }
    if (!password || password->isEmpty())
        fieldErrors["password"] = "This field is required";
    else if (bounded("password", *password) && password != confirmation)
        fieldErrors["passwordConfirmation"] = "Passwords do not match";
    if (!dob.isEmpty() && !QDate::fromString(dob, QStringLiteral("yyyy-MM-dd")).isValid())
        fieldErrors["dob"] = "Use the form yyyy-MM-dd";
    // The field errors travel as the refusal's ready body, so the reply is the bare map of field
    // names to messages.
    if (!fieldErrors.empty()) throw Refusal{422, {}, std::nullopt, fieldErrors};

    // From here on every required field is known to be there, which is what allows the
    // dereferences of phone and password below. The birth date, gender and address were checked
    // but are not kept.
    SamplePilot pilot;
    // 12 random bytes written in hex give an id of 24 characters.
    pilot.id = QString::fromLatin1(randomBytes(12).toHex());
    pilot.key = QStringLiteral("signup-") + pilot.id;
    pilot.email = email;
    pilot.displayName = firstName + QLatin1Char(' ') + lastName;
    pilot.callSign = callSign;
    pilot.slug = callSign.toLower();
    pilot.phone = jsonText(call.body, "phone")->trimmed();
    pilot.level = level;
    pilot.hasAccount = true;
    pilot.password = *password;
    pilot.colour = QColor(0x56, 0x65, 0x73);
    // The account exists from here on and can sign in at once. It lives in the world's memory
    // only: no document is committed for it here.
    _world.pilots().push_back(std::move(pilot));
    return HttpResponse::json(200, Json{{"ok", true}});
}

// Each refresh token serves once: the reply carries its successor.
HttpResponse SampleBackend::refreshMobile(Call& call) {
    // take() removes the token as it reads it, so a second use finds an empty user id and gets
    // 401. The token is spent even when its pilot is no longer known.
    const QString userId = _refreshTokens.take(call.text("refreshToken"));
    const SamplePilot* pilot = userId.isEmpty() ? nullptr : _world.pilotById(userId);
    if (!pilot) refuse(401, QStringLiteral("Invalid refresh token"));
    return HttpResponse::json(200, Json{{"token", toStd(sessionToken(*pilot))},
                                        {"refreshToken", toStd(issueRefreshToken(*pilot))}});
}

HttpResponse SampleBackend::exchangeToken(Call& call) {
    // Unlike actingFor(), this makes no exception for admins: the id must be the caller's own. The
    // reply is a new session token with a full lifetime, so a valid session can be prolonged
    // without a refresh token.
    if (call.text("id") != call.caller->id)
        refuse(403, QStringLiteral("The token belongs to another user"));
    return HttpResponse::json(200, Json{{"token", toStd(sessionToken(*call.caller))}});
}

HttpResponse SampleBackend::registerPushToken(Call& call) {
    // Tokens are kept by user, and registering the same one again changes nothing.
    _pushTokens[call.caller->id].insert(call.nonEmptyText("token"));
    return HttpResponse::json(200, Json{{"success", true}});
}

HttpResponse SampleBackend::unregisterPushToken(Call& call) {
    // Only the caller's own tokens are touched, and removing one that was never registered
    // succeeds too, so the request can be repeated.
    _pushTokens[call.caller->id].remove(call.nonEmptyText("token"));
    return HttpResponse::json(200, Json{{"success", true}});
}

}  // namespace vornex::sample

namespace vornex::sample {

// The returned function keeps a reference to the store, so the store must outlive it and any
// backend that holds it. The writes are taken by value and moved on, which spares a copy of each
// batch.
ServerCommit commitInto(firestore::LocalFirestore& store) {
    return
        [&store](std::vector<firestore::Write> writes) { store.serverCommit(std::move(writes)); };
}

}  // namespace vornex::sample
