#include "Tarvenik/Platform/VolumeSource.h"

#include "TarvenikCore/Platform/MountTable.h"

namespace tarvenik {

SystemVolumeSource::SystemVolumeSource(std::string mountInfoFile)
    : mountInfoFile_(std::move(mountInfoFile)), probes_(volumes::systemProbes()) {}

std::optional<std::vector<VolumeValues>> SystemVolumeSource::mountedVolumes() {
    std::optional<MountTable> table = MountTable::read(mountInfoFile_);
    if (!table)
        return std::nullopt;
    return volumes::listVolumes(table->entries(), probes_);
}

std::optional<VolumeCapacity> SystemVolumeSource::capacity(const std::string& path) {
    return volumes::readCapacity(path);
}

} // namespace tarvenik
