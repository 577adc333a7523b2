#pragma once

#include <functional>

namespace nv {

// The event members of the elements (OnClick, OnValueChanged, ...): a std::function that a copy of
// the element does not inherit. A clone made from a template starts without handlers, because the
// handlers a controller installs capture that controller's own objects.
template <class Signature>
class UiCallback : public std::function<Signature> {
public:
    using std::function<Signature>::function;
    using std::function<Signature>::operator=;
    UiCallback() = default;
    UiCallback(const UiCallback&) noexcept
        : std::function<Signature>()
    {
    }
    UiCallback(UiCallback&&) noexcept = default;
    UiCallback& operator=(const UiCallback&) = delete;
    UiCallback& operator=(UiCallback&&) noexcept = default;
};

} // namespace nv
