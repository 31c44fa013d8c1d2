// The little a freestanding test program needs of Windows, declared here because no Windows headers
// or C runtime exist for the Microsoft targets on this machine: output, heap, files, libraries.
#pragma once

using size_t = decltype(sizeof(0));

extern "C" {
// Declared by hand with the calling convention and import attribute the system libraries use,
// since no Windows headers are available.
__declspec(dllimport) void* __stdcall LoadLibraryW(const wchar_t* path);
__declspec(dllimport) void* __stdcall GetProcAddress(void* module, const char* name);
__declspec(dllimport) int __stdcall FreeLibrary(void* module);
__declspec(dllimport) unsigned long __stdcall GetModuleFileNameW(void* module, wchar_t* path,
                                                                 unsigned long size);
__declspec(dllimport) void* __stdcall GetProcessHeap();
__declspec(dllimport) void* __stdcall HeapAlloc(void* heap, unsigned long flags, size_t bytes);
__declspec(dllimport) void* __stdcall HeapReAlloc(void* heap, unsigned long flags, void* block,
                                                  size_t bytes);
__declspec(dllimport) int __stdcall HeapFree(void* heap, unsigned long flags, void* block);
__declspec(dllimport) void* __stdcall GetStdHandle(unsigned long which);
__declspec(dllimport) int __stdcall WriteFile(void* file, const void* data, unsigned long size,
                                              unsigned long* written, void* overlapped);
__declspec(dllimport) void* __stdcall CreateFileW(const wchar_t* path, unsigned long access,
                                                  unsigned long share, void* security,
                                                  unsigned long disposition, unsigned long flags,
                                                  void* templateFile);
__declspec(dllimport) int __stdcall CloseHandle(void* handle);
__declspec(dllimport) int __stdcall CreateDirectoryW(const wchar_t* path, void* security);
__declspec(dllimport) int __stdcall RemoveDirectoryW(const wchar_t* path);
__declspec(dllimport) unsigned long __stdcall GetTempPathW(unsigned long size, wchar_t* path);
__declspec(dllimport) unsigned long __stdcall GetCurrentProcessId();
__declspec(dllimport) __declspec(noreturn) void __stdcall ExitProcess(unsigned code);

// What the compiler may call for block copies and fills, and the floating-point marker the
// Microsoft linker conventions expect when floats are used.
int _fltused = 0;
// Storing through a volatile pointer stops the compiler from recognising the loop as a fill and
// replacing it with a call to memset, the very function being defined.
void* memset(void* target, int value, size_t count)
{
    auto* bytes = static_cast<volatile unsigned char*>(target);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>(value);
    return target;
}
// The same for copying: bytes go front to back through a volatile pointer, as memcpy's contract
// excludes overlap.
void* memcpy(void* target, const void* source, size_t count)
{
    auto* to = static_cast<volatile unsigned char*>(target);
    const auto* from = static_cast<const unsigned char*>(source);
    for (size_t i = 0; i < count; ++i)
        to[i] = from[i];
    return target;
}
}

inline size_t Length(const char* text)
{
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

// Counts wide characters up to the terminator, as an int to match the lengths the string class
// reports.
inline int Length(const wchar_t* text)
{
    int n = 0;
    while (text[n])
        ++n;
    return n;
}

// True only when both texts end at the same place with every character equal; "ab" against "abc"
// stops at the first terminator and compares 0 with 'c'.
inline bool Equal(const wchar_t* a, const wchar_t* b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

inline void Print(const char* text)
{
    unsigned long written = 0;
    // Writes the bytes without the terminator; the written count and the result are ignored.
    WriteFile(GetStdHandle(static_cast<unsigned long>(-11)), text,
              static_cast<unsigned long>(Length(text)), &written, nullptr);
}

// ASCII as it is, anything else as '?': enough to read a path in a failure report.
inline void PrintWide(const wchar_t* text)
{
    char line[256];
    int n = 0;
    // Stops at 255 characters so the terminator fits in the 256-byte line; longer paths print cut
    // short.
    for (; text[n] && n < 255; ++n)
        line[n] = text[n] < 128 ? static_cast<char>(text[n]) : '?';
    line[n] = 0;
    Print(line);
}

class Path
{
public:
    // Copies at most kMax - 1 characters, cutting longer texts, so m_text is always terminated.
    explicit Path(const wchar_t* text)
    {
        int n = 0;
        for (; text[n] && n < kMax - 1; ++n)
            m_text[n] = text[n];
        m_text[n] = 0;
    }
    const wchar_t* Text() const { return m_text; }
    Path Join(const wchar_t* name) const
    {
        Path joined(m_text);
        int n = Length(joined.m_text);
        // A separator is added only to a non-empty path that does not already end in one: "C:\tmp"
        // joined with "a.txt" gives "C:\tmp\a.txt", and "C:\tmp\" gives the same.
        if (n > 0 && joined.m_text[n - 1] != L'\\' && n < kMax - 1)
            joined.m_text[n++] = L'\\';
        for (int i = 0; name[i] && n < kMax - 1; ++i)
            joined.m_text[n++] = name[i];
        joined.m_text[n] = 0;
        return joined;
    }
    Path Parent() const
    {
        Path parent(m_text);
        int cut = Length(parent.m_text);
        // Cuts at the last backslash: "C:\dir\app.exe" gives "C:\dir"; a text with no backslash
        // becomes empty.
        while (cut > 0 && parent.m_text[cut - 1] != L'\\')
            --cut;
        parent.m_text[cut > 0 ? cut - 1 : 0] = 0;
        return parent;
    }

private:
    static constexpr int kMax = 300;
    wchar_t m_text[kMax];
};

inline Path ProgramFolder()
{
    wchar_t exe[300];
    // With no module, GetModuleFileNameW names the program itself; its return value, the length
    // written, places the terminator.
    exe[GetModuleFileNameW(nullptr, exe, 299)] = 0;
    return Path(exe).Parent();
}

// A library beside the program, unloaded when the object goes.
class Module
{
public:
    // The name is joined to the program's folder, so only libraries beside the program are loaded.
    explicit Module(const wchar_t* name) : m_handle(LoadLibraryW(ProgramFolder().Join(name).Text()))
    {}
    ~Module()
    {
        if (m_handle)
            FreeLibrary(m_handle);
    }
    bool Loaded() const { return m_handle != nullptr; }
    template <typename F>
    F Bind(const char* name) const
    {
        // Null when the library did not load or has no export of that name; callers test the
        // pointer before calling.
        return m_handle ? reinterpret_cast<F>(GetProcAddress(m_handle, name)) : nullptr;
    }

private:
    void* m_handle;
};

inline void MakeFolder(const Path& path)
{
    // The result is ignored, so an existing folder is no error here.
    CreateDirectoryW(path.Text(), nullptr);
}

inline void MakeFile(const Path& path, int size)
{
    void* file = CreateFileW(path.Text(), 0x40000000 /* GENERIC_WRITE */, 0, nullptr,
                             2 /* CREATE_ALWAYS */, 0x80 /* FILE_ATTRIBUTE_NORMAL */, nullptr);
    if (file == reinterpret_cast<void*>(~static_cast<size_t>(0)))  // INVALID_HANDLE_VALUE
        return;
    char block[100];
    memset(block, 'x', sizeof block);
    // Writes in 100-byte blocks, the last one short: 3000 bytes take 30 writes of 100, and 10
    // bytes one write of 10.
    for (int done = 0; done < size; done += 100) {
        unsigned long written = 0;
        WriteFile(file, block, static_cast<unsigned long>(size - done < 100 ? size - done : 100),
                  &written, nullptr);
    }
    CloseHandle(file);
}

inline Path ScratchFolder(const wchar_t* name)
{
    wchar_t temp[300];
    // GetTempPathW returns the length it wrote, where the terminator goes; its path ends in a
    // backslash, which Join keeps from doubling.
    temp[GetTempPathW(299, temp)] = 0;
    wchar_t unique[40];
    int n = 0;
    // Up to 20 characters of name, a hyphen and the process number: "msabi-caller" with process
    // 4120 gives "msabi-caller-4120".
    for (; name[n] && n < 20; ++n)
        unique[n] = name[n];
    unique[n++] = L'-';
    char digits[12];
    int d = 0;
    // Digits come out least significant first and are emitted reversed below; the d == 0 test
    // makes an id of 0 still give "0".
    for (unsigned long id = GetCurrentProcessId(); id || d == 0; id /= 10)
        digits[d++] = static_cast<char>('0' + id % 10);
    while (d > 0)
        unique[n++] = static_cast<wchar_t>(digits[--d]);
    unique[n] = 0;
    const Path folder = Path(temp).Join(unique);
    MakeFolder(folder);
    return folder;
}

inline void RemoveScratch(const Path& folder)
{
    // RemoveDirectoryW removes only an empty directory, and its result is not checked.
    RemoveDirectoryW(folder.Text());
}
