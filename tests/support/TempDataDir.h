#pragma once

#include <filesystem>

namespace nv::test {

// A fresh folder under the system temp folder, removed with everything in it at the end.
// With USE_AS_DATA_DIR it is also the application's data folder for its lifetime.
class TempDataDir {
public:
    enum class MODE { FOLDER_ONLY, USE_AS_DATA_DIR };

    explicit TempDataDir(MODE mode = MODE::FOLDER_ONLY);
    ~TempDataDir();
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;

    const std::filesystem::path& Path() const { return mPath; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return mPath / name; }

private:
    std::filesystem::path mPath;
    bool mDataDir = false;
};

} // namespace nv::test
