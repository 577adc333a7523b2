#pragma once

#include <memory>

namespace nv {

// Ties queued band-command callbacks to the life of the screen that queued them. A screen keeps
// one as a member and passes Token() with its commands; once the screen is destroyed the token
// has expired and the controller drops the callback instead of calling into freed memory.
// A copy (a cloned screen) gets its own life.
class CallbackGuard {
public:
    using Token = std::weak_ptr<const void>;

    CallbackGuard();
    CallbackGuard(const CallbackGuard&);
    CallbackGuard& operator=(const CallbackGuard&);
    ~CallbackGuard();

    Token GetToken() const { return mAlive; }
    // Expires every token given so far (the screen stops caring about what it queued).
    void Revoke();

private:
    std::shared_ptr<const int> mAlive;
};

} // namespace nv
