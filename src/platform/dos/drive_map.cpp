#include "platform/dos/drive_map.h"

#include "platform/ascii_case.h"

#include <cstdlib>

EnvironmentLookup ProcessEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    };
}

bool IsInsideRoot(const std::string& root, const std::string& path) {
    if (root == "/") return !path.empty() && path.front() == '/';
    return path.compare(0, root.size(), root) == 0 &&
           (path.size() == root.size() || path[root.size()] == '/');
}

DriveMap DriveMap::FromEnvironment(const EnvironmentLookup& environment, HostFileSystem& fs) {
    DriveMap map;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        std::optional<std::string> value = environment(std::string("TAVORIN_DRIVE_") + letter);
        if (value && value->empty()) value.reset();
        if (!value && letter == 'C') value = "/";
        if (!value || value->front() != '/') continue;
        const HostResult<std::string> canonical = fs.RealPath(*value);
        if (!canonical.Ok()) continue;
        const HostResult<HostStat> info = fs.Stat(canonical.value);
        if (!info.Ok() || !info.value.isDirectory) continue;
        map.roots_[static_cast<std::size_t>(letter - 'A')] = canonical.value;
    }
    return map;
}

const std::string* DriveMap::Root(char letter) const {
    letter = UpperAscii(letter);
    if (letter < 'A' || letter > 'Z') return nullptr;
    const auto& root = roots_[static_cast<std::size_t>(letter - 'A')];
    return root ? &*root : nullptr;
}

char DriveMap::DriveHolding(const std::string& hostPath) const {
    char best = 0;
    std::size_t bestLength = 0;
    for (std::size_t i = 0; i < roots_.size(); ++i) {
        const auto& root = roots_[i];
        if (!root || !IsInsideRoot(*root, hostPath)) continue;
        if (best == 0 || root->size() > bestLength) {
            best = static_cast<char>('A' + i);
            bestLength = root->size();
        }
    }
    return best;
}
