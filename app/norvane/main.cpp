/*
 * Answers a bad command line, the help and the version request directly, and leaves everything
 * else to the application, whose status becomes that of the process.
 */
#include "app/norvane/AppOptions.h"
#include "app/norvane/Application.h"
#include "platform/AppPaths.h"
#include "platform/services/AppServices.h"

#include <iostream>

int main(int argc, char** argv)
{
    const nv::AppOptions::Result parsed = nv::AppOptions::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::cerr << "norvane: " << parsed.error << "\n" << nv::AppOptions::Usage();
        return 2;
    }
    if (parsed.options.help) {
        std::cout << nv::AppOptions::Usage();
        return 0;
    }
    if (parsed.options.version) {
        // This path returns before an Application exists, so ApplySettings never runs and the
        // asset folder has to be set here.
        if (!parsed.options.assetDir.empty())
            nv::AppPaths::SetAssetDir(parsed.options.assetDir);
        try {
            std::cout << "norvane " << nv::AppServices::Version() << "\n";
        } catch (const std::exception& e) {
            std::cerr << "norvane: " << e.what() << "\n";
            return 1;
        }
        return 0;
    }
    nv::Application app(parsed.options);
    return app.Run();
}
