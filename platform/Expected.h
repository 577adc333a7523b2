#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace nv {

// Why an operation failed, in words for the log: failures in domain code are values, never
// exceptions thrown to be caught a few lines up.
struct Failure {
    std::string message;
};

// A value, or the Failure that stands in its place (std::expected is not there for C++20).
template <class T> class Expected {
public:
    Expected(T value)
        : mState(std::move(value))
    {
    }
    Expected(Failure failure)
        : mState(std::move(failure))
    {
    }

    bool HasValue() const { return mState.index() == 0; }
    explicit operator bool() const { return HasValue(); }

    // Asking a failure for its value, or a value for its failure, is a programmer's error.
    const T& Value() const&
    {
        assert(HasValue());
        return std::get<0>(mState);
    }
    T&& Value() &&
    {
        assert(HasValue());
        return std::get<0>(std::move(mState));
    }
    const T& operator*() const& { return Value(); }
    const T* operator->() const { return &Value(); }
    const Failure& Error() const
    {
        assert(!HasValue());
        return std::get<1>(mState);
    }
    T ValueOr(T fallback) const { return HasValue() ? std::get<0>(mState) : std::move(fallback); }

private:
    std::variant<T, Failure> mState;
};

} // namespace nv
