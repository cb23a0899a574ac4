#pragma once

#include "platform/state/provider.h"

namespace vornex {

namespace firebase {
class FirebaseStorage;
}
namespace firestore {
class FirebaseFirestore;
}

// The app's document store; composeApp puts the one it chose behind it.
extern const Provider<firestore::FirebaseFirestore*> firestoreProvider;

// The app's file bucket; composeApp puts the registered one behind it when
// there is one.
extern const Provider<firebase::FirebaseStorage*> firebaseStorageProvider;

}  // namespace vornex
