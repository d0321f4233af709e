// A scratch drive C (and D) in temporary host directories, with the DOS services bound to it
// and the process started at C's root. Everything is removed and restored afterwards.
#pragma once

#include <filesystem>
#include <string>

#include "platform/posix/posix_file_system.h"
#include "runtime/dos_services.h"
#include "support/host_files.h"

class ScratchDrives {
public:
    // The process's working directory when the services start: C's root, or startBelow in it.
    // The services reach the host through files when given (it must outlive the drives), else
    // through the real file system.
    explicit ScratchDrives(const std::string& startBelow = "", HostFileSystem* files = nullptr)
        : root_(scratch_.Path()), previousWorkingDirectory_(std::filesystem::current_path()) {
        std::filesystem::create_directories(root_ / "c" / startBelow);
        std::filesystem::create_directories(root_ / "d");
        std::filesystem::current_path(root_ / "c" / startBelow);
        dos_ = std::make_unique<DosMachine>(
            files ? *files : fs_, [this](const std::string& name) -> std::optional<std::string> {
                if (name == "TAVORIN_DRIVE_C") return (root_ / "c").string();
                if (name == "TAVORIN_DRIVE_D") return (root_ / "d").string();
                return std::nullopt;
            });
        binding_ = std::make_unique<DosBinding>(*dos_);
    }
    ~ScratchDrives() {
        binding_.reset();
        dos_.reset();
        std::filesystem::current_path(previousWorkingDirectory_);
    }
    ScratchDrives(const ScratchDrives&) = delete;
    ScratchDrives& operator=(const ScratchDrives&) = delete;

    // A host path on drive C (or on another drive's folder, "d/...").
    std::filesystem::path Host(const std::string& relative, char drive = 'C') const {
        return root_ / std::string(1, static_cast<char>(std::tolower(drive))) / relative;
    }
    void MakeDirectory(const std::string& relative, char drive = 'C') const {
        std::filesystem::create_directories(Host(relative, drive));
    }
    void ChangeTo(const std::string& dosPath) { dos_->ChangeDirectory(dosPath); }
    // The current directory of drive C, as the DOS services report it.
    std::string CurrentDirectory() { return dos_->CurrentDirectory(3).Value(); }
    DosMachine& Dos() { return *dos_; }
    // The host folder that holds every drive's folder.
    const std::filesystem::path& Root() const { return root_; }

private:
    ScratchDir scratch_;
    std::filesystem::path root_;
    std::filesystem::path previousWorkingDirectory_;
    PosixFileSystem fs_;
    std::unique_ptr<DosMachine> dos_;
    std::unique_ptr<DosBinding> binding_;
};
