/*
 * Turns raw bytes, which may or may not be UTF-8, into text that can be compared, searched, shown
 * or printed. Decoding goes through decodeAt, which reports a bad sequence and leaves the response
 * to its caller: reject the text, put U+FFFD in its place, or stop there. Normalising goes through
 * mapped, which owns the buffer utf8proc allocates. Several functions answer ASCII input without
 * the library, since normalisation leaves ASCII as it is. The functions share no state.
 */
#include "TarvenikCore/Platform/Unicode.h"

#include <utf8proc.h>

#include <cstdlib>
#include <memory>

namespace tarvenik::unicode {
namespace {

// utf8proc_map hands back memory from malloc, so its owner has to release it with free, not
// delete.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

bool isAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

// Decodes one code point at `i`; returns its length, or -1 when the bytes there are invalid.
int decodeAt(std::string_view s, std::size_t i, char32_t& cp) {
    utf8proc_int32_t value = 0;
    auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i),
                              static_cast<utf8proc_ssize_t>(s.size() - i), &value);
    // Zero means no bytes were left and a negative number is a utf8proc error; both become -1. cp
    // is not set then, so callers test the result before reading it.
    if (n <= 0)
        return -1;
    cp = static_cast<char32_t>(value);
    return static_cast<int>(n);
}

// The length is passed explicitly, so a NUL byte does not end the text. When the library reports
// an error, the text comes back unmapped, so callers that need a mapped result pass valid UTF-8.
std::string mapped(std::string_view text, int options) {
    utf8proc_uint8_t* out = nullptr;
    auto n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                          static_cast<utf8proc_ssize_t>(text.size()), &out, static_cast<utf8proc_option_t>(options));
    std::unique_ptr<utf8proc_uint8_t, FreeDeleter> holder(out);
    if (n < 0)
        return std::string(text);
    return std::string(reinterpret_cast<const char*>(out), static_cast<std::size_t>(n));
}

} // namespace

void appendUtf8(std::string& out, char32_t cp) {
    // Four bytes hold the longest UTF-8 form. For a value above U+10FFFF the library returns 0 and
    // nothing is appended.
    utf8proc_uint8_t buf[4];
    auto n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(cp), buf);
    out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
}

bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t cp;
        int n = decodeAt(bytes, i, cp);
        if (n < 0)
            return false;
        i += static_cast<std::size_t>(n);
    }
    return true;
}

std::u32string codePoints(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        char32_t cp;
        int n = decodeAt(text, i, cp);
        if (n < 0) {
            out.push_back(0xFFFD);
            ++i;
        } else {
            out.push_back(cp);
            i += static_cast<std::size_t>(n);
        }
    }
    return out;
}

std::string encode(std::u32string_view cps) {
    std::string out;
    out.reserve(cps.size());
    for (char32_t cp : cps)
        appendUtf8(out, cp);
    return out;
}

std::string toValidUtf8(std::string_view bytes) {
    if (isValidUtf8(bytes))
        return std::string(bytes);
    return encode(codePoints(bytes));
}

std::string displayText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char32_t cp : codePoints(bytes)) {
        // The symbols stand in the same order as the control characters, so a newline (0x0A)
        // becomes U+240A. DEL lies outside that run and needs its own case.
        if (cp < 0x20)
            appendUtf8(out, 0x2400 + cp);
        else if (cp == 0x7F)
            appendUtf8(out, 0x2421);
        else
            appendUtf8(out, cp);
    }
    return out;
}

std::string composed(std::string_view text) {
    if (isAscii(text) || !isValidUtf8(text))
        return std::string(text);
    return mapped(text, UTF8PROC_STABLE | UTF8PROC_COMPOSE);
}

std::string lowercased(std::string_view text) {
    if (isAscii(text) || !isValidUtf8(text)) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    // Composing first lets the loop see one code point per accented letter: "E" + U+0301 becomes
    // U+00C9, which then lowers to U+00E9.
    std::string nfc = composed(text);
    std::string out;
    out.reserve(nfc.size());
    for (char32_t cp : codePoints(nfc)) {
        if (cp == 0x0130) { // İ: full lower-casing gives i + combining dot above
            out.push_back('i');
            appendUtf8(out, 0x0307);
            continue;
        }
        appendUtf8(out, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(cp))));
    }
    return out;
}

bool canonicallyEqual(std::string_view a, std::string_view b) {
    if (a == b)
        return true;
    // Two different ASCII strings can't be equivalent. If just one is ASCII they still can: U+212A
    // (Kelvin sign) composes to a plain "K".
    if (isAscii(a) && isAscii(b))
        return false;
    if (!isValidUtf8(a) || !isValidUtf8(b))
        return false;
    return composed(a) == composed(b);
}

std::string searchKey(std::string_view text) {
    if (isAscii(text)) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    std::string valid = toValidUtf8(text);
    // Decomposing splits a letter from its marks so that the marks can be stripped: "É" gives "e".
    // Folding may lengthen the text, as "ß" gives "ss", so offsets in the key don't match offsets
    // in the text.
    return mapped(valid, UTF8PROC_STABLE | UTF8PROC_DECOMPOSE | UTF8PROC_CASEFOLD | UTF8PROC_STRIPMARK);
}

namespace {
bool isSpaceSeparator(char32_t cp) {
    if (cp == '\t')
        return true;
    return utf8proc_category(static_cast<utf8proc_int32_t>(cp)) == UTF8PROC_CATEGORY_ZS;
}
} // namespace

std::string_view trimmedSpaces(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        char32_t cp;
        int n = decodeAt(text, begin, cp);
        if (n < 0 || !isSpaceSeparator(cp))
            break;
        begin += static_cast<std::size_t>(n);
    }
    std::size_t end = text.size();
    while (end > begin) {
        // step back to the start of the previous code point
        std::size_t start = end - 1;
        // Continuation bytes have the form 10xxxxxx. For a trailing U+00A0 (C2 A0) this steps from
        // A0 back to C2, and never past begin.
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        char32_t cp;
        int n = decodeAt(text, start, cp);
        // The decoded code point must end exactly at end; otherwise stray continuation bytes
        // follow it and trimming stops there.
        if (n < 0 || start + static_cast<std::size_t>(n) != end || !isSpaceSeparator(cp))
            break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

std::vector<std::string_view> graphemes(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    std::size_t clusterStart = 0;
    // The state carries context across calls that two neighbours can't show, such as whether a
    // regional indicator is the first or second half of a flag. It has to live for the whole text.
    utf8proc_int32_t state = 0;
    char32_t previous = 0;
    bool first = true;
    while (i < text.size()) {
        char32_t cp;
        int n = decodeAt(text, i, cp);
        // An invalid byte counts as U+FFFD for the break test only; the slices still hold the
        // original bytes and together cover the whole text.
        if (n < 0) {
            cp = 0xFFFD;
            n = 1;
        }
        if (!first && utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(previous),
                                                       static_cast<utf8proc_int32_t>(cp), &state)) {
            out.push_back(text.substr(clusterStart, i - clusterStart));
            clusterStart = i;
        }
        first = false;
        previous = cp;
        i += static_cast<std::size_t>(n);
    }
    if (clusterStart < text.size())
        out.push_back(text.substr(clusterStart));
    return out;
}

std::string escapedBytes(std::string_view bytes) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '\\') {
            // Doubling the backslash keeps a real newline, written "\n", distinct from a backslash
            // followed by the letter n, written "\\n".
            out += "\\\\";
            ++i;
        } else if (c == '\n') {
            out += "\\n";
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else {
            // The lead byte gives the expected length, and the slice is then checked in full. C3
            // A9 is copied as it is, while C3 before an ASCII letter becomes "\xc3" and reading
            // resumes at the letter.
            std::size_t len = (c >= 0xF0) ? 4 : (c >= 0xE0) ? 3 : (c >= 0xC0) ? 2 : 1;
            if (len > 1 && i + len <= bytes.size() && isValidUtf8(bytes.substr(i, len))) {
                out.append(bytes.substr(i, len));
                i += len;
            } else {
                out += "\\x";
                out += hex[c >> 4];
                out += hex[c & 15];
                ++i;
            }
        }
    }
    return out;
}

} // namespace tarvenik::unicode
