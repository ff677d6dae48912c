#pragma once

// The small file beside a stored scan that records where the scan was made (ScanPlace in
// ScanCache.h). It names the stored file it belongs to by device, inode, size and modification
// time, so a record left by an earlier file, or by a rename that half happened, vouches for
// nothing. The device is compared only within the boot the record was made in.
//
//     tarvenik-scan-place 2
//     file <device> <inode> <size> <seconds> <nanoseconds>
//     folder <device> <inode>
//     boot <id>
//     volume <file system's identity, or ->        (version 1 has no volume line)
//     born <seconds> <nanoseconds>                 (0 0: not kept)
//
// Beside it, "<storedFile>.folders": three lines naming the stored file (its stamp without the
// device) and the counts, then the folders' identities (FileNode::folderId) and then the other
// nodes' lengths (FileNode::lengthStamp), 32-bit little-endian, each in the tree's pre-order:
//
//     tarvenik-scan-folders 2
//     file <inode> <size> <seconds> <nanoseconds>
//     count <folders> <others>
//
// Version 1 (folders alone, identities by inode everywhere) is an earlier build's and vouches
// for nothing now.

#include "TarvenikCore/ScanCache.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tarvenik::scan_cache {

// The store's own files (ScanCache.cpp), which the records sit beside.
// The store's folder, tidied of an interrupted save's temporary files on its first use.
std::string usedFolder();
// The names of a path's current and previous stored scans within the folder.
std::string currentName(std::string_view path);
std::string previousName(std::string_view path);

// "<storedFile>.place".
std::string placeFileOf(const std::string& storedFile);
// Records `place` for the stored file at `storedFile` (written atomically beside it). With
// `fileDescriptor` the record names the file open there (one not yet renamed to its name).
std::error_code writePlace(const std::string& storedFile, const ScanPlace& place, int fileDescriptor = -1);
// The record beside `storedFile`, checked against that file as it is now.
RecordedPlace readPlace(const std::string& storedFile);

// What a scan knew of its tree's entries, in pre-order: each folder's identity and each other
// node's length.
struct TreeIdentities {
    std::vector<std::uint32_t> folders;
    std::vector<std::uint32_t> lengths;
    // Whether every one is known: only then is the record written.
    bool whole() const;
};

// "<storedFile>.folders", its writing for the file open at `fileDescriptor`, and its reading
// (none when absent, damaged, of an earlier version or left by another file).
std::string foldersFileOf(const std::string& storedFile);
std::error_code writeFolderIds(const std::string& storedFile, const TreeIdentities& ids, int fileDescriptor);
std::optional<TreeIdentities> readFolderIds(const std::string& storedFile);

} // namespace tarvenik::scan_cache
