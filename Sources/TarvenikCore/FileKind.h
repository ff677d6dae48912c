#pragma once

// The search's file kinds and their fixed tables: file-name extensions per kind, package-
// folder extensions and developer folder names. Display titles belong to the application.

#include "TarvenikCore/FileNode.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarvenik {

class FileKind {
public:
    enum Value : std::uint8_t { video, images, audio, documents, archives, apps, developer };

    constexpr FileKind(Value v) : value_(v) {}
    constexpr operator Value() const { return value_; }
    constexpr Value value() const { return value_; }

    static const std::array<FileKind, 7> allCases;

    // The stored text: the case name ("video", ..., "developer").
    std::string_view rawValue() const;
    // Exactly the seven stored texts; none for any other text.
    static std::optional<FileKind> fromRawValue(std::string_view text);

    // A non-folder by its lower-cased extension; a folder by its package extension, else by
    // its exact developer folder name; none otherwise.
    static std::optional<FileKind> of(const FileNode& node);

    // The tables. Extensions are looked up lower-cased; developer folder names are exact.
    static std::span<const std::string_view> extensions(FileKind kind);
    static std::optional<FileKind> kindOfExtension(std::string_view extension);
    static std::optional<FileKind> kindOfPackageExtension(std::string_view extension);
    static bool isDeveloperFolderName(std::string_view name);

    // The text after the name's last dot; empty when there is no dot, the dot is the last
    // byte, or the only dot starts the name (".mp4" is a hidden file, not an extension).
    static std::string_view pathExtension(std::string_view name);

private:
    Value value_;
};

} // namespace tarvenik

template <> struct std::hash<tarvenik::FileKind> {
    std::size_t operator()(tarvenik::FileKind k) const noexcept {
        return static_cast<std::size_t>(k.value());
    }
};
