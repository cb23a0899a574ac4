#pragma once

#include <QString>
#include <exception>

#include "core/providers/firebase_providers.h"
#include "platform/firebase/firebase_storage.h"
#include "platform/state/provider.h"

namespace vornex {

// A failure of the photo bucket as the market's forms show it: a storage
// failure with its code ("[firebase_storage/unknown] disk full"), any other
// its own text.
QString photoFailureText(const std::exception& e);

// Where the listing form's photos are stored: the app's bucket; tests put
// another one.
inline const Provider<firebase::FirebaseStorage*> listingPhotoStorageProvider([](Ref& ref) {
    return ref.read(firebaseStorageProvider);
});

}  // namespace vornex
