#include "tests/support/TempDataDir.h"

#include "platform/AppPaths.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace nv::test {

TempDataDir::TempDataDir(MODE mode)
{
    // mkdtemp, not a name built from the pid: parallel test processes and repeated fixtures in
    // one process each get a folder of their own.
    std::string pattern = (std::filesystem::temp_directory_path() / "nv-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    mPath = pattern;
    if (mode == MODE::USE_AS_DATA_DIR) {
        AppPaths::SetDataDir(mPath);
        mDataDir = true;
    }
}

TempDataDir::~TempDataDir()
{
    // A data folder left pointing at a removed folder would be made again by the next reader.
    if (mDataDir && AppPaths::DataDirSetting() == mPath)
        AppPaths::RestoreDataDir(std::nullopt);
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

} // namespace nv::test
