#include "platform/dos/directory_table_cache.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/dos/errno_mapping.h"
#include "platform/posix/clock_nanoseconds.h"

namespace {

// A coarse stamp is the time of the last tick, at most 10 ms old (HZ=100); twice that leaves a
// margin.
constexpr std::int64_t kStampTickNanoseconds = 20'000'000;

}  // namespace

StampClocks SystemStampClocks() {
    return {[] { return ClockNanoseconds(CLOCK_REALTIME); },
            [] { return ClockNanoseconds(CLOCK_REALTIME_COARSE); }};
}

DirectoryTableCache::Times DirectoryTableCache::TimesOf(const HostStat& info) {
    return {info.inode,           info.size,
            info.modifiedSeconds, info.modifiedNanoseconds,
            info.changedSeconds,  info.changedNanoseconds};
}

namespace {

std::int64_t LatestStamp(std::int64_t modifiedSeconds, std::int64_t modifiedNanoseconds,
                         std::int64_t changedSeconds, std::int64_t changedNanoseconds) {
    return std::max(modifiedSeconds * 1'000'000'000 + modifiedNanoseconds,
                    changedSeconds * 1'000'000'000 + changedNanoseconds);
}

}  // namespace

// Pre: the times were just read by a stat.
bool DirectoryTableCache::Settled(Cached& cached, const Times& times) const {
    const std::int64_t latest = LatestStamp(times.modifiedSeconds, times.modifiedNanoseconds,
                                            times.changedSeconds, times.changedNanoseconds);
    // A stamp ahead of the coarse clock is a fine one. Such a file system (Linux 6.13 and later)
    // stamps finely the first change after its times were looked at, as they just were, so no
    // change can go unseen.
    if (latest > clocks_.coarse()) cached.fineStamps = true;
    return cached.fineStamps || clocks_.precise() - latest >= kStampTickNanoseconds;
}

// The nodes of both maps stay where they are until erased, which Forget tells the memo.
DirectoryTableCache::Found DirectoryTableCache::FindDirectory(const std::string& directory) {
    if (!recent_[0].directory.empty() && recent_[0].directory == directory) return recent_[0].found;
    std::swap(recent_[0], recent_[1]);
    if (recent_[0].directory.empty() || recent_[0].directory != directory) {
        const auto held = held_.find(directory);
        const auto cached = tables_.find(directory);
        recent_[0] = {directory,
                      {held == held_.end() ? nullptr : &held->second,
                       cached == tables_.end() ? nullptr : &cached->second}};
    }
    return recent_[0].found;
}

void DirectoryTableCache::ForgetRecent() {
    for (Recent& recent : recent_) recent.directory.clear();
}

void DirectoryTableCache::Forget(const std::string& directory) {
    tables_.erase(directory);
    ForgetRecent();
}

void DirectoryTableCache::Hold(const std::string& directory, int fd, const HostStat& info,
                               bool byHandle) {
    held_[directory] = Held{fd, info.device, info.inode, 0, byHandle, false};
    ForgetRecent();
}

DosStatus DirectoryTableCache::CheckHeldPaths() {
    for (auto& [directory, held] : held_)
        if (const DosResult<HostStat> info = LookByPath(directory, held); !info)
            return info.Error();
    return {};
}

void DirectoryTableCache::Release(const std::string& directory) {
    held_.erase(directory);
    Forget(directory);
}

int DirectoryTableCache::HeldHandle(const std::string& directory) {
    const Held* held = FindDirectory(directory).held;
    return held ? held->fd : -1;
}

DosResult<HostStat> DirectoryTableCache::LookByPath(const std::string& directory, Held& held) {
    const HostResult<HostStat> info = fs_.Stat(directory);
    if (info.Ok() && info.value.device == held.device && info.value.inode == held.inode) {
        held.looked = look_;
        held.pathDue = false;
        return info.value;
    }
    if (!info.Ok() && info.error != ENOENT && info.error != ENOTDIR && info.error != ELOOP)
        return ErrorFromErrno(info.error, ErrnoSubject::Directory);
    return ErrorCode::DeviceIoError;
}

// A held directory is looked at by its path, which must lead to the directory held: one stat
// shows both that and its times. Once looked at in this DOS call, or when held by its handle
// alone, it is looked at (and read again, fresh) through the handle.
DosResult<HostStat> DirectoryTableCache::Look(const std::string& directory, Held* held) {
    if (held == nullptr) {
        const HostResult<HostStat> info = fs_.Stat(directory);
        if (info.Ok()) return info.value;
        return ErrorFromErrno(info.error, ErrnoSubject::Directory);
    }
    if (!HandleSuffices(held)) return LookByPath(directory, *held);
    const HostResult<HostStat> info = fs_.Fstat(held->fd);
    if (!info.Ok()) return ErrorFromErrno(info.error, ErrnoSubject::Directory);
    held->looked = look_;
    return info.value;
}

DosResult<DirectoryTableCache::Kept> DirectoryTableCache::TableFor(const std::string& directory,
                                                                   bool fresh) {
    const Found found = FindDirectory(directory);
    Held* held = found.held;
    if (held && !fresh && held->looked == look_ && found.cached && found.cached->table)
        return Kept{found.cached->table.get(), found.cached->settled, true};
    const DosResult<HostStat> info = Look(directory, held);
    if (!info) {
        Forget(directory);
        return info.Error();
    }
    const Times now = TimesOf(info.Value());
    if (!found.cached) ForgetRecent();  // a new node, found again next time
    Cached& cached = found.cached ? *found.cached : tables_[directory];
    if (cached.table && !fresh && cached.times == now)
        return Kept{cached.table.get(), cached.settled, held != nullptr};

    // The stat before the read: a change made while reading moves the times past these.
    auto listing = held ? fs_.ReadDirectory(HostPlace(held->fd, directory, "."))
                        : fs_.ReadDirectory(directory);
    if (!listing.Ok()) {
        Forget(directory);
        return ErrorFromErrno(listing.error, ErrnoSubject::Directory);
    }
    if (cached.table && cached.table.use_count() == 1) {
        cached.table->Update(std::move(listing.value));
    } else {
        cached.table = std::make_shared<DosDirectory>(std::move(listing.value));
    }
    cached.times = now;
    cached.settled = Settled(cached, now);
    cached.owed = false;  // read after the program's changes
    return Kept{cached.table.get(), cached.settled, held != nullptr};
}

std::shared_ptr<const DosDirectory> DirectoryTableCache::Shared(const std::string& directory) {
    const Cached* cached = KeptTable(directory);
    return cached ? cached->table : nullptr;
}

DosDirectory& DirectoryTableCache::Writable(Cached& cached) {
    if (cached.table.use_count() > 1) cached.table = std::make_shared<DosDirectory>(*cached.table);
    return *cached.table;
}

DirectoryTableCache::Cached* DirectoryTableCache::KeptTable(const std::string& directory) {
    Cached* cached = FindDirectory(directory).cached;
    return cached && cached->table ? cached : nullptr;
}

// Pre: the change is done. The times are taken now, which makes the next change by anyone stamp
// them anew: a file system of fine stamps stamps finely only a change after its times were
// looked at, and a coarse stamp may be no later than the clock read when the change was noted.
// A held directory looked at by its path in this DOS call already has its times taken
// from the handle.
void DirectoryTableCache::TakeTimes(const std::string& directory, Cached& cached,
                                    const Held* held) {
    cached.owed = false;
    const HostResult<HostStat> info =
        HandleSuffices(held) ? fs_.Fstat(held->fd) : fs_.Stat(directory);
    if (!info.Ok() || info.value.inode != cached.times.inode) {
        Forget(directory);
        return;
    }
    const Times now = TimesOf(info.value);
    const bool settled = Settled(cached, now);
    cached.settled = cached.settled && settled;
    cached.times = now;
}

// Within a call, a held directory looked at in it has its times taken once, at the call's end,
// for every change the program made in it meanwhile: the program's own steps follow one another
// with no wait, and the call trusts the directory as looked at anyway. A change by another
// process between two of the program's is taken in with them, as it was with a look after each
// (the last one's look took in all before it); one after the program's last is seen as before.
// Until then a change made now counts as made in the current tick: settled only where stamps
// are known to be fine.
void DirectoryTableCache::NoteChange(const std::string& directory, Cached& cached) {
    const Held* held = FindDirectory(directory).held;
    if (!inCall_ || !held || held->looked != look_) {
        TakeTimes(directory, cached, held);
        return;
    }
    cached.settled = cached.settled && cached.fineStamps;
    if (cached.owed) return;
    cached.owed = true;
    owed_.push_back(directory);
}

void DirectoryTableCache::OwnChangesTaken() {
    for (const std::string& directory : owed_) {
        const Found found = FindDirectory(directory);
        if (found.cached && found.cached->owed) TakeTimes(directory, *found.cached, found.held);
    }
    owed_.clear();
}

void DirectoryTableCache::LookAgain() {
    ++look_;
    for (auto& [directory, held] : held_) held.pathDue = true;
    for (const std::string& directory : owed_) {
        const Found found = FindDirectory(directory);
        if (!found.cached || !found.cached->owed) continue;
        found.cached->owed = false;
        found.cached->times = Times{};  // no directory has these: the next look reads it
    }
    owed_.clear();
}

void DirectoryTableCache::EndCall() {
    OwnChangesTaken();
    inCall_ = false;
}

void DirectoryTableCache::NoteCreated(const std::string& directory, const std::string& name) {
    if (Cached* cached = KeptTable(directory)) {
        Writable(*cached).Insert(name, false);
        NoteChange(directory, *cached);
    }
}

void DirectoryTableCache::NoteRemoved(const std::string& directory, const std::string& name) {
    if (Cached* cached = KeptTable(directory)) {
        Writable(*cached).Remove(name);
        NoteChange(directory, *cached);
    }
}
