// The DOS services never throw: an operation gives its value, or the run-time error that kept it
// from producing one, and run control decides what the error means for the run.
#pragma once

#include <cassert>
#include <optional>
#include <utility>

#include "platform/error_code.h"

template <typename T>
class DosResult {
public:
    DosResult(T value) : value_(std::move(value)) {}
    DosResult(ErrorCode error) : error_(error) { assert(error != ErrorCode::None); }

    bool Ok() const { return error_ == ErrorCode::None; }
    explicit operator bool() const { return Ok(); }
    ErrorCode Error() const { return error_; }

    // Pre: Ok().
    const T& Value() const& { return *value_; }
    T& Value() & { return *value_; }
    T&& Value() && { return std::move(*value_); }

private:
    std::optional<T> value_;
    ErrorCode error_ = ErrorCode::None;
};

// The outcome of an operation that has no value to give.
class DosStatus {
public:
    DosStatus() = default;
    DosStatus(ErrorCode error) : error_(error) {}

    bool Ok() const { return error_ == ErrorCode::None; }
    explicit operator bool() const { return Ok(); }
    ErrorCode Error() const { return error_; }

private:
    ErrorCode error_ = ErrorCode::None;
};
