#include "features/market/providers/market_photos.h"

#include "platform/firebase/firebase_exception.h"

namespace vornex {

QString photoFailureText(const std::exception& e) {
    if (const auto* storage = dynamic_cast<const firebase::FirebaseException*>(&e))
        return QStringLiteral("[firebase_storage/%1] %2").arg(storage->code(), storage->message());
    return QString::fromUtf8(e.what());
}

}  // namespace vornex
