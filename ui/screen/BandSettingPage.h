#pragma once

#include <functional>

namespace nv {

// What the settings menu needs of the band settings page, which lives in another page library:
// the page holds the band before it can open, and follows the band's information. The menu finds
// the page by name and reaches it through this interface only.
class BandSettingPage {
public:
    // The menu's refresh of its band line, called after the band's data was erased.
    std::function<void()> OnDeviceInfoChanged;

    // Before the menu opens the page: hold the band. The menu opens it once IsSetupOpenEnd holds.
    virtual void SetupOpen() = 0;
    virtual bool IsSetupOpenEnd() const = 0;
    // The menu gave up waiting: the band is let go again, as if the page had been left.
    virtual void CancelSetupOpen() = 0;
    // After a connection's reads: the page, where open, shows what the band holds.
    virtual void RefreshFromBand() = 0;

protected:
    BandSettingPage() = default;
    BandSettingPage(const BandSettingPage&) = default;
    BandSettingPage& operator=(const BandSettingPage&) = default;
    ~BandSettingPage() = default;
};

} // namespace nv
