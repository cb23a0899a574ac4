#include "features/market/auctions/providers/wallet_provider.h"

#include <QRegularExpression>
#include <exception>

#include "core/providers/app_services_provider.h"
#include "core/providers/firebase_providers.h"
#include "core/providers/user_scoped_providers.h"
#include "core/services/vorn_api_service.h"
#include "core/utils/app_exception.h"
#include "features/auth/providers/auth_provider.h"
#include "platform/firebase/firestore.h"

namespace vornex {
namespace {

const UserScopedRegistration registration(UserScopedSlot::walletProvider, walletProvider);

constexpr const char* walletKeys[] = {"firstName", "lastName", "phone",    "address", "city",
                                      "pinCode",   "upiId",    "acctName", "acctNum", "ifsc"};

bool filled(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}

// The details' JSON form as a document field; every value is text.
firestore::Map documentFields(const Json& json) {
    firestore::Map fields;
    for (const auto& [key, value] : json.items())
        fields[toQString(key)] =
            value.is_string() ? toQString(value.get<std::string>()) : QString();
    return fields;
}

}  // namespace

const NotifierProvider<WalletNotifier> walletProvider;

const Provider<firestore::FirebaseFirestore*> walletFirestoreProvider([](Ref& ref) {
    return ref.read(firestoreProvider);
});

WalletState WalletState::copyWith(Changes changes) const {
    WalletState next = *this;
    if (changes.details) next.details = std::move(*changes.details);
    if (changes.isLoading) next.isLoading = *changes.isLoading;
    if (changes.isSaving) next.isSaving = *changes.isSaving;
    next.error = std::move(changes.error);
    if (changes.validationErrors) next.validationErrors = std::move(*changes.validationErrors);
    return next;
}

WalletDetails WalletNotifier::detailsFromReply(const Json& reply, const LoggerService& logger) {
    if (!reply.is_object()) return {};
    Json readable = reply;
    for (const char* key : walletKeys) {
        const Json* value = jsonMember(reply, key);
        if (!value || value->is_null() || value->is_string()) continue;
        // One odd field must not blank the whole form: a save would then
        // send empty details over the stored ones.
        readable.erase(key);
        logger.warning(QStringLiteral("[Wallet] field is not text; read as absent"),
                       {{QStringLiteral("key"), QString::fromLatin1(key)}});
    }
    try {
        return WalletDetails::fromJson(readable);
    } catch (const std::exception&) {
        return {};
    }
}

QMap<QString, QString> WalletNotifier::validate(const WalletDetails& d) {
    static const QRegularExpression ifscPattern(QStringLiteral("^[A-Z]{4}0[A-Z0-9]{6}$"));
    QMap<QString, QString> messages;
    const QString required = QStringLiteral("Required");
    if (d.firstName.isEmpty()) messages.insert(QStringLiteral("firstName"), required);
    if (d.lastName.isEmpty()) messages.insert(QStringLiteral("lastName"), required);
    if (d.phone.isEmpty()) messages.insert(QStringLiteral("phone"), required);
    if (filled(d.upiId) && !d.upiId->contains(u'@'))
        messages.insert(QStringLiteral("upiId"), QStringLiteral("Must contain @"));
    if (filled(d.ifsc) && !ifscPattern.match(*d.ifsc).hasMatch())
        messages.insert(QStringLiteral("ifsc"), QStringLiteral("Invalid IFSC format"));
    if (filled(d.acctNum) && (d.acctNum->size() < 9 || d.acctNum->size() > 18))
        messages.insert(QStringLiteral("acctNum"), QStringLiteral("Must be 9-18 digits"));
    return messages;
}

QCoro::Task<> WalletNotifier::loadDetails() {
    const std::optional<UserModel> user = ref().read(authProvider).user;
    if (!user) co_return;
    const AliveToken alive = aliveToken();
    setState(state().copyWith({.isLoading = true}));
    ApiResponse reply;
    try {
        reply = co_await ref().read(vornApiServiceProvider)->getWalletDetails(user->id);
    } catch (const std::exception&) {
        reply = ApiResponse::failed(std::nullopt);
    }
    if (!alive) co_return;
    const WalletDetails details =
        reply.success && reply.data ? detailsFromReply(*reply.data, _logger) : WalletDetails{};
    setState(state().copyWith({.details = details, .isLoading = false}));
}

void WalletNotifier::updateField(const WalletDetails::Changes& changes) {
    const WalletDetails current = state().details.value_or(WalletDetails{});
    setState(state().copyWith(
        {.details = current.copyWith(changes), .validationErrors = QMap<QString, QString>()}));
}

QCoro::Task<bool> WalletNotifier::saveDetails() {
    const std::optional<UserModel> user = ref().read(authProvider).user;
    if (!user || !state().details) co_return false;
    // One save at a time: the sheet's button is disabled meanwhile, but a key
    // press can beat it.
    if (state().isSaving) co_return false;
    const QMap<QString, QString> messages = validate(*state().details);
    if (!messages.isEmpty()) {
        setState(state().copyWith({.validationErrors = messages}));
        co_return false;
    }
    const QString uid = user->id;
    const WalletDetails details = *state().details;
    const Json sent = details.toJson();
    const AliveToken alive = aliveToken();
    setState(state().copyWith({.isSaving = true}));

    ApiResponse reply;
    try {
        reply = co_await ref().read(vornApiServiceProvider)->updateWalletDetails(details, uid);
    } catch (const std::exception& e) {
        reply = ApiResponse::failed(QString::fromUtf8(e.what()));
    }
    if (!alive) co_return false;
    if (!reply.success) {
        const bool hasText = reply.error && !reply.error->isEmpty();
        setState(
            state().copyWith({.isSaving = false,
                              .error = hasText ? *reply.error : QStringLiteral("Failed to save")}));
        co_return false;
    }

    std::optional<QString> failure;
    try {
        firestore::FirebaseFirestore* store = ref().read(walletFirestoreProvider);
        firestore::Map fields{{QStringLiteral("walletDetails"), documentFields(sent)}};
        // The details replace the stored ones whole, so a key the user cleared
        // cannot survive; the document's other fields stay.
        const firestore::SetOptions merged{.mergeFields = {QStringLiteral("walletDetails")}};
        co_await store->doc(QStringLiteral("users/") + uid).set(std::move(fields), merged);
    } catch (...) {
        failure = describeFailure(std::current_exception());
    }
    if (!alive) co_return false;
    // Both writes are idempotent: a failed merge leaves the sheet open and a
    // new save repeats them.
    if (failure) {
        _logger.warning(QStringLiteral("[Wallet] user document merge failed"));
        setState(state().copyWith({.isSaving = false, .error = failure}));
        co_return false;
    }
    setState(state().copyWith({.isSaving = false}));
    co_return true;
}

}  // namespace vornex
