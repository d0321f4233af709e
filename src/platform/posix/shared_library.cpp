#include "platform/posix/shared_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

std::string Missing(const char* soname, const char* package, const char* why) {
    return std::string(soname) + " cannot be loaded (" + (why ? why : "unknown error") +
           "): install the package " + package;
}

[[noreturn]] void EndProgram(const std::string& line) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line.c_str());
    std::fflush(stderr);
    _exit(EXIT_FAILURE);
}

}  // namespace

std::string SharedLibrary::Open() {
    std::call_once(opened_, [this] {
        handle_ = ::dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
        if (!handle_) error_ = Missing(soname_, package_, ::dlerror());
    });
    return error_;
}

void* SharedLibrary::Function(const char* name) {
    if (const std::string error = Open(); !error.empty()) EndProgram(error);
    void* address = ::dlsym(handle_, name);
    if (!address)
        EndProgram(std::string(soname_) + " has no function " + name +
                   ": install the package " + package_ + " of the version the program was built for");
    return address;
}
