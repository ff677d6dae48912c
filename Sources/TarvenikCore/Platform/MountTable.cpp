#include "TarvenikCore/Platform/MountTable.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace tarvenik {

namespace {

// Splits at runs of spaces (mountinfo separates fields by one space; escapes keep spaces
// inside fields out of the way).
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && line[pos] == ' ')
            ++pos;
        if (pos >= line.size())
            break;
        std::size_t end = line.find(' ', pos);
        if (end == std::string_view::npos)
            end = line.size();
        out.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    return out;
}

template <typename Number> bool parseNumber(std::string_view text, Number& out) {
    if (text.empty())
        return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool isOctal(char c) {
    return c >= '0' && c <= '7';
}

} // namespace

std::string MountTable::decodeField(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        char c = field[i];
        if (c == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) && isOctal(field[i + 2]) &&
            isOctal(field[i + 3])) {
            int value = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
            if (value <= 0xFF) {
                out.push_back(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        out.push_back(c);
    }
    return out;
}

std::optional<MountEntry> MountTable::parseLine(std::string_view line) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    std::vector<std::string_view> fields = splitFields(line);
    // id, parent, major:minor, root, mount point, options, [optional…], "-", type, source, super options
    if (fields.size() < 10)
        return std::nullopt;
    MountEntry entry;
    if (!parseNumber(fields[0], entry.mountId) || !parseNumber(fields[1], entry.parentId))
        return std::nullopt;
    std::string_view device = fields[2];
    std::size_t colon = device.find(':');
    if (colon == std::string_view::npos || !parseNumber(device.substr(0, colon), entry.major) ||
        !parseNumber(device.substr(colon + 1), entry.minor))
        return std::nullopt;
    entry.root = decodeField(fields[3]);
    entry.mountPoint = decodeField(fields[4]);
    entry.mountOptions = decodeField(fields[5]);
    std::size_t i = 6;
    while (i < fields.size() && fields[i] != "-")
        entry.optionalFields.push_back(decodeField(fields[i++]));
    // The separator, then exactly three fields.
    if (i >= fields.size() || fields.size() - i - 1 != 3)
        return std::nullopt;
    entry.fsType = decodeField(fields[i + 1]);
    entry.source = decodeField(fields[i + 2]);
    entry.superOptions = decodeField(fields[i + 3]);
    return entry;
}

MountTable MountTable::parse(std::string_view text) {
    std::vector<MountEntry> entries;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        if (auto entry = parseLine(text.substr(pos, end - pos)))
            entries.push_back(std::move(*entry));
        pos = end + 1;
    }
    return MountTable(std::move(entries));
}

std::optional<MountTable> MountTable::read(const std::string& file) {
    // procfs reports a size of 0: read until the end instead of trusting fstat.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    std::string text;
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return parse(text);
}

std::vector<std::string> MountTable::mountPoints() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const MountEntry& entry : entries_)
        out.push_back(entry.mountPoint);
    return out;
}

} // namespace tarvenik
