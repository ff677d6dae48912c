#pragma once

// Unicode helpers over raw UTF-8 bytes (utf8proc). Names in the tree are raw bytes; these
// turn them into comparable or displayable text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvenik::unicode {

bool isValidUtf8(std::string_view bytes);

// Invalid sequences become U+FFFD (one per maximal invalid subpart).
std::string toValidUtf8(std::string_view bytes);

// Text safe to show in a plain-text widget: invalid UTF-8 becomes U+FFFD, control
// characters below 0x20 their visible symbols U+2400–U+241F, DEL U+2421.
std::string displayText(std::string_view bytes);

// Canonical composition (NFC). Invalid UTF-8 is returned unchanged.
std::string composed(std::string_view text);

// Canonical composition, then full lower-casing per code point (U+0130 gives "i" + U+0307).
// Not case folding: "ß" stays "ß". Invalid UTF-8 is lower-cased in its ASCII bytes only.
std::string lowercased(std::string_view text);

// Equal bytes, or both valid UTF-8 and canonically equivalent.
bool canonicallyEqual(std::string_view a, std::string_view b);

// Case- and diacritic-insensitive key for containment search: decomposed, case-folded,
// combining marks removed. ASCII input takes a fast path (lower-cased bytes).
std::string searchKey(std::string_view text);

// Removes leading and trailing tabs and Unicode space separators (category Zs); line
// breaks stay.
std::string_view trimmedSpaces(std::string_view text);

// Splits into extended grapheme clusters (each a byte range of `text`).
std::vector<std::string_view> graphemes(std::string_view text);

// Raw bytes for tool output: "\\\\" for a backslash, "\\n" for a newline, "\\xHH" for other
// control bytes, DEL and bytes outside valid UTF-8; valid UTF-8 as it is.
std::string escapedBytes(std::string_view bytes);

// Decodes valid UTF-8 into code points; invalid bytes become U+FFFD.
std::u32string codePoints(std::string_view text);
std::string encode(std::u32string_view codePoints);
void appendUtf8(std::string& out, char32_t cp);

} // namespace tarvenik::unicode
