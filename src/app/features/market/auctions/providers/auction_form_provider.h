#pragma once

#include <qcoro/qcorotask.h>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "core/providers/firebase_providers.h"
#include "data/models/auction_listing.h"
#include "platform/firebase/firebase_storage.h"
#include "platform/state/notifier.h"
#include "platform/state/provider.h"

namespace vornex {

// The messages of the last validated step by field key ("name", "images", …),
// in the order the step checks them.
using AuctionFormMessages = QList<std::pair<QString, QString>>;

// The message under `key`, if the last validated step had one.
std::optional<QString> auctionFormMessage(const AuctionFormMessages& messages, const QString& key);

struct AuctionFormState {
    int currentStep = 0;  // 0 Item, 1 Terms, 2 Review
    QString name;
    QString description;
    QString category = QStringLiteral("Other");
    QString condition = QStringLiteral("Used");
    QString location;
    QString shipping = QStringLiteral("Buyer Pays");
    QStringList images;             // local files picked, not yet uploaded
    QStringList existingImageUrls;  // addresses of photos already stored
    double startingPrice = 0;
    std::optional<double> buyNowPrice;
    double minIncrement = 50;
    int durationHours = 168;
    bool type = true;  // true: the lister sells
    bool autoRelist = true;
    qint64 maxRelists = 1;
    std::optional<QDateTime> scheduledStart;
    bool directContact = false;
    std::optional<QString> whatsappNumber;
    qint64 bidCount = 0;
    bool isSubmitting = false;
    QStringList uploadedImageUrls;
    std::optional<QString> error;
    AuctionFormMessages validationErrors;

    // A field left out keeps its value, except `error`, which every copy
    // replaces (left out: cleared). The clear flags win over a value given
    // beside them. `type`, `shipping` and `bidCount` only change by loading.
    struct Changes {
        std::optional<int> currentStep;
        std::optional<QString> name;
        std::optional<QString> description;
        std::optional<QString> category;
        std::optional<QString> condition;
        std::optional<QString> location;
        std::optional<QStringList> images;
        std::optional<QStringList> existingImageUrls;
        std::optional<double> startingPrice;
        std::optional<double> buyNowPrice;
        bool clearBuyNowPrice = false;
        std::optional<double> minIncrement;
        std::optional<int> durationHours;
        std::optional<bool> autoRelist;
        std::optional<qint64> maxRelists;
        std::optional<QDateTime> scheduledStart;
        bool clearScheduledStart = false;
        std::optional<bool> directContact;
        std::optional<QString> whatsappNumber;
        std::optional<bool> isSubmitting;
        std::optional<QStringList> uploadedImageUrls;
        std::optional<QString> error;
        std::optional<AuctionFormMessages> validationErrors;
    };
    AuctionFormState copyWith(Changes changes) const;

    // The failed checks of `step`, in order; none for a step other than 0..2.
    AuctionFormMessages checkStep(int step) const;
    // The message of "startingPrice" or "buyNowPrice" when its figure is past
    // the most the service takes, which the field shows as soon as it is
    // typed; none for any other key or figure.
    std::optional<QString> boundMessage(const QString& key) const;
    // The same checks as validateStep, changing nothing.
    bool isStepValid(int step) const { return checkStep(step).isEmpty(); }

    bool operator==(const AuctionFormState&) const = default;
};

// The three-step auction form, shared by the new and the edit page: it checks
// the steps, loads an auction for editing, uploads new photos and sends the
// auction. It lives for the process; sign-out resets it.
class AuctionFormNotifier : public Notifier<AuctionFormState> {
public:
    void reset();
    void setStep(int step);
    // Any call, also one that changes nothing, empties the messages.
    void updateField(AuctionFormState::Changes changes);
    void setImages(QStringList existingUrls, QStringList files);
    void loadFromExisting(const AuctionPublicView& auction);
    // Stores the step's messages; true when there are none.
    bool validateStep(int step);
    // Creates the auction, or with an id updates it; true on success. A call
    // while one runs answers false and sends nothing.
    QCoro::Task<bool> submit(std::optional<QString> existingAuctionId = std::nullopt);

protected:
    AuctionFormState build() override { return {}; }

private:
    // The new photos' addresses, in order; none after a failure, which is
    // already in the state then.
    QCoro::Task<std::optional<QStringList>> uploadImages(QStringList files);
    Json requestBody(const QString& listerId, const QStringList& photos) const;
};

inline const NotifierProvider<AuctionFormNotifier> auctionFormProvider;

// Where the form's photos are stored: the app's bucket; tests put another one.
inline const Provider<firebase::FirebaseStorage*> auctionPhotoStorageProvider([](Ref& ref) {
    return ref.read(firebaseStorageProvider);
});

}  // namespace vornex
