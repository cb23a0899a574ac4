#include "data/repositories/pactora_repository.h"

namespace vornex {

void PactoraRepository::teardownForSignOut() {
    // The repository holds no live listener yet: its deal and message streams
    // come with the stream concern, and their teardown with them.
}

}  // namespace vornex
