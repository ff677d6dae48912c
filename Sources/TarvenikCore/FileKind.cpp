/*
 * Sorts files and folders into seven kinds by name alone, without opening anything. Constant lists
 * of extensions are gathered on first use into two hash maps, one for non-folders and one for
 * folders, and lookups in either go through the same case-folding helper. For a node, its
 * extension is cut from the name, the map is picked by whether it is a folder, and a folder
 * without a match is tried against a list of exact names. An empty optional means no kind.
 */
#include "TarvenikCore/FileKind.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <cstring>
#include <unordered_map>

namespace tarvenik {
namespace {

using namespace std::string_view_literals;

// Entries in this and the following extension lists must be lower-case and without a dot: lookUp
// folds only the text it is asked about, so an entry "MOV" would never match.
constexpr std::array videoExtensions{"mov"sv,  "mp4"sv, "m4v"sv,  "mkv"sv, "avi"sv,  "wmv"sv, "flv"sv,
                                     "webm"sv, "mts"sv, "m2ts"sv, "3gp"sv, "braw"sv, "r3d"sv, "mxf"sv};
constexpr std::array imageExtensions{"jpg"sv,  "jpeg"sv,   "png"sv,  "heic"sv, "heif"sv, "gif"sv, "tif"sv,
                                     "tiff"sv, "bmp"sv,    "webp"sv, "raw"sv,  "arw"sv,  "cr2"sv, "cr3"sv,
                                     "nef"sv,  "dng"sv,    "orf"sv,  "rw2"sv,  "raf"sv,  "psd"sv, "psb"sv,
                                     "ai"sv,   "sketch"sv, "fig"sv,  "svg"sv,  "exr"sv};
constexpr std::array audioExtensions{"mp3"sv,  "m4a"sv,  "m4b"sv, "aac"sv,  "wav"sv, "aiff"sv, "aif"sv,
                                     "flac"sv, "alac"sv, "ogg"sv, "opus"sv, "caf"sv, "mid"sv,  "midi"sv};
constexpr std::array documentExtensions{"pdf"sv,  "doc"sv, "docx"sv, "pages"sv, "key"sv, "numbers"sv, "xls"sv,
                                        "xlsx"sv, "ppt"sv, "pptx"sv, "txt"sv,   "rtf"sv, "md"sv,      "csv"sv,
                                        "epub"sv, "odt"sv, "ods"sv,  "odp"sv,   "hwp"sv, "hwpx"sv};
constexpr std::array archiveExtensions{
    "zip"sv,  "dmg"sv,   "pkg"sv, "mpkg"sv, "tar"sv,  "gz"sv,  "tgz"sv,         "bz2"sv,
    "xz"sv,   "7z"sv,    "rar"sv, "iso"sv,  "img"sv,  "xip"sv, "sparseimage"sv, "sparsebundle"sv,
    "vmdk"sv, "qcow2"sv, "vdi"sv, "vhd"sv,  "vhdx"sv, "ipsw"sv};
constexpr std::array developerExtensions{
    "swift"sv, "m"sv,    "mm"sv, "h"sv,    "c"sv,           "cpp"sv,  "js"sv,   "ts"sv, "tsx"sv, "jsx"sv,
    "py"sv,    "rb"sv,   "go"sv, "rs"sv,   "java"sv,        "kt"sv,   "jar"sv,  "o"sv,  "a"sv,   "dylib"sv,
    "so"sv,    "wasm"sv, "pt"sv, "onnx"sv, "safetensors"sv, "ckpt"sv, "gguf"sv, "npy"sv};

struct PackageEntry {
    std::string_view extension;
    FileKind kind;
};
// Folders are matched against this table only, which is why some extensions stand here and in a
// list above: "pages" can be a single file or a folder, and is a document either way. A folder
// named "clips.mp4" gets no kind, since "mp4" is missing here.
constexpr std::array<PackageEntry, 12> packageFolders{{
    {"app", FileKind::apps},
    {"photoslibrary", FileKind::images},
    {"fcpbundle", FileKind::video},
    {"imovielibrary", FileKind::video},
    {"logicx", FileKind::audio},
    {"band", FileKind::audio},
    {"musiclibrary", FileKind::audio},
    {"sparsebundle", FileKind::archives},
    {"pages", FileKind::documents},
    {"key", FileKind::documents},
    {"numbers", FileKind::documents},
    {"xcarchive", FileKind::developer},
}};

constexpr std::array developerFolderNames{"node_modules"sv, "DerivedData"sv, ".venv"sv, "venv"sv,
                                          "Pods"sv,         ".build"sv,      ".git"sv};

// Indexed by the enum's number, so the order must follow FileKind::Value: audio is 2 and
// rawValues[2] is "audio".
constexpr std::array<std::string_view, 7> rawValues{"video",    "images", "audio",    "documents",
                                                    "archives", "apps",   "developer"};

// The keys are views of string literals, which last as long as the program, so the maps need no
// copies of the text.
struct Tables {
    std::unordered_map<std::string_view, FileKind> byExtension;
    std::unordered_map<std::string_view, FileKind> byPackageExtension;

    Tables() {
        // emplace keeps an entry that is already there: an extension put in two lists would take
        // the kind added first.
        auto add = [&](auto const& list, FileKind kind) {
            for (std::string_view e : list)
                byExtension.emplace(e, kind);
        };
        add(videoExtensions, FileKind::video);
        add(imageExtensions, FileKind::images);
        add(audioExtensions, FileKind::audio);
        add(documentExtensions, FileKind::documents);
        add(archiveExtensions, FileKind::archives);
        add(developerExtensions, FileKind::developer);
        for (const auto& p : packageFolders)
            byPackageExtension.emplace(p.extension, p.kind);
    }
};

// Built once, on first use; the static's initialisation is thread-safe, and the tables are
// read-only afterwards.
const Tables& tables() {
    static const Tables instance;
    return instance;
}

// Longer than any extension in the tables: such an extension has no kind.
constexpr std::size_t longestExtension = 16;

// Looks the extension up lower-cased; ASCII without allocating.
std::optional<FileKind> lookUp(const std::unordered_map<std::string_view, FileKind>& table,
                               std::string_view extension) {
    if (extension.empty())
        return std::nullopt;
    char buffer[longestExtension];
    bool ascii = true;
    // The bound protects the buffer; a longer extension skips to the allocating path below.
    if (extension.size() <= longestExtension) {
        for (std::size_t i = 0; i < extension.size(); ++i) {
            // Plain char may be signed, and a byte such as 0xC3 would then be negative and pass
            // for ASCII in the comparison below.
            unsigned char c = static_cast<unsigned char>(extension[i]);
            ascii = ascii && c < 0x80;
            buffer[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        if (ascii) {
            // The buffer has no terminating NUL, so the view needs its explicit length.
            auto it = table.find(std::string_view(buffer, extension.size()));
            return it == table.end() ? std::nullopt : std::optional<FileKind>(it->second);
        }
    }
    // Rare: non-ASCII letters may lower-case into ASCII ones (the Kelvin sign into "k").
    std::string lowered = unicode::lowercased(extension);
    auto it = table.find(lowered);
    return it == table.end() ? std::nullopt : std::optional<FileKind>(it->second);
}

} // namespace

const std::array<FileKind, 7> FileKind::allCases{video, images, audio, documents, archives, apps, developer};

// The text is a view into the constant table and stays valid for the whole run.
std::string_view FileKind::rawValue() const {
    return rawValues[value_];
}

std::optional<FileKind> FileKind::fromRawValue(std::string_view text) {
    // The comparison is exact, case included: "Video" gives none.
    for (FileKind k : allCases)
        if (k.rawValue() == text)
            return k;
    return std::nullopt;
}

std::string_view FileKind::pathExtension(std::string_view name) {
    // Only the last dot counts: in "archive.tar.gz" it is at 11, and the result is "gz". The
    // result is a view into the caller's name and must not outlive it.
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size())
        return {};
    return name.substr(dot + 1);
}

std::optional<FileKind> FileKind::of(const FileNode& node) {
    std::string_view name = node.name();
    std::string_view extension = pathExtension(name);
    // Everything that is not a folder, links included, is judged by its extension alone, so a file
    // named "venv" gets no kind.
    if (node.kind() != FileNode::Kind::directory)
        return lookUp(tables().byExtension, extension);
    if (auto kind = lookUp(tables().byPackageExtension, extension))
        return kind;
    // Names such as ".git" get here because their only dot comes first, which leaves the extension
    // empty and the lookup above without a match.
    if (isDeveloperFolderName(name))
        return FileKind(developer);
    return std::nullopt;
}

std::span<const std::string_view> FileKind::extensions(FileKind kind) {
    switch (kind.value()) {
    case video:
        return videoExtensions;
    case images:
        return imageExtensions;
    case audio:
        return audioExtensions;
    case documents:
        return documentExtensions;
    case archives:
        return archiveExtensions;
    // This kind has no file extensions; it is reached only through the package folder "app".
    case apps:
        return {};
    case developer:
        return developerExtensions;
    }
    return {};
}

// Expects the extension without its dot, as pathExtension returns it: "MP4" is found, ".mp4" is
// not.
std::optional<FileKind> FileKind::kindOfExtension(std::string_view extension) {
    return lookUp(tables().byExtension, extension);
}

std::optional<FileKind> FileKind::kindOfPackageExtension(std::string_view extension) {
    return lookUp(tables().byPackageExtension, extension);
}

bool FileKind::isDeveloperFolderName(std::string_view name) {
    for (std::string_view n : developerFolderNames)
        if (n == name)
            return true;
    return false;
}

} // namespace tarvenik
