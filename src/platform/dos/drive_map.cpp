#include "platform/dos/drive_map.h"

#include <cerrno>
#include <cstdlib>

#include "platform/ascii_case.h"
#include "platform/posix/error_text.h"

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

namespace {

std::string VariableName(char letter) { return std::string("TAVORIN_DRIVE_") + letter; }

// The drive's canonical host directory, or why its setting gives none. Unset (or empty) is no
// drive and no reason, except for C, which is "/" then.
struct Mapping {
    std::optional<std::string> root;
    std::string refusal;
};

std::string Reason(int error) { return error == ENOENT ? "no such directory" : ErrorText(error); }

Mapping MappingOf(char letter, const std::optional<std::string>& setting, HostFileSystem& fs) {
    std::optional<std::string> value = setting;
    if (value && value->empty()) value.reset();
    if (!value && letter == 'C') value = "/";
    if (!value) return {};
    if (value->front() != '/') return {std::nullopt, "not an absolute path"};
    const HostResult<std::string> canonical = fs.RealPath(*value);
    if (!canonical.Ok()) return {std::nullopt, Reason(canonical.error)};
    const HostResult<HostStat> info = fs.Stat(canonical.value);
    if (!info.Ok()) return {std::nullopt, Reason(info.error)};
    if (!info.value.isDirectory) return {std::nullopt, "not a directory"};
    return {canonical.value, {}};
}

}  // namespace

DriveMap DriveMap::FromEnvironment(const EnvironmentLookup& environment, HostFileSystem& fs) {
    DriveMap map;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const auto index = static_cast<std::size_t>(letter - 'A');
        const std::optional<std::string> setting = environment(VariableName(letter));
        Mapping mapping = MappingOf(letter, setting, fs);
        map.roots_[index] = std::move(mapping.root);
        if (!mapping.refusal.empty()) map.refusals_[index] = Refusal{setting, mapping.refusal};
    }
    return map;
}

std::vector<std::string> DriveMap::Warnings() const {
    std::vector<std::string> warnings;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::optional<Refusal>& refusal = refusals_[static_cast<std::size_t>(letter - 'A')];
        if (!refusal) continue;
        // Only drive C is refused without a setting of its own: its default is what failed.
        const std::string setting =
            refusal->value && !refusal->value->empty()
                ? VariableName(letter) + "=" + *refusal->value
                : VariableName(letter) + (refusal->value ? " is empty" : " is unset") +
                      ", so drive " + letter + ": is /";
        warnings.push_back(setting + ": " + refusal->reason + "; drive " + letter +
                           ": is not mapped");
    }
    return warnings;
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
