/*
 * Answers volume questions by passing the paths and probes held here to the functions in volumes,
 * keeping no result between calls.
 */
#include "Tarvenik/Platform/VolumeSource.h"

#include "TarvenikCore/Platform/MountTable.h"

namespace tarvenik {

SystemVolumeSource::SystemVolumeSource(std::string mountInfoFile, std::string systemRoot)
    : mountInfoFile_(std::move(mountInfoFile)), systemRoot_(std::move(systemRoot)),
      probes_(volumes::systemProbes()) {}

std::optional<std::vector<VolumeValues>> SystemVolumeSource::mountedVolumes() {
    std::optional<MountTable> table = MountTable::read(mountInfoFile_);
    // A failed read gives nullopt and not an empty list, so a caller can tell the two apart.
    if (!table)
        return std::nullopt;
    return volumes::listVolumes(table->entries(), probes_);
}

std::optional<VolumeCapacity> SystemVolumeSource::capacity(const std::string& path) {
    return volumes::readCapacity(path);
}

std::optional<std::string> SystemVolumeSource::operatingSystemName() {
    return volumes::readOperatingSystemName(systemRoot_);
}

} // namespace tarvenik
