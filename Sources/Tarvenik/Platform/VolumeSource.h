#pragma once

// The mounted volumes with their resource values, and the capacity of any one volume.

#include "TarvenikCore/Platform/VolumeList.h"

#include <optional>
#include <string>
#include <vector>

namespace tarvenik {

// Interface of the volume source. Main thread; every call reads the system afresh.
class VolumeSource {
public:
    virtual ~VolumeSource() = default;
    // The volumes a user sees, in mount-table order (hidden ones skipped); none when the
    // system gives no list.
    virtual std::optional<std::vector<VolumeValues>> mountedVolumes() = 0;
    // Capacity of the volume holding `path`; none when it cannot be read.
    virtual std::optional<VolumeCapacity> capacity(const std::string& path) = 0;
    // The operating system's name (os-release NAME), which names an unlabelled root file
    // system; none when the system does not say.
    virtual std::optional<std::string> operatingSystemName() = 0;
};

// /proc/self/mountinfo, statvfs and sysfs (volumes::listVolumes with volumes::systemProbes), and
// os-release. `systemRoot` prefixes /etc and /usr/lib (tests).
class SystemVolumeSource final : public VolumeSource {
public:
    explicit SystemVolumeSource(std::string mountInfoFile = "/proc/self/mountinfo",
                                std::string systemRoot = {});
    std::optional<std::vector<VolumeValues>> mountedVolumes() override;
    std::optional<VolumeCapacity> capacity(const std::string& path) override;
    std::optional<std::string> operatingSystemName() override;

private:
    std::string mountInfoFile_;
    std::string systemRoot_;
    VolumeProbes probes_;
};

} // namespace tarvenik
