// The DOS services never throw: an operation gives its value, or the run-time error that kept it
// from producing one, and run control decides what the error means for the run.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

#include "platform/error_code.h"

// What the host said when the call behind an error failed: its errno and the host path it was
// given, for the one line that tells why a run ended. Empty when the error is the DOS services'
// own (a name that is no DOS name, a file number not open).
struct HostFailure {
    int error = 0;
    std::string hostPath;
};

// An error with the host's words behind it.
struct DosError {
    ErrorCode code = ErrorCode::None;
    HostFailure host;
};

template <typename T>
class DosResult {
public:
    DosResult(T value) : value_(std::move(value)) {}
    DosResult(ErrorCode error) : error_(error) { assert(error != ErrorCode::None); }
    DosResult(DosError error) : error_(error.code), host_(std::move(error.host)) {
        assert(error_ != ErrorCode::None);
    }

    bool Ok() const { return error_ == ErrorCode::None; }
    explicit operator bool() const { return Ok(); }
    ErrorCode Error() const { return error_; }
    const HostFailure& Host() const { return host_; }
    // The error with its host words, to hand on. Pre: !Ok().
    DosError Failure() const { return {error_, host_}; }

    // Pre: Ok().
    const T& Value() const& { return *value_; }
    T& Value() & { return *value_; }
    T&& Value() && { return std::move(*value_); }

private:
    std::optional<T> value_;
    ErrorCode error_ = ErrorCode::None;
    HostFailure host_;
};

// The outcome of an operation that has no value to give.
class DosStatus {
public:
    DosStatus() = default;
    DosStatus(ErrorCode error) : error_(error) {}
    DosStatus(DosError error) : error_(error.code), host_(std::move(error.host)) {}

    bool Ok() const { return error_ == ErrorCode::None; }
    explicit operator bool() const { return Ok(); }
    ErrorCode Error() const { return error_; }
    const HostFailure& Host() const { return host_; }
    DosError Failure() const { return {error_, host_}; }

private:
    ErrorCode error_ = ErrorCode::None;
    HostFailure host_;
};
