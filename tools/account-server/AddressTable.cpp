/*
 * Counts connections per client address in an anonymous shared mapping: a header with one mutex,
 * then a block of address slots for each worker. A connection takes a slot in TryAdd and gives it
 * back in Remove, while ClearWorker empties a whole block. Each scan runs under the mutex, so
 * checking a limit and taking a slot are one step across processes.
 */
#include "tools/account-server/AddressTable.h"

#include <arpa/inet.h>
#include <pthread.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

namespace nv::account {

struct AddressTable::Slot {
    // Empty when free; text as cpp-httplib writes a peer's address.
    char address[INET6_ADDRSTRLEN];
};

struct AddressTable::Shared {
    pthread_mutex_t mutex;
};

// EOWNERDEAD still hands over the lock, but the mutex must be marked consistent before it is
// unlocked, or later attempts to lock it would fail in every process.
class AddressTable::Lock {
public:
    explicit Lock(pthread_mutex_t& mutex) : mMutex(mutex)
    {
        // A worker that died holding the lock left its own slots half written at worst; the
        // parent clears those when it reaps it.
        if (pthread_mutex_lock(&mMutex) == EOWNERDEAD)
            pthread_mutex_consistent(&mMutex);
    }
    ~Lock() { pthread_mutex_unlock(&mMutex); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    pthread_mutex_t& mMutex;
};

AddressTable::AddressTable(size_t workers, size_t slotsPerWorker)
    : mWorkers(workers)
    , mSlotsPerWorker(slotsPerWorker)
    , mBytes(sizeof(Shared) + workers * slotsPerWorker * sizeof(Slot))
{
    void* memory = mmap(nullptr, mBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::runtime_error(std::string("cannot map the connection table: ") + std::strerror(errno));
    // Anonymous memory starts zeroed: every slot is free.
    mShared = new (memory) Shared;
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(&mShared->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

// Unmaps this process's view only; the mutex is not destroyed, so the other processes can go on
// using it.
AddressTable::~AddressTable() { munmap(mShared, mBytes); }

AddressTable::Slot* AddressTable::SlotsOf(size_t worker) const
{
    // The slots start right after the header: with 100 slots per worker, worker 2's block begins
    // at slot 200.
    return reinterpret_cast<Slot*>(mShared + 1) + worker * mSlotsPerWorker;
}

bool AddressTable::TryAdd(size_t worker, const std::string& address, size_t limit)
{
    if (worker >= mWorkers || address.size() >= sizeof(Slot::address))
        return false;
    Lock lock(mShared->mutex);
    size_t held = 0;
    Slot* free = nullptr;
    for (size_t w = 0; w < mWorkers; ++w) {
        Slot* slots = SlotsOf(w);
        for (size_t i = 0; i < mSlotsPerWorker; ++i) {
            // Matches count over every block, but a free slot comes only from the worker's own.
            // With a limit of 3, two held by worker 0 and one by worker 1 refuse a fourth in
            // either.
            held += address == slots[i].address;
            if (w == worker && !free && !slots[i].address[0])
                free = &slots[i];
        }
    }
    if (held >= limit || !free)
        return false;
    std::memcpy(free->address, address.c_str(), address.size() + 1);
    return true;
}

void AddressTable::Remove(size_t worker, const std::string& address)
{
    if (worker >= mWorkers || address.empty())
        return;
    Lock lock(mShared->mutex);
    Slot* slots = SlotsOf(worker);
    for (size_t i = 0; i < mSlotsPerWorker; ++i)
        if (address == slots[i].address) {
            // One slot stands for one connection, so only the first match is freed. An empty text
            // marks a free slot, so clearing the first byte is enough.
            slots[i].address[0] = '\0';
            return;
        }
}

std::map<std::string, size_t> AddressTable::Counts() const
{
    std::map<std::string, size_t> counts;
    Lock lock(mShared->mutex);
    for (size_t w = 0; w < mWorkers; ++w) {
        const Slot* slots = SlotsOf(w);
        for (size_t i = 0; i < mSlotsPerWorker; ++i)
            if (slots[i].address[0])
                ++counts[slots[i].address];
    }
    return counts;
}

void AddressTable::ClearWorker(size_t worker)
{
    if (worker >= mWorkers)
        return;
    Lock lock(mShared->mutex);
    std::memset(static_cast<void*>(SlotsOf(worker)), 0, mSlotsPerWorker * sizeof(Slot));
}

} // namespace nv::account
