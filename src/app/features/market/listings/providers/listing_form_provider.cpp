#include "features/market/listings/providers/listing_form_provider.h"

#include <QRegularExpression>
#include <QtDebug>

#include "core/providers/app_services_provider.h"
#include "core/providers/user_scoped_providers.h"
#include "core/utils/number_format.h"
#include "features/auth/providers/auth_provider.h"
#include "features/market/providers/market_photos.h"

namespace vornex {
namespace {

const UserScopedRegistration registration(UserScopedSlot::listingFormProvider, listingFormProvider);

const QString appVersion = QStringLiteral("34.0.0");

bool isBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

// The name and store slug the listing is shown under: the profile's own,
// which a display name may differ from (a restored session starts as
// "User"); the display name only for a profile without them.
std::pair<QString, QString> sellerNames(const UserModel& user) {
    const QString callSign = user.callSign.isEmpty() ? user.displayName : user.callSign;
    const QString slug =
        user.slug && !user.slug->isEmpty()
            ? *user.slug
            : user.displayName.toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
    return {callSign, slug};
}

}  // namespace

std::optional<qint64> wholeNumber(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<QString> priceBoundMessage(const QString& price) {
    const std::optional<qint64> amount = wholeNumber(price);
    return numbers::amountBoundMessage(QStringLiteral("Price"),
                                       amount ? std::optional(double(*amount)) : std::nullopt);
}

ListingFormState ListingFormState::copyWith(Changes changes) const {
    ListingFormState next = *this;
    if (changes.currentStep) next.currentStep = *changes.currentStep;
    if (changes.isSell) next.isSell = *changes.isSell;
    if (changes.isExchange) next.isExchange = *changes.isExchange;
    if (changes.name) next.name = std::move(*changes.name);
    if (changes.description) next.description = std::move(*changes.description);
    if (changes.price) next.price = std::move(*changes.price);
    if (changes.category) next.category = std::move(*changes.category);
    if (changes.condition) next.condition = std::move(*changes.condition);
    if (changes.location) next.location = std::move(*changes.location);
    if (changes.shipping) next.shipping = std::move(*changes.shipping);
    if (changes.whatsappNumber) next.whatsappNumber = std::move(*changes.whatsappNumber);
    if (changes.allowDirectContact) next.allowDirectContact = *changes.allowDirectContact;
    if (changes.quantity) next.quantity = *changes.quantity;
    if (changes.imageFiles) next.imageFiles = std::move(*changes.imageFiles);
    if (changes.existingImageUrls) next.existingImageUrls = std::move(*changes.existingImageUrls);
    if (changes.isSubmitting) next.isSubmitting = *changes.isSubmitting;
    if (changes.validationErrors) next.validationErrors = std::move(*changes.validationErrors);
    next.error = std::move(changes.error);
    return next;
}

ListingFormMessages ListingFormState::checkStep(int step) const {
    ListingFormMessages failed;
    const auto check = [&failed](bool fails, const char* key, const char* message) {
        if (fails) failed.insert(QString::fromLatin1(key), QString::fromUtf8(message));
    };
    switch (step) {
        case 0:
            check(isBlank(name), "name", "Title is required");
            check(isBlank(description), "description", "Description is required");
            check(isBlank(category), "category", "Pick a category");
            break;
        case 1: {
            const std::optional<qint64> amount = wholeNumber(price);
            if (const std::optional<QString> past = priceBoundMessage(price))
                failed.insert(QStringLiteral("price"), *past);
            else
                check(!amount || *amount < 1, "price", "Price must be greater than 0");
            check(quantity < 1, "quantity", "Quantity must be at least 1");
            break;
        }
        case 2:
            check(isBlank(whatsappNumber), "whatsappNumber", "WhatsApp number is required");
            check(isBlank(location), "location", "Location is required");
            break;
        default:
            break;
    }
    return failed;
}

bool ListingFormState::isStepValid(int step) const {
    return step >= 0 && step <= 2 && checkStep(step).isEmpty();
}

void ListingFormNotifier::reset() {
    setState({});
}

void ListingFormNotifier::loadFromExisting(const MarketListing& listing) {
    ListingFormState loaded;
    loaded.isSell = listing.type;
    loaded.isExchange = listing.isExchange.value_or(false);
    loaded.name = listing.name;
    loaded.description = listing.desc;
    loaded.price = listing.price;
    loaded.category = listing.category;
    loaded.condition = listing.condition;
    loaded.location = listing.location;
    loaded.shipping = listing.shipping;
    loaded.whatsappNumber = listing.wa.value_or(QString());
    loaded.allowDirectContact = listing.allowDirectContact.value_or(true);
    loaded.quantity = int(listing.qty.value_or(1));
    loaded.existingImageUrls = listing.allImageUrls();
    setState(std::move(loaded));
}

void ListingFormNotifier::setField(const QString& key, const QVariant& value) {
    ListingFormState::Changes changes;
    const bool isBool = value.typeId() == QMetaType::Bool;
    const bool isInt = value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong;
    const bool isText = value.typeId() == QMetaType::QString;
    if (isBool && key == QLatin1String("isSell"))
        changes.isSell = value.toBool();
    else if (isBool && key == QLatin1String("isExchange"))
        changes.isExchange = value.toBool();
    else if (isBool && key == QLatin1String("allowDirectContact"))
        changes.allowDirectContact = value.toBool();
    else if (isInt && key == QLatin1String("quantity"))
        changes.quantity = value.toInt();
    else if (isText && key == QLatin1String("name"))
        changes.name = value.toString();
    else if (isText && key == QLatin1String("description"))
        changes.description = value.toString();
    else if (isText && key == QLatin1String("price"))
        changes.price = value.toString();
    else if (isText && key == QLatin1String("category"))
        changes.category = value.toString();
    else if (isText && key == QLatin1String("condition"))
        changes.condition = value.toString();
    else if (isText && key == QLatin1String("location"))
        changes.location = value.toString();
    else if (isText && key == QLatin1String("shipping"))
        changes.shipping = value.toString();
    else if (isText && key == QLatin1String("whatsappNumber"))
        changes.whatsappNumber = value.toString();
    else
        return;
    setState(state().copyWith(std::move(changes)));
}

void ListingFormNotifier::setImages(QStringList existingImageUrls, QStringList imageFiles) {
    setState(state().copyWith(
        {.imageFiles = std::move(imageFiles), .existingImageUrls = std::move(existingImageUrls)}));
}

void ListingFormNotifier::setStep(int step) {
    setState(state().copyWith({.currentStep = step}));
}

bool ListingFormNotifier::validateStep(int step) {
    ListingFormMessages messages = state().checkStep(step);
    const bool passed = messages.isEmpty();
    setState(state().copyWith({.validationErrors = std::move(messages)}));
    return passed;
}

ListingFormMessages ListingFormNotifier::validate() {
    ListingFormMessages all;
    for (int step = 0; step <= 2; ++step) all.insert(state().checkStep(step));
    setState(state().copyWith({.validationErrors = all}));
    return all;
}

QCoro::Task<std::optional<QStringList>> ListingFormNotifier::uploadPhotos(QString userId,
                                                                          QStringList files) {
    if (files.isEmpty()) co_return QStringList();
    const AliveToken alive = aliveToken();
    std::optional<QString> failure;
    QStringList urls;
    try {
        firebase::FirebaseStorage* storage = ref().read(listingPhotoStorageProvider);
        for (qsizetype i = 0; i < files.size(); ++i) {
            // The time of each upload's start, so every object has its own name.
            const QString path = QStringLiteral("market/%1/%2_%3.jpg")
                                     .arg(userId)
                                     .arg(ref().clock().now().toMSecsSinceEpoch())
                                     .arg(i);
            const firebase::StorageReference object = storage->ref(path);
            co_await object.putFile(files[i])->result();
            if (!alive) co_return std::nullopt;
            urls << co_await object.getDownloadURL();
            if (!alive) co_return std::nullopt;
        }
    } catch (const std::exception& e) {
        failure = photoFailureText(e);
    }
    if (!failure) co_return urls;
    qWarning().noquote() << QStringLiteral("[ListingForm] photo upload failed: ") + *failure;
    if (alive)
        setState(state().copyWith(
            {.isSubmitting = false, .error = QStringLiteral("Error: ") + *failure}));
    co_return std::nullopt;
}

Json ListingFormNotifier::requestBody(const UserModel& user, const QStringList& photos) const {
    const ListingFormState& s = state();
    const auto [callSign, slug] = sellerNames(user);
    Json images = Json::array();
    for (const QString& url : photos) images.push_back(Json{{"picture", {{"uri", utf8(url)}}}});
    Json body = Json::object();
    body["uid"] = utf8(user.id);
    body["callSign"] = utf8(callSign);
    body["slug"] = utf8(slug);
    body["type"] = s.isSell;
    body["isExchange"] = s.isExchange;
    body["name"] = utf8(s.name);
    body["desc"] = utf8(s.description);
    body["price"] = utf8(s.price);
    body["category"] = utf8(s.category);
    body["condition"] = utf8(s.condition);
    body["location"] = utf8(s.location);
    body["shipping"] = utf8(s.shipping);
    body["wa"] = utf8(s.whatsappNumber);
    body["allowDirectContact"] = s.allowDirectContact;
    body["qty"] = s.quantity;
    body["imgURL"] = photos.isEmpty() ? std::string() : utf8(photos.first());
    body["images"] = std::move(images);
    body["appv"] = utf8(appVersion);
    return body;
}

QCoro::Task<bool> ListingFormNotifier::submit(std::optional<QString> existingListingId) {
    // The pages show their bar busy meanwhile, but a key press can beat it: a
    // second run would upload the photos again and store the listing twice.
    if (state().isSubmitting) co_return false;
    if (!validate().isEmpty()) co_return false;
    const std::optional<UserModel> user = ref().read(authProvider).user;
    if (!user) {
        setState(state().copyWith({.error = QStringLiteral("Not authenticated")}));
        co_return false;
    }
    setState(state().copyWith({.isSubmitting = true}));

    const AliveToken alive = aliveToken();
    const std::optional<QStringList> uploaded = co_await uploadPhotos(user->id, state().imageFiles);
    if (!alive || !uploaded) co_return false;
    const QStringList photos = state().existingImageUrls + *uploaded;
    const Json body = requestBody(*user, photos);

    ApiResponse reply;
    std::optional<QString> thrown;
    try {
        VornApiService& api = *ref().read(vornApiServiceProvider);
        // Two awaits, not one over a conditional: the compiler mishandles that.
        if (existingListingId)
            reply = co_await api.editListing(*existingListingId, body);
        else
            reply = co_await api.createListing(body);
    } catch (const std::exception& e) {
        thrown = QStringLiteral("Error: ") + QString::fromUtf8(e.what());
    }
    if (!alive) co_return false;
    if (!thrown && reply.success) {
        setState(state().copyWith({.isSubmitting = false}));
        co_return true;
    }
    const QString fallback = existingListingId ? QStringLiteral("Failed to edit listing")
                                               : QStringLiteral("Failed to create listing");
    setState(state().copyWith(
        {.isSubmitting = false, .error = thrown ? thrown : reply.error.value_or(fallback)}));
    co_return false;
}

}  // namespace vornex
