#pragma once

namespace nv {

// Why an account page (sign-in, registration) is opened: at the first start, for the daily
// reminder, or from the profile. Pages that open one hand the reason over through this
// interface, without knowing the page's class.
enum class ACCOUNT_MODE { INITIAL = 0, EVERY_DAY = 1, BY_PROFILE = 2 };

// What the account pages leave for the initial setting page: true after a sign-in, false after a
// registration. Starts true.
namespace AccountFlow {
    bool IsFromLogin();
    void SetIsFromLogin(bool tf);
} // namespace AccountFlow

class TakesAccountMode {
public:
    // Before the page is opened, so that it comes to the front with its buttons already right.
    virtual void SetMode(ACCOUNT_MODE mode) = 0;

protected:
    TakesAccountMode() = default;
    TakesAccountMode(const TakesAccountMode&) = default;
    TakesAccountMode& operator=(const TakesAccountMode&) = default;
    ~TakesAccountMode() = default;
};

} // namespace nv
