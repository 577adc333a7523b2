#pragma once

#include <cstddef>
#include <list>
#include <unordered_map>
#include <utility>

namespace nv {

// A map that keeps at most so many entries and so many bytes (as each entry reports them),
// dropping the least recently used first.
template <class Key, class Value, class Hash>
class LruCache {
public:
    LruCache(size_t maxEntries, size_t maxBytes)
        : mMaxEntries(maxEntries)
        , mMaxBytes(maxBytes)
    {
    }

    // The value, now the most recently used; null when absent.
    const Value* Find(const Key& key)
    {
        const auto it = mIndex.find(key);
        if (it == mIndex.end())
            return nullptr;
        mEntries.splice(mEntries.begin(), mEntries, it->second);
        return &it->second->value;
    }

    // The kept value; null for an entry larger than the whole cache, which is not kept.
    const Value* Insert(Key key, Value value, size_t bytes)
    {
        if (bytes > mMaxBytes || mMaxEntries == 0)
            return nullptr;
        if (const auto it = mIndex.find(key); it != mIndex.end()) {
            mBytes -= it->second->bytes;
            mEntries.erase(it->second);
            mIndex.erase(it);
        }
        mEntries.push_front(Entry { key, std::move(value), bytes });
        mIndex.emplace(std::move(key), mEntries.begin());
        mBytes += bytes;
        while (mEntries.size() > mMaxEntries || mBytes > mMaxBytes) {
            Entry& last = mEntries.back();
            mBytes -= last.bytes;
            mIndex.erase(last.key);
            mEntries.pop_back();
        }
        return &mEntries.front().value;
    }

    void Clear()
    {
        mIndex.clear();
        mEntries.clear();
        mBytes = 0;
    }

    size_t Size() const { return mEntries.size(); }
    size_t Bytes() const { return mBytes; }

private:
    struct Entry {
        Key key;
        Value value;
        size_t bytes = 0;
    };

    size_t mMaxEntries;
    size_t mMaxBytes;
    std::list<Entry> mEntries; // most recent first
    std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> mIndex;
    size_t mBytes = 0;
};

} // namespace nv
