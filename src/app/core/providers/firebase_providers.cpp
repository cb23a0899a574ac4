#include "core/providers/firebase_providers.h"

#include "platform/firebase/firebase_storage.h"
#include "platform/firebase/firestore.h"

namespace vornex {

const Provider<firestore::FirebaseFirestore*> firestoreProvider([](Ref&) {
    return &firestore::FirebaseFirestore::instance();
});

const Provider<firebase::FirebaseStorage*> firebaseStorageProvider([](Ref&) {
    return &firebase::FirebaseStorage::instance();
});

}  // namespace vornex
