/*
 * Gives liblzma an allocator that starts a PageToucher thread for each block of 1 MiB or more,
 * writing one byte in every 4096. Allocate registers the toucher under the mutex, keyed by the
 * block's address. Free finds it by that address, stops and joins its thread, and only then frees
 * the block. Smaller blocks, and blocks whose thread cannot start, are plain malloc memory.
 */
#include "standins/archive/dictionary_prefault.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace standins::archive {
namespace {

constexpr std::size_t kPage = 4096;
// Smaller blocks fault too few pages to be worth a thread.
constexpr std::size_t kPrefaultFrom = 1 << 20;

}  // namespace

PageToucher::PageToucher(std::uint8_t* block, std::size_t size) : m_block(block), m_size(size)
{
    m_thread = std::thread([this] {
        for (std::size_t offset = 0; offset < m_size; offset += kPage) {
            if (m_stopping.load(std::memory_order_relaxed))
                return;
            // An atomic add of zero faults the page in for writing, yet leaves any byte the
            // decoder has already stored.
            std::atomic_ref<std::uint8_t>(m_block[offset]).fetch_add(0, std::memory_order_relaxed);
        }
    });
}

PageToucher::~PageToucher()
{
    // Set before the join, so that a large block is not walked to its end.
    m_stopping = true;
    Finish();
}

void PageToucher::Finish()
{
    if (m_thread.joinable())
        m_thread.join();
}

DictionaryPrefault::DictionaryPrefault() : m_allocator{Allocate, Free, this} {}

DictionaryPrefault::~DictionaryPrefault() = default;

void* DictionaryPrefault::Allocate(void* self, std::size_t count, std::size_t size)
{
    // A product that would overflow fails like malloc does, with null. A size of 0 skips the test.
    if (size != 0 && count > std::numeric_limits<std::size_t>::max() / size)
        return nullptr;
    auto* block = static_cast<std::uint8_t*>(std::malloc(count * size));
    if (block == nullptr || count * size < kPrefaultFrom)
        return block;
    auto& owner = *static_cast<DictionaryPrefault*>(self);
    try {
        auto toucher = std::make_unique<PageToucher>(block, count * size);
        const std::lock_guard<std::mutex> lock(owner.m_mutex);
        owner.m_touchers.push_back(std::move(toucher));
    } catch (const std::exception&) {
        // No thread or no memory for it: the decoder takes the faults itself.
    }
    return block;
}

void DictionaryPrefault::Free(void* self, void* block)
{
    auto& owner = *static_cast<DictionaryPrefault*>(self);
    // The join happens after the lock is released, so another Allocate or Free is not held up by
    // it.
    std::unique_ptr<PageToucher> toucher;
    {
        const std::lock_guard<std::mutex> lock(owner.m_mutex);
        const auto found = std::find_if(owner.m_touchers.begin(), owner.m_touchers.end(),
                                        [&](const auto& t) { return t->Block() == block; });
        if (found != owner.m_touchers.end()) {
            toucher = std::move(*found);
            owner.m_touchers.erase(found);
        }
    }
    // The thread is done with the block before it goes.
    toucher.reset();
    std::free(block);
}

}  // namespace standins::archive
