#include "features/market/auctions/providers/auction_form_provider.h"

#include <QtDebug>
#include <algorithm>

#include "core/providers/app_services_provider.h"
#include "core/providers/user_scoped_providers.h"
#include "core/utils/iso_date.h"
#include "core/utils/number_format.h"
#include "features/auth/providers/auth_provider.h"
#include "features/market/providers/market_photos.h"

namespace vornex {
namespace {

const UserScopedRegistration registration(UserScopedSlot::auctionFormProvider, auctionFormProvider);

constexpr int minDurationHours = 1;
constexpr int maxDurationHours = 720;
constexpr qint64 minRelists = 1;
constexpr qint64 maxRelists = 3;

bool isBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

QString failureText(const std::exception& e) {
    return photoFailureText(e);
}

// Removes what a failed submission already stored; a failure is only logged.
QCoro::Task<> deleteStored(firebase::FirebaseStorage* storage, QStringList paths) {
    for (const QString& path : paths) {
        try {
            co_await storage->ref(path).deleteObject();
        } catch (const std::exception& e) {
            qWarning().noquote() << QStringLiteral("[AuctionForm] could not delete ") + path +
                                        QStringLiteral(": ") + failureText(e);
        }
    }
}

}  // namespace

std::optional<QString> auctionFormMessage(const AuctionFormMessages& messages, const QString& key) {
    for (const auto& [field, message] : messages)
        if (field == key) return message;
    return std::nullopt;
}

AuctionFormState AuctionFormState::copyWith(Changes changes) const {
    AuctionFormState next = *this;
    if (changes.currentStep) next.currentStep = *changes.currentStep;
    if (changes.name) next.name = std::move(*changes.name);
    if (changes.description) next.description = std::move(*changes.description);
    if (changes.category) next.category = std::move(*changes.category);
    if (changes.condition) next.condition = std::move(*changes.condition);
    if (changes.location) next.location = std::move(*changes.location);
    if (changes.images) next.images = std::move(*changes.images);
    if (changes.existingImageUrls) next.existingImageUrls = std::move(*changes.existingImageUrls);
    if (changes.startingPrice) next.startingPrice = *changes.startingPrice;
    if (changes.buyNowPrice) next.buyNowPrice = changes.buyNowPrice;
    if (changes.clearBuyNowPrice) next.buyNowPrice.reset();
    if (changes.minIncrement) next.minIncrement = *changes.minIncrement;
    if (changes.durationHours) next.durationHours = *changes.durationHours;
    if (changes.autoRelist) next.autoRelist = *changes.autoRelist;
    if (changes.maxRelists) next.maxRelists = *changes.maxRelists;
    if (changes.scheduledStart) next.scheduledStart = changes.scheduledStart;
    if (changes.clearScheduledStart) next.scheduledStart.reset();
    if (changes.directContact) next.directContact = *changes.directContact;
    if (changes.whatsappNumber) next.whatsappNumber = std::move(changes.whatsappNumber);
    if (changes.isSubmitting) next.isSubmitting = *changes.isSubmitting;
    if (changes.uploadedImageUrls) next.uploadedImageUrls = std::move(*changes.uploadedImageUrls);
    if (changes.validationErrors) next.validationErrors = std::move(*changes.validationErrors);
    next.error = std::move(changes.error);
    return next;
}

std::optional<QString> AuctionFormState::boundMessage(const QString& key) const {
    if (key == QLatin1String("startingPrice"))
        return numbers::amountBoundMessage(QStringLiteral("Starting price"), startingPrice);
    if (key == QLatin1String("buyNowPrice"))
        return numbers::amountBoundMessage(QStringLiteral("Buy Now"), buyNowPrice);
    return std::nullopt;
}

AuctionFormMessages AuctionFormState::checkStep(int step) const {
    AuctionFormMessages failed;
    const auto check = [&failed](bool fails, const char* key, const char* message) {
        if (fails) failed.append({QString::fromLatin1(key), QString::fromUtf8(message)});
    };
    // A figure past the bound says so instead of its other check.
    const auto bounded = [&](const char* key, auto other) {
        if (std::optional<QString> past = boundMessage(QString::fromLatin1(key)))
            failed.append({QString::fromLatin1(key), std::move(*past)});
        else
            other();
    };
    switch (step) {
        case 0:
            check(isBlank(name), "name", "Title is required");
            check(isBlank(description), "description", "Description is required");
            check(isBlank(category), "category", "Pick a category");
            check(images.isEmpty() && existingImageUrls.isEmpty(), "images",
                  "Add at least one photo");
            break;
        case 1:
            bounded("startingPrice", [&] {
                check(!(startingPrice > 0), "startingPrice", "Starting price must be > 0");
            });
            bounded("buyNowPrice", [&] {
                check(buyNowPrice && !(*buyNowPrice > startingPrice), "buyNowPrice",
                      "Buy Now must be greater than starting price");
            });
            check(durationHours < 1, "durationHours", "Pick an auction duration");
            break;
        case 2:
            check(!whatsappNumber || isBlank(*whatsappNumber), "whatsappNumber",
                  "WhatsApp number is required");
            break;
        default:
            break;
    }
    return failed;
}

void AuctionFormNotifier::reset() {
    setState({});
}

void AuctionFormNotifier::setStep(int step) {
    setState(state().copyWith({.currentStep = step}));
}

void AuctionFormNotifier::updateField(AuctionFormState::Changes changes) {
    changes.validationErrors = AuctionFormMessages();
    setState(state().copyWith(std::move(changes)));
}

void AuctionFormNotifier::setImages(QStringList existingUrls, QStringList files) {
    setState(state().copyWith(
        {.images = std::move(files), .existingImageUrls = std::move(existingUrls)}));
}

void AuctionFormNotifier::loadFromExisting(const AuctionPublicView& auction) {
    const QDateTime now = ref().clock().now();
    // Whole hours left, cut toward zero; an ended auction gets the least.
    const qint64 hoursLeft = now.secsTo(auction.endDate) / 3600;
    AuctionFormState loaded;
    loaded.name = auction.name;
    loaded.description = auction.desc;
    loaded.category = auction.category;
    loaded.condition = auction.condition;
    loaded.location = auction.location;
    loaded.shipping = auction.shipping;
    loaded.type = auction.type;
    loaded.startingPrice = auction.startingPrice;
    loaded.buyNowPrice = auction.buyNowPrice;
    loaded.minIncrement = auction.minIncrement;
    loaded.existingImageUrls = auction.allImageUrls();
    loaded.durationHours = int(std::clamp<qint64>(hoursLeft, minDurationHours, maxDurationHours));
    loaded.autoRelist = auction.autoRelist.value_or(true);
    loaded.maxRelists = auction.maxRelists.value_or(1);
    if (auction.startDate > now) loaded.scheduledStart = auction.startDate;
    loaded.directContact = false;
    loaded.whatsappNumber = auction.wa;
    loaded.bidCount = auction.bidCount;
    setState(std::move(loaded));
}

bool AuctionFormNotifier::validateStep(int step) {
    AuctionFormMessages messages = state().checkStep(step);
    const bool passed = messages.isEmpty();
    setState(state().copyWith({.validationErrors = std::move(messages)}));
    return passed;
}

QCoro::Task<std::optional<QStringList>> AuctionFormNotifier::uploadImages(QStringList files) {
    if (files.isEmpty()) co_return QStringList();
    firebase::FirebaseStorage* storage = nullptr;
    try {
        storage = ref().read(auctionPhotoStorageProvider);
    } catch (const std::exception& e) {
        // No bucket installed: the submission ends like a failed upload.
        setState(state().copyWith({.isSubmitting = false, .error = failureText(e)}));
        co_return std::nullopt;
    }
    const AliveToken alive = aliveToken();
    QStringList urls;
    QStringList stored;
    std::optional<QString> failure;
    for (qsizetype i = 0; i < files.size() && !failure; ++i) {
        const QString path = QStringLiteral("auctions/%1_%2.jpg")
                                 .arg(ref().clock().now().toMSecsSinceEpoch())
                                 .arg(i);
        try {
            const firebase::StorageReference object = storage->ref(path);
            co_await object.putFile(files[i])->result();
            stored << path;
            urls << co_await object.getDownloadURL();
        } catch (const std::exception& e) {
            failure = failureText(e);
        }
        if (!alive) {
            co_await deleteStored(storage, stored);
            co_return std::nullopt;
        }
    }
    if (!failure) co_return urls;

    qWarning().noquote() << QStringLiteral("[AuctionForm] photo upload failed: ") + *failure;
    co_await deleteStored(storage, stored);
    if (alive) setState(state().copyWith({.isSubmitting = false, .error = failure}));
    co_return std::nullopt;
}

Json AuctionFormNotifier::requestBody(const QString& listerId, const QStringList& photos) const {
    const AuctionFormState& s = state();
    Json body = Json::object();
    body["listerID"] = utf8(listerId);
    body["listingType"] = s.type ? "sell" : "buy";
    body["name"] = utf8(s.name.trimmed());
    body["desc"] = utf8(s.description.trimmed());
    body["type"] = s.type;
    body["startingPrice"] = s.startingPrice;
    if (s.buyNowPrice) body["buyNowPrice"] = *s.buyNowPrice;
    body["minIncrement"] = s.minIncrement;
    body["duration"] = s.durationHours;
    body["category"] = utf8(s.category);
    body["condition"] = utf8(s.condition);
    body["location"] = utf8(s.location);
    body["shipping"] = utf8(s.shipping);
    Json images = Json::array();
    for (const QString& photo : photos) images.push_back(Json{{"uri", utf8(photo)}});
    body["images"] = std::move(images);
    body["autoRelist"] = s.autoRelist;
    if (s.autoRelist) body["maxRelists"] = std::clamp(s.maxRelists, minRelists, maxRelists);
    // A start picked in the form is local and goes without a zone; one kept
    // from the loaded auction keeps the zone it was read with.
    if (s.scheduledStart) body["startDate"] = utf8(isodate::write(*s.scheduledStart));
    body["copyrightProtection"] = false;
    body["allowDirectContact"] = s.directContact;
    if (s.whatsappNumber) body["wa"] = utf8(*s.whatsappNumber);
    return body;
}

QCoro::Task<bool> AuctionFormNotifier::submit(std::optional<QString> existingAuctionId) {
    // The pages disable their bar meanwhile, but a key press can beat it: a
    // second submission would create the auction twice.
    if (state().isSubmitting) co_return false;
    for (int step = 0; step <= 2; ++step)
        if (!validateStep(step)) co_return false;
    setState(state().copyWith({.isSubmitting = true}));

    const AliveToken alive = aliveToken();
    const std::optional<QStringList> uploaded = co_await uploadImages(state().images);
    if (!alive || !uploaded) co_return false;
    const QStringList photos = state().existingImageUrls + *uploaded;
    setState(state().copyWith({.uploadedImageUrls = photos}));

    const std::optional<UserModel> user = ref().read(authProvider).user;
    if (!user) {
        setState(state().copyWith(
            {.isSubmitting = false, .error = QStringLiteral("Not authenticated")}));
        co_return false;
    }

    const Json body = requestBody(user->id, photos);
    ApiResponse reply;
    try {
        VornApiService& api = *ref().read(vornApiServiceProvider);
        // Two awaits, not one over a conditional: the compiler mishandles that.
        if (existingAuctionId)
            reply = co_await api.updateAuction(*existingAuctionId, body);
        else
            reply = co_await api.createAuction(body);
    } catch (const std::exception& e) {
        reply = ApiResponse::failed(QString::fromUtf8(e.what()));
    }
    if (!alive) co_return false;
    if (reply.success) {
        setState(state().copyWith({.isSubmitting = false}));
        co_return true;
    }
    setState(state().copyWith(
        {.isSubmitting = false, .error = reply.error.value_or(QStringLiteral("Failed to save"))}));
    co_return false;
}

}  // namespace vornex
