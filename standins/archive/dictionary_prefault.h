// liblzma's memory with its large blocks (the decoder's dictionary) committed page by page on a
// thread of their own. The decoder fills its dictionary from the start, and the first write to
// each fresh page costs a page fault; a thread running ahead takes those faults off decoding.
#pragma once

#include <lzma.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace standins::archive {

// Writes to every page of a block, in order, on a thread of its own. The block may be in use
// meanwhile: each write is an atomic add of zero, which keeps whatever is there.
class PageToucher
{
public:
    PageToucher(std::uint8_t* block, std::size_t size);
    // Stops at the page it is on and waits for the thread.
    ~PageToucher();
    PageToucher(const PageToucher&) = delete;
    PageToucher& operator=(const PageToucher&) = delete;

    // Waits until every page is touched.
    void Finish();
    const std::uint8_t* Block() const { return m_block; }

private:
    std::uint8_t* const m_block;
    const std::size_t m_size;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

// An allocator for one liblzma coder; it must outlive the coder (lzma_end frees through it).
class DictionaryPrefault
{
public:
    DictionaryPrefault();
    ~DictionaryPrefault();
    DictionaryPrefault(const DictionaryPrefault&) = delete;
    DictionaryPrefault& operator=(const DictionaryPrefault&) = delete;

    const lzma_allocator* Allocator() const { return &m_allocator; }

private:
    static void* Allocate(void* self, std::size_t count, std::size_t size);
    static void Free(void* self, void* block);

    lzma_allocator m_allocator;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<PageToucher>> m_touchers;
};

}  // namespace standins::archive
