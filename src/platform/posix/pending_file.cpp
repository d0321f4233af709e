#include "platform/posix/pending_file.h"

#include <cerrno>
#include <random>

namespace {

// Tries before giving up on finding a free hidden name; a clash is already rare.
constexpr int NameTries = 64;

HostPlace HiddenName(const HostPlace& directory) {
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof Letters - 2);
    std::string name = ".tavorin-";
    for (int i = 0; i < 10; ++i) name += Letters[pick(generator)];
    return directory.Inside(name);
}

bool NoUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

}  // namespace

int CheckReplaceable(HostFileSystem& fs, const HostPlace& path) {
    const HostResult<HostStat> existing = fs.Lstat(path);
    if (!existing.Ok()) return existing.error == ENOENT ? 0 : existing.error;
    if (existing.value.isSymlink) return ELOOP;
    if (existing.value.isDirectory) return EISDIR;
    return existing.value.isRegular ? 0 : ENXIO;
}

PendingFile::PendingFile(HostFileSystem& fs, HostPlace directory)
    : fs_(fs), directory_(std::move(directory)) {
    const HostResult<int> unnamed = fs_.OpenUnnamed(directory_);
    if (unnamed.Ok()) {
        fd_ = HostFd(fs_, unnamed.value);
    } else {
        error_ = NoUnnamedFiles(unnamed.error) ? CreateHidden() : unnamed.error;
    }
}

PendingFile::~PendingFile() { Discard(); }

// The file and its registration are made while the ending signals wait, so that no signal finds
// the one without the other.
int PendingFile::CreateHidden() {
    EndingSignalsHeld held;
    for (int attempt = 0; attempt < NameTries; ++attempt) {
        const HostPlace path = HiddenName(directory_);
        const HostResult<int> created = fs_.Open(path, HostOpenMode::CreateExclusive);
        if (created.error == EEXIST) continue;
        if (!created.Ok()) return created.error;
        fd_ = HostFd(fs_, created.value);
        hiddenPath_ = path;
        removal_.emplace(path);
        if (!removal_->Armed()) {
            Discard();
            return ENOMEM;
        }
        return 0;
    }
    return EEXIST;
}

int PendingFile::Commit(const HostPlace& path) {
    if (!fd_.Valid()) return error_ != 0 ? error_ : EBADF;
    int error = 0;
    if (hiddenPath_.path.empty()) {
        error = NameUnnamed(path);
    } else {
        error = CheckReplaceable(fs_, path);
        if (error == 0) error = NameHidden(path);
    }
    Discard();
    return error;
}

// A free name is linked to the file directly, which needs no look first: a name taken fails the
// link. A file of that name, once it is known to be one that may be replaced, is replaced by a
// rename, which needs a second name for a moment: a hidden one, registered like a hidden
// temporary file.
int PendingFile::NameUnnamed(const HostPlace& path) {
    if (const int error = fs_.LinkUnnamed(fd_.Get(), path); error != EEXIST) {
        if (error != 0) return error;
        const int closed = fd_.Close();
        if (closed != 0) fs_.Unlink(path);
        return closed;
    }
    if (const int error = CheckReplaceable(fs_, path)) return error;
    {
        EndingSignalsHeld held;
        int error = EEXIST;
        for (int attempt = 0; attempt < NameTries && error == EEXIST; ++attempt) {
            hiddenPath_ = HiddenName(directory_);
            error = fs_.LinkUnnamed(fd_.Get(), hiddenPath_);
        }
        if (error != 0) {
            hiddenPath_ = {};
            return error;
        }
        removal_.emplace(hiddenPath_);
        if (!removal_->Armed()) return ENOMEM;  // Commit discards the hidden name
    }
    return NameHidden(path);
}

int PendingFile::NameHidden(const HostPlace& path) {
    int error = fd_.Close();
    if (error == 0) error = fs_.Rename(hiddenPath_, path);
    if (error == 0) hiddenPath_ = {};
    return error;
}

void PendingFile::Discard() {
    fd_.Close();
    if (!hiddenPath_.path.empty()) fs_.Unlink(hiddenPath_);
    hiddenPath_ = {};
    removal_.reset();
}
