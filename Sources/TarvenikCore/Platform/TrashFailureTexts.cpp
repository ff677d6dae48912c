// What each Trash failure says to the user.

#include "TarvenikCore/Platform/Trash.h"

#include <string>
#include <string_view>

namespace tarvenik {
namespace {

// Only the first "%@" is filled in. A key without that marker comes back as it is and `detail` is
// dropped, so a failure with a fixed sentence never shows one.
std::string withDetail(std::string_view key, const std::string& detail) {
    std::string text(key);
    std::size_t at = text.find("%@");
    // The 2 is the length of the marker. The result is not searched again, so a "%@" that happens
    // to be in `detail` stays as text.
    if (at != std::string::npos)
        text.replace(at, 2, detail);
    return text;
}

} // namespace

// The views point at string literals, so they stay valid for as long as the program runs. The
// marker is still in the text here; reason() is what fills it. The switch has no default label,
// which lets a compiler warn when a new enumerator gets no case.
std::string_view trashFailureKey(TrashFailure failure) {
    switch (failure) {
    case TrashFailure::none:
        return "";
    case TrashFailure::invalidPath:
        return "Its path can’t be used for the Trash.";
    case TrashFailure::itemMissing:
        return "The item no longer exists.";
    case TrashFailure::kindChanged:
        return "A different kind of item now stands in its place.";
    // fromErrno gives this for ENOTDIR and ELOOP, which is how an open that follows no links fails
    // on a replaced folder.
    case TrashFailure::parentChanged:
        return "A folder on its path has been replaced by a link or a file.";
    case TrashFailure::changedSinceScan:
        return "It has changed since the scan.";
    case TrashFailure::permissionDenied:
        return "You don’t have permission to move it.";
    case TrashFailure::readOnly:
        return "Its disk is read-only.";
    case TrashFailure::busy:
        return "It is in use by the system.";
    case TrashFailure::mountPoint:
        return "Another disk is mounted there.";
    case TrashFailure::subvolume:
        return "It is a separate part of its disk (a subvolume), so it can’t go as a whole. You can add the "
               "items inside it.";
    case TrashFailure::mountInside:
        return "Another disk is mounted inside it, so it can’t go as a whole. You can add the items inside "
               "it.";
    case TrashFailure::inTrash:
        return "It is already in the Trash.";
    case TrashFailure::noSpace:
        return "There isn’t enough space on its disk.";
    case TrashFailure::containsTrash:
        return "It contains its own Trash.";
    case TrashFailure::programData:
        return "Tarvenik keeps its records here.";
    case TrashFailure::noTrash:
        return "Its disk has no Trash that can be used.";
    case TrashFailure::crossDevice:
        return "It is on another disk than its Trash.";
    case TrashFailure::swapped:
        return "Another item took its place while it was moved; that item is now in the Trash.";
    case TrashFailure::notInTrash:
        return "It is no longer in the Trash.";
    case TrashFailure::originalFolderMissing:
        return "The folder it came from no longer exists.";
    case TrashFailure::occupied:
        return "An item with that name already exists at the original place.";
    // Reached when the rename flag is not supported and the hard link used instead is refused too:
    // moveByLink then returns EOPNOTSUPP.
    case TrashFailure::noReplaceUnsupported:
        return "Its disk can’t move it without the risk of replacing another item.";
    case TrashFailure::originalOnOtherDisk:
        return "The place it came from is now on another disk.";
    // The one key with a marker. fromErrno sets the detail to the system's own words for an error
    // it has no case for.
    case TrashFailure::unexpected:
        return "The system reported an error: %@";
    }
    // Only a value outside the listed enumerators gets here; without this return the function
    // would run off its end.
    return "";
}

// Built anew on each call from the failure and its detail, so it follows any later change to
// either.
std::string TrashResult::reason() const {
    return withDetail(trashFailureKey(failure), detail);
}
std::string PutBackResult::reason() const {
    return withDetail(trashFailureKey(failure), detail);
}

} // namespace tarvenik
