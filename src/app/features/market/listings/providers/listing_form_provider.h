#pragma once

#include <qcoro/qcorotask.h>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "data/models/market_listing.h"
#include "data/models/user_model.h"
#include "platform/json/json.h"
#include "platform/state/notifier.h"
#include "platform/state/provider.h"

namespace vornex {

// Field key → message, for the fields of the last validation.
using ListingFormMessages = QMap<QString, QString>;

// The three-step listing form: 0 photos and basics, 1 pricing, 2 contact and
// review.
struct ListingFormState {
    int currentStep = 0;
    bool isSell = true;  // false: a buy request
    bool isExchange = false;
    QString name;
    QString description;
    QString price;  // whole rupees as digits, empty while none
    QString category;
    QString condition = QStringLiteral("Used");
    QString location;
    QString shipping;
    QString whatsappNumber;
    bool allowDirectContact = true;
    int quantity = 1;
    QStringList imageFiles;         // picked since the form was prepared, not yet uploaded
    QStringList existingImageUrls;  // photos already stored, by download address
    bool isSubmitting = false;
    std::optional<QString> error;
    ListingFormMessages validationErrors;

    // A field left out keeps its value, except `error`, which every copy
    // replaces (left out: cleared).
    struct Changes {
        std::optional<int> currentStep;
        std::optional<bool> isSell;
        std::optional<bool> isExchange;
        std::optional<QString> name;
        std::optional<QString> description;
        std::optional<QString> price;
        std::optional<QString> category;
        std::optional<QString> condition;
        std::optional<QString> location;
        std::optional<QString> shipping;
        std::optional<QString> whatsappNumber;
        std::optional<bool> allowDirectContact;
        std::optional<int> quantity;
        std::optional<QStringList> imageFiles;
        std::optional<QStringList> existingImageUrls;
        std::optional<bool> isSubmitting;
        std::optional<QString> error;
        std::optional<ListingFormMessages> validationErrors;
    };
    ListingFormState copyWith(Changes changes) const;

    // The failed checks of `step`; none for a step other than 0..2.
    ListingFormMessages checkStep(int step) const;
    // The step's checks pass; false for a step other than 0..2.
    bool isStepValid(int step) const;
    // The state's message for a field key, or "".
    QString messageFor(const QString& key) const { return validationErrors.value(key); }

    bool operator==(const ListingFormState&) const = default;
};

// A price text read as a whole number: optional sign and digits, trimmed;
// none for anything else.
std::optional<qint64> wholeNumber(const QString& text);

// The message of a price past the most the service takes, which the field
// shows as soon as it is typed; none for any other price.
std::optional<QString> priceBoundMessage(const QString& price);

// The listing form shared by the new and the edit page: it checks the steps,
// loads a listing for editing, uploads new photos and sends the listing. It
// lives for the process; sign-out resets it.
class ListingFormNotifier : public Notifier<ListingFormState> {
public:
    void reset();
    void loadFromExisting(const MarketListing& listing);
    // Sets one field by its key with a value of the field's type (bool for
    // "isSell", "isExchange" and "allowDirectContact", int for "quantity",
    // text for the rest); any other key or type changes nothing. The
    // messages stay, the error text is cleared.
    void setField(const QString& key, const QVariant& value);
    void setImages(QStringList existingImageUrls, QStringList imageFiles);
    void setStep(int step);
    // Stores the step's messages as the only ones; true when there are none.
    bool validateStep(int step);
    // All three steps' messages, stored and returned.
    ListingFormMessages validate();
    // Creates the listing, or with an id edits it; true once stored. A call
    // while one runs answers false and sends nothing.
    QCoro::Task<bool> submit(std::optional<QString> existingListingId = std::nullopt);

protected:
    ListingFormState build() override { return {}; }

private:
    // The new photos' download addresses, in order; none after a failure,
    // which is in the state then.
    QCoro::Task<std::optional<QStringList>> uploadPhotos(QString userId, QStringList files);
    Json requestBody(const UserModel& user, const QStringList& photos) const;
};

inline const NotifierProvider<ListingFormNotifier> listingFormProvider;

}  // namespace vornex
