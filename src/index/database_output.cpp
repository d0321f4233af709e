#include "index/database_output.h"

#include <future>
#include <memory>
#include <utility>

#include "index/file_checksums.h"

DatabaseOutput::DatabaseOutput(CatalogStore& store, std::int64_t run, std::string folder,
                               HostFileSystem& fs)
    : store_(store), run_(run), folder_(std::move(folder)), fs_(fs), worker_([this] { Work(); }) {}

DatabaseOutput::~DatabaseOutput() {
    {
        const std::lock_guard lock(mutex_);
        abandoned_ = true;
    }
    wake_.notify_one();
    if (worker_.joinable()) worker_.join();
}

namespace {

// Entries are handed to the thread in batches: a wake for each entry would cost the run two
// context switches an entry. The thread hands back the batch before, whose records the next
// entries are copied into: their strings' room is reused, where fresh copies would cost the run
// a dozen allocations an entry, each freed by the other thread.
constexpr std::size_t Batch = 256;

}  // namespace

void DatabaseOutput::Entry(const EntryRecord& record) {
    bool full = false;
    {
        const std::lock_guard lock(mutex_);
        if (waitingCount_ < waiting_.size()) waiting_[waitingCount_].record = record;
        else waiting_.push_back({record, std::nullopt, {}});
        full = ++waitingCount_ == Batch;
    }
    if (full) wake_.notify_one();
}

FolderChanges DatabaseOutput::Finish() {
    {
        const std::lock_guard lock(mutex_);
        ended_ = true;
    }
    wake_.notify_one();
    {
        std::unique_lock lock(mutex_);
        doneWake_.wait(lock, [this] { return done_; });
    }
    if (failure_) std::rethrow_exception(failure_);
    return changes_;
}

void DatabaseOutput::Checksum(CataloguedEntry& entry, const FolderWriter& writer) {
    entry.crc32.reset();
    entry.sha256.clear();
    if (entry.record.hostPath.empty()) entry.record.hostPath = folder_ + "/" + entry.record.hostName;
    const CataloguedEntry* known = writer.Stored(entry.record.hostName);
    if (!known) {
        // Nothing to compare with: the file is read whole, its facts taken as it is opened.
        HostResult<HostStat> facts{};
        const auto sums = ReadFileChecksums(fs_, entry.record.hostPath, &facts);
        if (facts.Ok()) {
            entry.record.size = facts.value.size;
            entry.record.modified = facts.value.modifiedSeconds;
        }
        if (sums) {
            entry.crc32 = sums->crc32;
            entry.sha256 = sums->sha256;
        }
        return;
    }
    if (const HostResult<HostStat> facts = fs_.Stat(entry.record.hostPath); facts.Ok()) {
        entry.record.size = facts.value.size;
        entry.record.modified = facts.value.modifiedSeconds;
    }
    // The quick check of a file that did not change: same size, same time.
    if (known->record.size == entry.record.size &&
        known->record.modified == entry.record.modified && !known->sha256.empty()) {
        entry.crc32 = known->crc32;
        entry.sha256 = known->sha256;
    } else if (const auto sums = ReadFileChecksums(fs_, entry.record.hostPath)) {
        entry.crc32 = sums->crc32;
        entry.sha256 = sums->sha256;
    }
}

// The writing thread: the folder's transaction begins with its first entry (waiting there for
// another process's folder, while the run goes on) and commits once the run has ended whole.
// Each batch's files are read and checksummed on a thread of their own while the batch before
// is written: the reads and the rows cost about the same, one after the other they would make
// the run wait for the database. Finish waits for the commit, not for the writer's memory to
// be let go.
void DatabaseOutput::Work() {
    std::unique_ptr<FolderWriter> writer;
    const auto done = [this] {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        doneWake_.notify_one();
    };
    try {
        std::vector<CataloguedEntry> taken;
        std::vector<CataloguedEntry> next;
        // Of `next`, while `taken` is written; gone first, waiting for the thread that reads
        // `next`, however this ends.
        std::future<void> checksummed;
        std::size_t count = 0;
        for (;;) {
            std::size_t nextCount = 0;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] {
                    return waitingCount_ >= Batch || ended_ || abandoned_;
                });
                if (abandoned_) return;
                if (waitingCount_ > 0) {
                    next.swap(waiting_);  // waiting_ now holds written records, for reuse
                    nextCount = std::exchange(waitingCount_, 0);
                }
            }
            if (!writer) writer = std::make_unique<FolderWriter>(store_, run_, folder_);
            // The writer's stored rows are only read from here on; Write adds to a set of its
            // own, so Stored may be called beside it.
            if (nextCount > 0)
                checksummed = std::async(std::launch::async, [&, nextCount] {
                    for (std::size_t i = 0; i < nextCount; ++i) Checksum(next[i], *writer);
                });
            for (std::size_t i = 0; i < count; ++i) writer->Write(taken[i]);
            if (nextCount == 0) break;  // ended, every entry written
            checksummed.get();
            taken.swap(next);
            count = nextCount;
        }
        changes_ = writer->Commit();
    } catch (...) {
        failure_ = std::current_exception();
        writer.reset();  // rolled back before the run may use the database again
    }
    done();
}
