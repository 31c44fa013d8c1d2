// The reference-counted wide string that crosses library boundaries, laid out and passed as the
// Active Template Library's CStringW is by programs built with Microsoft's compiler.
// The object is one pointer to the characters; a header before them records the string manager that
// owns the buffer, the length, the capacity and the reference count. Whoever ends up holding a
// reference releases it through the manager recorded in the header, so a string may travel between
// modules with separate heaps. A module's strings must all be released before it is unloaded.
#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>

// Microsoft's compiler calls member functions with `this` in a register on i686 (thiscall); a
// manager's functions are called that way from the other side of the boundary.
#if defined(_WIN32) && !defined(_WIN64)
#define CSTRING_MANAGER_CALL __thiscall
#else
#define CSTRING_MANAGER_CALL
#endif

namespace core {

struct IStringManager;

struct CStringData
{
    IStringManager* manager;
    int dataLength;   // characters, without the terminating zero
    int allocLength;  // characters the buffer can hold, without the terminating zero
    long refs;        // below 0 while a holder has the buffer locked for writing

    wchar_t* Chars() noexcept { return reinterpret_cast<wchar_t*>(this + 1); }
};

// Allocates, grows and frees string buffers (header, characters and a terminating zero). The order
// of these functions is the table a caller on the far side calls through: it grows a string it
// appends to with Reallocate, empties one with GetNilString and asks Clone which manager a copy
// should share or be allocated from.
struct IStringManager
{
    // A buffer for allocLength characters of charSize bytes plus a zero, with one reference.
    virtual CStringData* CSTRING_MANAGER_CALL Allocate(int allocLength, int charSize) noexcept = 0;
    virtual void CSTRING_MANAGER_CALL Free(CStringData* data) noexcept = 0;
    // The same string in a buffer for allocLength characters; null leaves data untouched.
    virtual CStringData* CSTRING_MANAGER_CALL Reallocate(CStringData* data, int allocLength,
                                                         int charSize) noexcept = 0;
    // The shared empty string, with one more reference.
    virtual CStringData* CSTRING_MANAGER_CALL GetNilString() noexcept = 0;
    // The manager copies of this manager's strings use; this one when buffers may be shared.
    virtual IStringManager* CSTRING_MANAGER_CALL Clone() noexcept = 0;

protected:
    ~IStringManager() = default;
};

// The object itself. A null pointer reads as the empty text on this side; a string handed to
// another module is never null.
struct CStringW
{
    wchar_t* chars;
};
static_assert(std::is_trivially_copyable_v<CStringW> && sizeof(CStringW) == sizeof(void*),
              "CStringW crosses module boundaries as a single pointer");

// How a by-value CStringW argument arrives. Microsoft's compiler treats the string class (it has a
// copy constructor and a destructor of its own) differently from our plain struct: on i686 the
// object itself sits in the argument's stack slot; on x64 the caller builds a temporary and passes
// its address. Either way the callee owns the object's reference and releases it.
#if defined(_WIN32) && !defined(_WIN64)
using CStringArg = CStringW;
#else
using CStringArg = CStringW*;
#endif

// This module's manager, over the process heap.
IStringManager& HeapStringManager() noexcept;

// A new string with one reference; a null string when memory runs out. The empty text is the
// manager's shared empty string.
CStringW CStringCreate(std::wstring_view text,
                       IStringManager& manager = HeapStringManager()) noexcept;
CStringData* CStringHeader(CStringW s) noexcept;
std::wstring_view CStringView(CStringW s) noexcept;
// Adds a reference and returns the same string.
CStringW CStringAddRef(CStringW s) noexcept;
// Drops one reference (freeing the buffer through its manager on the last) and nulls the object.
void CStringRelease(CStringW& s) noexcept;

// A function that returns a CStringW by value, built by Microsoft's compiler, receives a hidden
// pointer to the caller's result slot as its first argument and returns that pointer. Exports say
// so in their own signature; this fills the slot with s (the empty string when s is null) and
// returns it.
CStringW* CStringReturn(CStringW* slot, CStringW s) noexcept;

// Owns one reference for code on this side of a boundary.
class CStringHolder
{
public:
    CStringHolder() noexcept = default;
    explicit CStringHolder(std::wstring_view text) noexcept : m_string(CStringCreate(text)) {}
    static CStringHolder Adopt(CStringW s) noexcept
    {
        CStringHolder holder;
        holder.m_string = s;
        return holder;
    }
    // Takes over a by-value argument, which the callee releases.
    static CStringHolder AdoptArgument(CStringArg arg) noexcept;
    CStringHolder(const CStringHolder& other) noexcept : m_string(CStringAddRef(other.m_string)) {}
    CStringHolder& operator=(const CStringHolder& other) noexcept
    {
        CStringW copy = CStringAddRef(other.m_string);
        CStringRelease(m_string);
        m_string = copy;
        return *this;
    }
    CStringHolder(CStringHolder&& other) noexcept : m_string(other.Detach()) {}
    CStringHolder& operator=(CStringHolder&& other) noexcept
    {
        if (this != &other) {
            CStringRelease(m_string);
            m_string = other.Detach();
        }
        return *this;
    }
    ~CStringHolder() { CStringRelease(m_string); }

    CStringW Get() const noexcept { return m_string; }
    // A new reference for passing by value: the receiver releases it.
    CStringW Share() const noexcept { return CStringAddRef(m_string); }
    CStringW Detach() noexcept
    {
        CStringW s = m_string;
        m_string.chars = nullptr;
        return s;
    }
    std::wstring_view View() const noexcept { return CStringView(m_string); }

private:
    CStringW m_string{nullptr};
};

// The calling side of one by-value argument: the temporary that holds the reference the callee
// takes over. Pass() hands it on once; a temporary never passed releases its reference itself.
class CStringArgument
{
public:
    explicit CStringArgument(CStringW s) noexcept : m_object(s) {}
    explicit CStringArgument(std::wstring_view text) noexcept : m_object(CStringCreate(text)) {}
    CStringArgument(const CStringArgument&) = delete;
    CStringArgument& operator=(const CStringArgument&) = delete;
    ~CStringArgument()
    {
        if (!m_passed)
            CStringRelease(m_object);
    }

    bool Valid() const noexcept { return m_object.chars != nullptr; }
    CStringArg Pass() noexcept
    {
        m_passed = true;
#if defined(_WIN32) && !defined(_WIN64)
        return m_object;
#else
        return &m_object;
#endif
    }

private:
    CStringW m_object;
    bool m_passed = false;
};

// The receiving side of a CStringW result: the slot a function fills through the hidden pointer.
// The holder owns what was returned.
class CStringResult
{
public:
    CStringResult() noexcept = default;
    CStringResult(const CStringResult&) = delete;
    CStringResult& operator=(const CStringResult&) = delete;
    ~CStringResult() { CStringRelease(m_slot); }

    CStringW* Slot() noexcept { return &m_slot; }
    CStringW Get() const noexcept { return m_slot; }
    std::wstring_view View() const noexcept { return CStringView(m_slot); }

private:
    CStringW m_slot{nullptr};
};

}  // namespace core
