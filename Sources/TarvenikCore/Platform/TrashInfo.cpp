/*
 * Writes and reads the text of a Trash record. Encoding escapes the path byte by byte, so a line
 * break in a name cannot split the record. Parsing walks the lines once, keeps only keys inside
 * the right group and decodes the path after trimming, so what encode() wrote for a path comes
 * back byte for byte. A malformed path rejects the whole record, while unknown keys and groups are
 * passed over.
 */
#include "TarvenikCore/Platform/TrashInfo.h"

namespace tarvenik {
namespace {

// Gives 0 to 15, or -1 for a character that is no hex digit; percentDecoded relies on the negative
// value to reject the escape.
int hexValue(char ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    return -1;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::string percentEncoded(std::string_view raw) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(raw.size());
    for (char ch : raw) {
        // `char` may be signed: without the cast a byte such as 0xC3 could be negative and the
        // shift below would index outside `hex`. With it, 0xC3 gives 12 and 3, so "%C3".
        auto byte = static_cast<unsigned char>(ch);
        bool keep =
            (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9');
        switch (byte) {
        case '-':
        case '_':
        case '.':
        case '!':
        case '~':
        case '*':
        case '\'':
        case '(':
        case ')':
        case '/':
            keep = true;
            break;
        default:
            break;
        }
        if (keep) {
            out += ch;
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        }
    }
    return out;
}

std::optional<std::string> percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (ch == '%') {
            // Both digits must lie inside the text: in "a%2" the "%" is at 1 and 1 + 2 reaches the
            // size 3, so it is refused.
            if (i + 2 >= text.size())
                return std::nullopt;
            int high = hexValue(text[i + 1]);
            int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            ch = static_cast<char>(high * 16 + low);
            i += 2;
        }
        // Checked after decoding, so a raw NUL and "%00" are both refused.
        if (ch == '\0')
            return std::nullopt;
        out += ch;
    }
    return out;
}

std::string TrashInfo::encode() const {
    return "[Trash Info]\nPath=" + percentEncoded(path) + "\nDeletionDate=" + deletionDate + "\n";
}

std::optional<TrashInfo> TrashInfo::parse(std::string_view text) {
    TrashInfo info;
    bool inGroup = false;
    bool sawGroup = false;
    bool sawPath = false;
    bool sawDate = false;
    std::size_t pos = 0;
    // A text that ends in a line break gets one last empty line, which is skipped; without one,
    // `pos` ends up past the size and the loop stops.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = trimmed(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // Any other heading closes the group, so a "Path=" under it is ignored.
            inGroup = line == "[Trash Info]";
            sawGroup = sawGroup || inGroup;
            continue;
        }
        // The first "=" splits the line; later ones stay in the value.
        std::size_t equals = line.find('=');
        if (!inGroup || equals == std::string_view::npos)
            continue;
        std::string_view key = trimmed(line.substr(0, equals));
        std::string_view value = trimmed(line.substr(equals + 1));
        if (key == "Path") {
            if (sawPath)
                return std::nullopt;
            sawPath = true;
            // Trimming came first, so a space at the end of a name, written as "%20", is kept.
            std::optional<std::string> decoded = percentDecoded(value);
            if (!decoded || decoded->empty())
                return std::nullopt;
            info.path = std::move(*decoded);
        } else if (key == "DeletionDate") {
            if (sawDate)
                return std::nullopt;
            sawDate = true;
            info.deletionDate = std::string(value);
        }
    }
    // A missing DeletionDate is accepted and leaves the field empty.
    if (!sawGroup || !sawPath)
        return std::nullopt;
    return info;
}

} // namespace tarvenik
