// A wide string class of the template library's shape, written for this test: one pointer to the
// characters, a header before them (manager, length, capacity, reference count), a user-declared
// copy constructor and destructor, and every edit going through the manager recorded in the
// header. Shared buffers are copied before they are written; buffers the string alone holds grow
// through the manager's Reallocate.
#pragma once

#include "msabi_runtime.h"

struct IStringManager;

struct StringData
{
    IStringManager* manager;
    int length;
    int capacity;
    long refs;

    wchar_t* Chars() { return reinterpret_cast<wchar_t*>(this + 1); }
    bool Shared() const { return refs > 1; }
    bool Locked() const { return refs < 0; }
    void AddRef() { __atomic_fetch_add(&refs, 1, __ATOMIC_SEQ_CST); }
    void Release();
};

// The manager's table, in its order: every module calls another module's manager through it.
struct IStringManager
{
    virtual StringData* Allocate(int capacity, int charSize) = 0;
    virtual void Free(StringData* data) = 0;
    virtual StringData* Reallocate(StringData* data, int capacity, int charSize) = 0;
    virtual StringData* GetNilString() = 0;
    virtual IStringManager* Clone() = 0;
};

inline void StringData::Release()
{
    if (__atomic_sub_fetch(&refs, 1, __ATOMIC_SEQ_CST) <= 0)
        manager->Free(this);
}

// The caller's own manager over the process heap, counting what is still allocated.
class CountingManager final : public IStringManager
{
public:
    CountingManager() : m_nil{{this, 0, 0, 2}, {0, 0}} {}
    int Outstanding() const { return m_outstanding; }

    StringData* Allocate(int capacity, int charSize) override
    {
        void* memory = HeapAlloc(GetProcessHeap(), 0,
                                 sizeof(StringData) + static_cast<size_t>(capacity + 1) * charSize);
        if (!memory)
            return nullptr;
        ++m_outstanding;
        auto* data = static_cast<StringData*>(memory);
        data->manager = this;
        data->length = 0;
        data->capacity = capacity;
        data->refs = 1;
        data->Chars()[0] = 0;
        return data;
    }
    void Free(StringData* data) override
    {
        if (data == &m_nil.header)
            return;
        --m_outstanding;
        HeapFree(GetProcessHeap(), 0, data);
    }
    StringData* Reallocate(StringData* data, int capacity, int charSize) override
    {
        auto* grown = static_cast<StringData*>(
            HeapReAlloc(GetProcessHeap(), 0, data,
                        sizeof(StringData) + static_cast<size_t>(capacity + 1) * charSize));
        if (grown)
            grown->capacity = capacity;
        return grown;
    }
    StringData* GetNilString() override
    {
        m_nil.header.AddRef();
        return &m_nil.header;
    }
    IStringManager* Clone() override { return this; }

private:
    struct
    {
        StringData header;
        wchar_t zero[2];
    } m_nil;
    int m_outstanding = 0;
};

// How often strings grew through their manager's Reallocate.
inline int g_reallocations = 0;

class String
{
public:
    String(const wchar_t* text, IStringManager* manager)
    {
        const int length = ::Length(text);
        StringData* data = manager->Allocate(length, sizeof(wchar_t));
        memcpy(data->Chars(), text, (length + 1) * sizeof(wchar_t));
        data->length = length;
        Attach(data);
    }
    String() : m_chars(nullptr) {}
    String(const String& other) { Attach(CloneData(other.Data())); }
    String& operator=(const String& other)
    {
        StringData* old = m_chars ? Data() : nullptr;
        Attach(CloneData(other.Data()));
        if (old)
            old->Release();
        return *this;
    }
    ~String()
    {
        if (m_chars)
            Data()->Release();
    }

    const wchar_t* Chars() const { return m_chars; }
    int Length() const { return Data()->length; }
    long Refs() const { return Data()->refs; }
    IStringManager* Manager() const { return Data()->manager; }

    void Append(const wchar_t* text)
    {
        const int oldLength = Length();
        const int added = ::Length(text);
        PrepareWrite(oldLength + added);
        memcpy(m_chars + oldLength, text, (added + 1) * sizeof(wchar_t));
        Data()->length = oldLength + added;
    }

    // Lets go of the buffer altogether, as a string going out of scope does.
    void Reset()
    {
        if (m_chars)
            Data()->Release();
        m_chars = nullptr;
    }

    // Drops the text: the string then holds its manager's shared empty string.
    void Empty()
    {
        if (!m_chars)
            return;
        StringData* old = Data();
        if (old->length == 0)
            return;
        IStringManager* manager = old->manager->Clone();
        Attach(manager->GetNilString());
        old->Release();
    }

private:
    StringData* Data() const { return reinterpret_cast<StringData*>(m_chars) - 1; }
    void Attach(StringData* data) { m_chars = data->Chars(); }

    static StringData* CloneData(StringData* data)
    {
        IStringManager* manager = data->manager->Clone();
        if (!data->Locked() && manager == data->manager) {
            data->AddRef();
            return data;
        }
        StringData* copy = manager->Allocate(data->length, sizeof(wchar_t));
        memcpy(copy->Chars(), data->Chars(), (data->length + 1) * sizeof(wchar_t));
        copy->length = data->length;
        return copy;
    }

    void PrepareWrite(int length)
    {
        StringData* old = Data();
        if (length < old->length)
            length = old->length;
        if (old->Shared()) {
            StringData* copy = old->manager->Clone()->Allocate(length, sizeof(wchar_t));
            memcpy(copy->Chars(), old->Chars(), (old->length + 1) * sizeof(wchar_t));
            copy->length = old->length;
            old->Release();
            Attach(copy);
        } else if (old->capacity < length) {
            int capacity = old->capacity + old->capacity / 2;
            if (capacity < length)
                capacity = length;
            StringData* grown = old->manager->Reallocate(old, capacity, sizeof(wchar_t));
            ++g_reallocations;
            Attach(grown);
        }
    }

    wchar_t* m_chars;  // the whole object: one pointer
};
static_assert(sizeof(String) == sizeof(void*), "the string object is one pointer");
