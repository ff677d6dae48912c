#pragma once

// The wording of this platform for the texts that name macOS: one table keyed by the English
// text the screens are written with. A text without a row is shown as it is. Qt Core only.

#include <QString>

#include <cstddef>
#include <span>
#include <string_view>

namespace tarvenik {

struct WordingRow {
    std::string_view sourceText; // the key the screens use
    std::string_view linuxText;  // what this platform shows instead
};

inline constexpr std::size_t linuxWordingRowCount = 19;

std::span<const WordingRow, linuxWordingRowCount> linuxWordingTable();

// The English text shown here for `sourceText`: its row's text, else `sourceText` itself.
std::string_view linuxWording(std::string_view sourceText);
QString linuxWording(const QString& sourceText);

// The text to show for a key: its translation in `context` when there is one, else the
// key's English text through the wording table. `sourceText` must be null-terminated UTF-8.
QString shownText(const char* context, const char* sourceText);

} // namespace tarvenik
