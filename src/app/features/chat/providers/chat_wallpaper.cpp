#include "features/chat/providers/chat_wallpaper.h"

#include <stdexcept>

namespace vornex::chat_wallpaper {

QString keyOf(const QString& chatId) {
    return QStringLiteral("wallpaper_") + chatId;
}

QString textOf(QRgb argb) {
    return QString::number(argb, 16);
}

void store(const PreferencesFactory& preferences, const QString& chatId, QRgb argb) {
    std::unique_ptr<QSettings> settings = preferences ? preferences() : nullptr;
    if (!settings) throw std::runtime_error("The preferences store cannot be opened");
    settings->setValue(keyOf(chatId), textOf(argb));
    savePreferences(*settings);
}

std::optional<QColor> read(const PreferencesFactory& preferences, const QString& chatId) {
    try {
        std::unique_ptr<QSettings> settings = preferences ? preferences() : nullptr;
        if (!settings) return std::nullopt;
        const QString text = settings->value(keyOf(chatId)).toString();
        if (text.isEmpty() || text.size() > 8) return std::nullopt;
        bool ok = false;
        const uint argb = text.toUInt(&ok, 16);
        if (!ok) return std::nullopt;
        return QColor::fromRgba(argb);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace vornex::chat_wallpaper
