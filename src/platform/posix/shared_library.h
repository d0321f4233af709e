// A library of the system opened when one of its functions is first called, rather than by the
// loader at every start of the program: a command that never needs it never pays for loading it
// (and for the libraries it brings along).
#pragma once

#include <mutex>
#include <string>

class SharedLibrary {
public:
    // soname: the file the loader looks for ("libzip.so.4"); package: the Debian package that
    // holds it, named to whoever finds it missing.
    SharedLibrary(const char* soname, const char* package) : soname_(soname), package_(package) {}
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Opens the library (once; later calls give the first answer). Empty when it is open, else
    // a line saying what is missing and which package to install.
    std::string Open();

    // The address of the named function. When the library or the function cannot be had, the
    // program ends with the line Open gives on standard error: the programs that need the
    // library call Open first, before any work, so that this is never reached half-way.
    void* Function(const char* name);

private:
    const char* soname_;
    const char* package_;
    std::once_flag opened_;
    void* handle_ = nullptr;
    std::string error_;
};

// The function of `library` named as the declaration `Function` of the library's header, as a
// pointer of its type.
template <typename Function>
Function* LibraryFunction(SharedLibrary& library, const char* name) {
    return reinterpret_cast<Function*>(library.Function(name));
}

// The body of a function that passes its call on to the function of the same name in `library`
// (an expression giving a SharedLibrary&), looked up once, on its first call: a function-local
// static per function.
#define TAVORIN_PASS_ON_TO(library, name, ...)                                   \
    static auto* const real = LibraryFunction<decltype(::name)>(library, #name); \
    return real(__VA_ARGS__)
