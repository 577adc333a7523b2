#include "engine/layout/LayoutFiles.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace nv::LayoutFiles {

namespace {
    struct Entry {
        std::filesystem::file_time_type time;
        std::shared_ptr<const Json> doc;
    };

    struct State {
        std::mutex mutex;
        std::condition_variable parsed;
        std::map<std::string, Entry> cache;
        // Files a background thread is parsing; a load of one waits for it.
        std::set<std::string> inFlight;
    };

    // Never destroyed: the parsed files live as long as the process (freeing them at exit only
    // costs time), and a background parse still running at exit finds its state intact.
    State& Shared()
    {
        static State* state = new State;
        return *state;
    }

    // The background parses started; waited for at exit.
    std::vector<std::future<void>>& Jobs()
    {
        static std::vector<std::future<void>> jobs;
        return jobs;
    }

    std::shared_ptr<const Json> Read(const std::filesystem::path& path, const std::string& name)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            throw std::runtime_error(name + ": cannot be read (" + path.string() + ")");
        std::ostringstream text;
        text << in.rdbuf();
        return Parse(text.str(), name);
    }

    // The files a layout includes ("include": "file.json") or takes templates from
    // ("template": "file.json#Name").
    void CollectReferences(const Json& j, std::set<std::string>& out)
    {
        if (j.is_object()) {
            for (const auto& [key, value] : j.items()) {
                if (value.is_string() && (key == "include" || key == "template")) {
                    const std::string spec = value.get<std::string>();
                    if (key == "include")
                        out.insert(spec);
                    else if (const size_t hash = spec.find('#'); hash != std::string::npos && hash > 0)
                        out.insert(spec.substr(0, hash));
                } else {
                    CollectReferences(value, out);
                }
            }
        } else if (j.is_array()) {
            for (const Json& value : j)
                CollectReferences(value, out);
        }
    }

    // Marks the files neither parsed nor in flight yet as in flight and returns them; the caller
    // holds the lock.
    std::vector<std::string> ClaimLocked(State& state, const std::set<std::string>& names, const std::filesystem::path& assetDir)
    {
        std::vector<std::string> claimed;
        for (const std::string& name : names) {
            const std::filesystem::path p(name);
            const std::string key = (p.is_absolute() ? p : assetDir / p).string();
            if (!state.cache.count(key) && state.inFlight.insert(key).second)
                claimed.push_back(key);
        }
        return claimed;
    }

    // Parses one file marked in flight into the cache and returns the files it refers to, claimed
    // before it is released, so that a load waiting for it also finds those taken. Faults are
    // left for the load to report.
    std::vector<std::string> ParseInFlight(const std::string& key, const std::filesystem::path& assetDir)
    {
        State& state = Shared();
        std::set<std::string> references;
        std::shared_ptr<const Json> doc;
        std::filesystem::file_time_type time;
        try {
            const std::filesystem::path path(key);
            time = std::filesystem::last_write_time(path);
            doc = Read(path, key);
            CollectReferences(*doc, references);
        } catch (const std::exception&) {
            doc.reset();
        }
        std::vector<std::string> claimed;
        {
            std::lock_guard lock(state.mutex);
            if (doc)
                state.cache[key] = { time, doc };
            claimed = ClaimLocked(state, references, assetDir);
            state.inFlight.erase(key);
        }
        state.parsed.notify_all();
        return claimed;
    }

    // One level of includes at a time, spread over a few threads (a whole start times the same with
    // one thread per file, on a machine that others share too).
    void ParseTree(std::vector<std::string> level, const std::filesystem::path& assetDir)
    {
        constexpr size_t WORKERS = 4;
        while (!level.empty()) {
            std::atomic<size_t> next { 0 };
            const auto work = [&] {
                std::vector<std::string> claimed;
                for (size_t i; (i = next++) < level.size();) {
                    const std::vector<std::string> more = ParseInFlight(level[i], assetDir);
                    claimed.insert(claimed.end(), more.begin(), more.end());
                }
                return claimed;
            };
            std::vector<std::future<std::vector<std::string>>> workers;
            for (size_t w = 1; w < std::min(WORKERS, level.size()); ++w)
                workers.push_back(std::async(std::launch::async, work));
            std::vector<std::string> following = work();
            for (auto& worker : workers) {
                const std::vector<std::string> claimed = worker.get();
                following.insert(following.end(), claimed.begin(), claimed.end());
            }
            level = std::move(following);
        }
    }
} // namespace

std::shared_ptr<const Json> Parse(const std::string& text, const std::string& name)
{
    try {
        return std::make_shared<const Json>(Json::parse(text));
    } catch (const Json::exception& e) {
        // Not only parse errors: a number too large for a double is an out_of_range error.
        // The message carries the line and column, or the number that overflowed.
        throw std::runtime_error(name + ": malformed JSON: " + e.what());
    }
}

std::shared_ptr<const Json> Get(const std::filesystem::path& path, const std::string& name)
{
    State& state = Shared();
    const std::string key = path.string();
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(path, ec);
    if (ec)
        throw std::runtime_error(name + ": cannot be read (" + key + ": " + ec.message() + ")");
    {
        std::unique_lock lock(state.mutex);
        state.parsed.wait(lock, [&] { return !state.inFlight.count(key); });
        const auto it = state.cache.find(key);
        if (it != state.cache.end() && it->second.time == time)
            return it->second.doc;
    }
    auto doc = Read(path, name);
    std::lock_guard lock(state.mutex);
    state.cache[key] = { time, doc };
    return doc;
}

void Prefetch(const std::filesystem::path& path, const std::filesystem::path& assetDir)
{
    State& state = Shared();
    std::vector<std::string> first;
    {
        std::lock_guard lock(state.mutex);
        first = ClaimLocked(state, { path.string() }, assetDir);
    }
    if (first.empty())
        return;
    auto& jobs = Jobs();
    std::erase_if(jobs, [](std::future<void>& job) { return job.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    jobs.push_back(std::async(std::launch::async, [first = std::move(first), assetDir] { ParseTree(first, assetDir); }));
}

void WaitForPrefetch()
{
    State& state = Shared();
    std::unique_lock lock(state.mutex);
    state.parsed.wait(lock, [&] { return state.inFlight.empty(); });
}

void Clear()
{
    State& state = Shared();
    std::unique_lock lock(state.mutex);
    state.parsed.wait(lock, [&] { return state.inFlight.empty(); });
    state.cache.clear();
}

} // namespace nv::LayoutFiles
