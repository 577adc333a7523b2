#include "engine/layout/LayoutLoader.h"

#include <stdexcept>

namespace nv {

// FIXME: being written; the schema is in README.md.
GameObject& LayoutLoader::Load(std::string_view file, GameObject&)
{
    throw std::runtime_error(std::string(file) + ": layout loading is not available yet");
}

GameObject& LayoutLoader::Instantiate(std::string_view file, std::string_view, GameObject&, std::string)
{
    throw std::runtime_error(std::string(file) + ": layout loading is not available yet");
}

GameObject& LayoutLoader::LoadFromString(std::string_view, std::string_view sourceName, GameObject&)
{
    throw std::runtime_error(std::string(sourceName) + ": layout loading is not available yet");
}

void LayoutLoader::Validate(std::string_view) { }

std::filesystem::path LayoutLoader::Resolve(std::string_view file)
{
    return std::filesystem::path(file);
}

void LayoutLoader::ClearCache() { }

} // namespace nv
