#pragma once

#include <QColor>
#include <QString>
#include <optional>

#include "core/utils/preferences.h"

namespace vornex {

// A chat's background colour, chosen on the wallpaper page and kept in the
// preferences store under "wallpaper_" + the chat id as its ARGB number in
// lower-case hexadecimal ("ffe3f2fd").
namespace chat_wallpaper {

QString keyOf(const QString& chatId);
QString textOf(QRgb argb);

// Stores the colour, overwriting an earlier choice; throws when the store
// cannot be opened or written.
void store(const PreferencesFactory& preferences, const QString& chatId, QRgb argb);

// The stored colour of the chat; none when nothing (or nothing readable) is
// stored or the store cannot be opened.
std::optional<QColor> read(const PreferencesFactory& preferences, const QString& chatId);

}  // namespace chat_wallpaper

}  // namespace vornex
