#pragma once

// How a stored scan replaces the one before it, and how the previous generation is made, so
// that a crash at any moment leaves a whole current result with its records.
//
// A save streams the new file into a temporary file, writes its records ("<pending>.folders",
// "<pending>.place") naming it, and only then gives it the pending name "<16 hex>.next.qmscan":
// from that moment the new result is whole, and the commit moves the records, then the file,
// over the current ones. A crash before the pending name leaves the current result as it was; a
// crash after it leaves a pending result that the next start (or the next save of that path)
// commits. The writer holds a lock on the pending file until its commit is done, so another
// process never commits it under the writer's feet.
//
// The previous generation is made from the current one by a hard link (records too: they name
// the file by a stamp the link shares), so the current result stays where it is throughout; a
// folder without hard links gets a copy, its records written for the copy.

#include "TarvenikCore/Platform/AtomicFile.h"

#include <functional>
#include <string>
#include <system_error>

namespace tarvenik::scan_cache {

// "<16 hex>.next.qmscan" beside the current file "<16 hex>.qmscan".
std::string pendingFileOf(const std::string& currentFile);

// Commits what an interrupted save left in `folder`: every pending file that no live writer
// holds goes over its current file with its records. Runs on the folder's first use.
void finishInterruptedSaves(const std::string& folder);

// Writes the new current file at `currentFile`: `produce` streams its bytes, `recordFor` (when
// given) writes its records for the pending file open at the descriptor. Without `recordFor`
// the result has no records and the current file's records go before it takes the name.
// Returns the error of the first step that failed; the current result then stays as it was.
std::error_code
replaceCurrent(const std::string& currentFile, const std::function<bool(const ChunkSink&)>& produce,
               const std::function<std::error_code(const std::string& pending, int fd)>& recordFor);

// Makes `previousFile` (with its records) a copy of `currentFile` (with its records), never
// touching the current one. Nothing happens without a current file. Failures are ignored.
void copyToPrevious(const std::string& currentFile, const std::string& previousFile);

// Removes a pending file and its records (with the path's other files).
void removePending(const std::string& currentFile);

} // namespace tarvenik::scan_cache
