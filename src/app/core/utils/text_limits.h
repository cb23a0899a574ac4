#pragma once

namespace vornex {

// The longest deal-chat message the service takes, in characters (what reads
// as one character counts once, as the service counts). The composer refuses
// a longer one before sending, with a message saying so.
inline constexpr int maxDealMessageLength = 4000;

// How much of a message, post or comment a list shows before "Read more":
// about a screenful, so that painting one costs the same however long it is.
inline constexpr int shownTextCharacters = 2000;
inline constexpr int shownTextLines = 25;

// The most the kit shapes for one paint of any text, whatever a caller asks:
// a screenful on a large screen.
inline constexpr int shapedTextCharacters = 8000;
inline constexpr int shapedTextLines = 200;

// Marks (accents, joiners, variation selectors) one character keeps; the
// rest are dropped, so a character stays about as tall as its line.
inline constexpr int maxMarksPerCharacter = 8;

}  // namespace vornex
