#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace nv::account {

// The client addresses of the connections every worker process holds, in memory the workers
// share (mapped before they are forked), so that a limit per address holds for the whole server
// rather than for each process. Each worker writes only its own slots, under one lock that
// survives a worker dying while it holds it; the parent clears a dead worker's slots.
class AddressTable {
public:
    // Room for `slotsPerWorker` connections in each of `workers` processes.
    AddressTable(size_t workers, size_t slotsPerWorker);
    ~AddressTable();
    AddressTable(const AddressTable&) = delete;
    AddressTable& operator=(const AddressTable&) = delete;

    // Counts a connection from `address` for `worker` unless the whole server already holds
    // `limit` from it; false when it is refused (or, never in practice, the worker has no free slot).
    bool TryAdd(size_t worker, const std::string& address, size_t limit);
    // One connection of `worker` from `address` has gone.
    void Remove(size_t worker, const std::string& address);
    // Connections held by every worker together, by address.
    std::map<std::string, size_t> Counts() const;
    // A worker has ended: its connections are gone with it.
    void ClearWorker(size_t worker);

    size_t Workers() const { return mWorkers; }

private:
    struct Shared;
    struct Slot;
    class Lock;

    Slot* SlotsOf(size_t worker) const;

    size_t mWorkers;
    size_t mSlotsPerWorker;
    size_t mBytes;
    Shared* mShared;
};

} // namespace nv::account
