#pragma once

// The small file beside a stored scan that records where the scan was made (ScanPlace in
// ScanCache.h). It names the stored file it belongs to by device, inode, size and time of
// change, so a record left by an earlier file, or by a rename that half happened, vouches for
// nothing. The device is compared only within the boot the record was made in.
//
//     tarvenik-scan-place 1
//     file <device> <inode> <size> <seconds> <nanoseconds>
//     folder <device> <inode>
//     boot <id>

#include "TarvenikCore/ScanCache.h"

#include <string>
#include <string_view>
#include <system_error>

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

} // namespace tarvenik::scan_cache
