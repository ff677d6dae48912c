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
// device) and the count, then that many folder identities, 32-bit little-endian, in the
// tree's pre-order.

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

// "<storedFile>.folders", its writing for the file open at `fileDescriptor`, and its reading
// (none when absent, damaged or left by another file).
std::string foldersFileOf(const std::string& storedFile);
std::error_code writeFolderIds(const std::string& storedFile, const std::vector<std::uint32_t>& ids,
                               int fileDescriptor);
std::optional<std::vector<std::uint32_t>> readFolderIds(const std::string& storedFile);

} // namespace tarvenik::scan_cache
