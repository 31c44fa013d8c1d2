/*
 * Implements the reference-counted wide string over a manager that allocates from the process
 * heap, or malloc off Windows. Each buffer is a CStringData header followed by the characters and
 * a zero; the object points at the characters and the header sits just before them. Creating,
 * adding references and releasing all work through that header, and the last release frees through
 * the manager it names. One process-wide manager also owns a shared empty string that Free never
 * gives back.
 */
#include "core/cstring_abi.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#endif

namespace core {
namespace {

// The block a buffer of allocLength characters of charSize bytes and its zero take; 0 when it
// cannot be expressed.
std::size_t BufferBytes(int allocLength, int charSize) noexcept
{
    // Refusing allocLength at or above (SIZE_MAX - header) / charSize keeps header + (allocLength
    // + 1) * charSize from wrapping; e.g. 100 wide characters take the header plus 101 * 2 bytes.
    if (allocLength < 0 || charSize <= 0 ||
        static_cast<std::size_t>(allocLength) >=
            (SIZE_MAX - sizeof(CStringData)) / static_cast<std::size_t>(charSize))
        return 0;
    return sizeof(CStringData) +
           (static_cast<std::size_t>(allocLength) + 1) * static_cast<std::size_t>(charSize);
}

void* RawAllocate(std::size_t bytes) noexcept
{
#ifdef _WIN32
    return ::HeapAlloc(::GetProcessHeap(), 0, bytes);
#else
    return std::malloc(bytes);
#endif
}

void* RawReallocate(void* block, std::size_t bytes) noexcept
{
#ifdef _WIN32
    // HeapReAlloc without flags may move the block, and on failure leaves the old one in place, as
    // Reallocate's null result promises.
    return ::HeapReAlloc(::GetProcessHeap(), 0, block, bytes);
#else
    return std::realloc(block, bytes);
#endif
}

void RawFree(void* block) noexcept
{
#ifdef _WIN32
    ::HeapFree(::GetProcessHeap(), 0, block);
#else
    std::free(block);
#endif
}

// The empty string every holder of an empty text shares. Its count starts above any release
// sequence's reach, and Free never gives it back.
struct NilString
{
    CStringData header;
    wchar_t zero[2];
};

class ProcessHeapStringManager final : public IStringManager
{
public:
    // The nil header names this manager, holds no characters and starts with a count of 2.
    ProcessHeapStringManager() noexcept : m_nil{{this, 0, 0, 2}, {L'\0', L'\0'}} {}

    CStringData* CSTRING_MANAGER_CALL Allocate(int allocLength, int charSize) noexcept override
    {
        const std::size_t bytes = BufferBytes(allocLength, charSize);
        void* memory = bytes ? RawAllocate(bytes) : nullptr;
        if (!memory)
            return nullptr;
        // The new buffer starts with one reference and length 0; placement new writes the header
        // at the block's start.
        auto* data = new (memory) CStringData{this, 0, allocLength, 1};
        // Only the first character is zeroed, so the buffer reads as empty until the caller fills
        // it.
        std::memset(data + 1, 0, static_cast<std::size_t>(charSize));
        return data;
    }

    void CSTRING_MANAGER_CALL Free(CStringData* data) noexcept override
    {
        if (data && data != &m_nil.header)
            RawFree(data);
    }

    CStringData* CSTRING_MANAGER_CALL Reallocate(CStringData* data, int allocLength,
                                                 int charSize) noexcept override
    {
        const std::size_t bytes = BufferBytes(allocLength, charSize);
        // The shared empty string is never grown, and shrinking below the current length is
        // refused, leaving data as it was.
        if (!data || data == &m_nil.header || bytes == 0 || allocLength < data->dataLength)
            return nullptr;
        void* memory = RawReallocate(data, bytes);
        if (!memory)
            return nullptr;
        auto* grown = static_cast<CStringData*>(memory);
        // Length and count move with the block; only the capacity is new.
        grown->allocLength = allocLength;
        return grown;
    }

    CStringData* CSTRING_MANAGER_CALL GetNilString() noexcept override
    {
        // The count is raised atomically because any thread may take the shared empty string.
        std::atomic_ref<long>(m_nil.header.refs).fetch_add(1, std::memory_order_relaxed);
        return &m_nil.header;
    }

    // Copies share buffers from this one manager, so Clone answers itself.
    IStringManager* CSTRING_MANAGER_CALL Clone() noexcept override { return this; }

private:
    NilString m_nil;
};

}  // namespace

IStringManager& HeapStringManager() noexcept
{
    static ProcessHeapStringManager manager;
    return manager;
}

CStringW CStringCreate(std::wstring_view text, IStringManager& manager) noexcept
{
    // The empty text takes one more reference on the nil string instead of a heap block.
    if (text.empty())
        return {manager.GetNilString()->Chars()};
    // Lengths above INT_MAX cannot be stored in the header's int fields, so they fail like an
    // allocation.
    if (text.size() > INT_MAX)
        return {nullptr};
    const int length = static_cast<int>(text.size());
    CStringData* data = manager.Allocate(length, static_cast<int>(sizeof(wchar_t)));
    if (!data)
        return {nullptr};
    std::memcpy(data->Chars(), text.data(), text.size() * sizeof(wchar_t));
    data->Chars()[length] = L'\0';
    data->dataLength = length;
    return {data->Chars()};
}

CStringData* CStringHeader(CStringW s) noexcept
{
    // Stepping back one CStringData from the character pointer reaches the header.
    return s.chars ? reinterpret_cast<CStringData*>(s.chars) - 1 : nullptr;
}

std::wstring_view CStringView(CStringW s) noexcept
{
    const CStringData* data = CStringHeader(s);
    return data && data->dataLength > 0
               ? std::wstring_view(s.chars, static_cast<size_t>(data->dataLength))
               : std::wstring_view();
}

CStringW CStringAddRef(CStringW s) noexcept
{
    if (CStringData* data = CStringHeader(s))
        std::atomic_ref<long>(data->refs).fetch_add(1, std::memory_order_relaxed);
    return s;
}

void CStringRelease(CStringW& s) noexcept
{
    CStringData* data = CStringHeader(s);
    // The object is nulled first, so the same variable cannot release the buffer twice.
    s.chars = nullptr;
    // A locked buffer (count below 0) has a single holder: its release frees it too.
    if (data && std::atomic_ref<long>(data->refs).fetch_sub(1, std::memory_order_acq_rel) <= 1)
        data->manager->Free(data);
}

CStringW* CStringReturn(CStringW* slot, CStringW s) noexcept
{
    if (!s.chars)
        s = CStringCreate(std::wstring_view());
    // The slot takes over s's reference without changing the count.
    slot->chars = s.chars;
    return slot;
}

CStringHolder CStringHolder::AdoptArgument(CStringArg arg) noexcept
{
#if defined(_WIN32) && !defined(_WIN64)
    // On i686 the object itself is the argument; on x64 it is a pointer to the caller's temporary,
    // and a null pointer counts as a null string.
    return Adopt(arg);
#else
    return Adopt(arg ? *arg : CStringW{nullptr});
#endif
}

}  // namespace core
