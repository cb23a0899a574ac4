#pragma once

#include <functional>
#include <vector>

#include "platform/firebase/firestore.h"

namespace vornex::firestore {
class LocalFirestore;
}

namespace vornex::sample {

// How the sample service writes into the document store: with its own
// rights, as the real service does, in the order given.
using ServerCommit = std::function<void(std::vector<firestore::Write>)>;

// Into the local stand-in, applied at once.
ServerCommit commitInto(firestore::LocalFirestore& store);

}  // namespace vornex::sample
