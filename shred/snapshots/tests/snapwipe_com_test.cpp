/*
 * Tests the Snapwipe DLL as a registered COM server. They check the registry values registration
 * wrote and the keys regsvr32 /u removes, the type library's names and help strings, a string
 * resource read with the DLL loaded as data, and creating the class through CoCreateInstance and
 * the messages it sends to a dialog window. A last test loads the DLL directly and calls its
 * region shred exports by decorated name. The fixture supplies m_dll, the DLL's path, and each
 * test that unregisters does so as its last step.
 */
#include "core/unique_handle.h"
#include "shred/snapshots/progress_window.h"
#include "shred/snapshots/snapwipe_identity.h"
#include "shred/snapshots/snapwipe_registration.h"
#include "shred/engine/tests/decorated_export_names.h"
#include "shred/snapshots/tests/snapwipe_dll_support.h"

#include <gtest/gtest.h>

#include <oleauto.h>

#include <string>
#include <vector>

namespace shred::snapshots {
namespace {

using testing::BesideTest;
using testing::DialogWindow;
using testing::KeyExists;
using testing::Received;
using testing::RunRegsvr32;

using SnapwipeCom = testing::RegisteredSnapwipe;

// Reads back every value SnapwipeRegistryValues lists for this DLL under HKEY_CLASSES_ROOT, then
// unregisters and checks that the removed keys are gone.
TEST_F(SnapwipeCom, RegistersEveryValueAndRemovesTheClassKeys)
{
    for (const RegistryValue& value : SnapwipeRegistryValues(m_dll)) {
        HKEY raw = nullptr;
        ASSERT_EQ(::RegOpenKeyExW(HKEY_CLASSES_ROOT, value.key.c_str(), 0, KEY_READ, &raw),
                  ERROR_SUCCESS);
        core::UniqueKey key(raw);
        // The buffer starts zeroed, so a string read from it stays terminated; a value over 2048
        // bytes fails the query and with it the assertion.
        BYTE data[2048] = {};
        DWORD size = sizeof data, type = 0;
        // An empty value name stands for the key's default value, which the query asks for with a
        // null name.
        ASSERT_EQ(::RegQueryValueExW(key.Get(), value.name.empty() ? nullptr : value.name.c_str(),
                                     nullptr, &type, data, &size),
                  ERROR_SUCCESS);
        if (value.isDword) {
            EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
            // A REG_DWORD value is read from the first four bytes of the buffer.
            EXPECT_EQ(*reinterpret_cast<DWORD*>(data), value.number);
        } else {
            EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
            EXPECT_EQ(std::wstring(reinterpret_cast<wchar_t*>(data)), value.text);
        }
    }
    // The path is quoted so a path with spaces reaches regsvr32 whole; exit code 0 means success.
    ASSERT_EQ(RunRegsvr32(L"/u \"" + m_dll + L"\""), 0u);
    for (const std::wstring& key : SnapwipeRemovedKeys())
        EXPECT_FALSE(KeyExists(key));
    // The shared parent keys must survive: unregistering removes only the class's own keys.
    EXPECT_TRUE(KeyExists(L"CLSID"));
    EXPECT_TRUE(KeyExists(L"AppID"));
}

TEST_F(SnapwipeCom, TypeLibraryRegisteredAndRemoved)
{
    ITypeLib* raw = nullptr;
    // Loads the library by its id, version 1.0, language neutral, which works only while it is
    // registered.
    ASSERT_EQ(::LoadRegTypeLib(kSnapwipeLibId, 1, 0, LANG_NEUTRAL, &raw), S_OK);
    // The deleter releases the library when the pointer is reset or goes out of scope.
    std::unique_ptr<ITypeLib, void (*)(ITypeLib*)> library(raw, [](ITypeLib* p) { p->Release(); });
    struct Case
    {
        const GUID* guid;  // NULL: the library itself
        const wchar_t* name;
        const wchar_t* help;
    };
    for (const Case& c :
         std::vector<Case>{{nullptr, L"SnapwipeLib", L"Snapwipe 1.0 Type Library"},
                           {&kISnapwipeoIid, L"ISnapwipeo", L"ISnapwipeo Interface"},
                           {&kSnapwipeoClsid, L"Snapwipeo", L"Snapwipeo Class"}}) {
        BSTR name = nullptr, help = nullptr;
        if (c.guid) {
            ITypeInfo* info = nullptr;
            ASSERT_EQ(library->GetTypeInfoOfGuid(*c.guid, &info), S_OK) << c.name;
            // MEMBERID_NIL asks for the documentation of the type itself rather than one of its
            // members.
            info->GetDocumentation(MEMBERID_NIL, &name, &help, nullptr, nullptr);
            info->Release();
        } else {
            // Index -1 asks for the library's own name and help string.
            library->GetDocumentation(-1, &name, &help, nullptr, nullptr);
        }
        // The strings are compared as wide C strings; a null result fails the check.
        EXPECT_STREQ(name, c.name);
        EXPECT_STREQ(help, c.help);
        ::SysFreeString(name);
        ::SysFreeString(help);
    }
    // Released before unregistering, so no reference to the library is left open.
    library.reset();
    ASSERT_EQ(RunRegsvr32(L"/u \"" + m_dll + L"\""), 0u);
    // After unregistering, the TypeLib key for the library's id must be gone.
    EXPECT_FALSE(KeyExists(L"TypeLib\\{167E5747-3214-4C21-9A67-E5D46DB07DBF}"));
}

TEST_F(SnapwipeCom, ElevationPromptNameIsAResourceString)
{
    // LOAD_LIBRARY_AS_DATAFILE maps the DLL for its resources without running its entry point.
    core::UniqueModule module(::LoadLibraryExW(m_dll.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(module);
    wchar_t text[64] = {};
    ::LoadStringW(module.Get(), 100, text, 64);
    // String resource 100, read into a 64-character buffer, must hold this name.
    EXPECT_STREQ(text, L"Shredding Support Component");
}

// Wine's shadow-copy service cannot create its backup object, so no drive counts as snapshotted
// and only the cancel queries reach the window.
TEST_F(SnapwipeCom, CreatedByClassAndTalksToTheDialogWindow)
{
    ISnapwipeo* raw = nullptr;
    ASSERT_EQ(::CoCreateInstance(kSnapwipeoClsid, nullptr, CLSCTX_INPROC_SERVER, kISnapwipeoIid,
                                 reinterpret_cast<void**>(&raw)),
              S_OK);
    // Releases the object when the test ends, including on a failed assertion.
    std::unique_ptr<ISnapwipeo, void (*)(ISnapwipeo*)> object(raw,
                                                              [](ISnapwipeo* p) { p->Release(); });

    DialogWindow window;
    ASSERT_TRUE(window.Get());
    // The window handle goes to VNTRemovePV as a 16-bit value.
    short dialog = window.Handle16();

    struct Case
    {
        const wchar_t* letters;
        bool cancel;
        HRESULT expected;
        std::vector<Received> received;
    };
    // The query the window gets for each drive letter taken up.
    const Received query{kMsgQueryCancel, 0, kCancelQueryParam};
    // Each case gives the drive letters, whether the window answers the query with a cancel, the
    // expected return value and the expected messages: no letters send nothing, and a cancel on
    // the first query ends with the cancelled query and a percent of 1.
    const std::vector<Case> cases = {
        {L"", false, 1, {}},
        {L"Q", false, 1, {query}},
        {L"QR", true, -10, {query, {kMsgQueryCancel, 0, kCancelledParam}, {kMsgPercent, 1, 0}}},
    };
    for (const Case& c : cases) {
        // received and cancel are static on DialogWindow and shared by all cases, so they are
        // reset before each one.
        DialogWindow::received.clear();
        DialogWindow::cancel = c.cancel;
        BSTR letters = ::SysAllocString(c.letters);
        EXPECT_EQ(object->VNTRemovePV(letters, 7, &dialog), c.expected);
        ::SysFreeString(letters);
        EXPECT_EQ(DialogWindow::received, c.received);
    }
}

// The region exports as callers bind them: by decorated name, Snapwipe's algorithm set.
TEST(SnapwipeRegionExports, OverwriteARangeWithSnapwipesAlgorithms)
{
    // The DLL is loaded from beside the test executable.
    core::UniqueModule module(::LoadLibraryW(BesideTest(L"Snapwipe.dll").c_str()));
    ASSERT_TRUE(module);
    using Create = void*(__stdcall*)(wchar_t*);
    using Part = int(__stdcall*)(void*, int, unsigned long, long, unsigned long, long);
    using Close = int(__stdcall*)(void*);
    const auto create = reinterpret_cast<Create>(
        ::GetProcAddress(module.Get(), shred::testing::decorated::kCreateFileHandle));
    const auto part =
        reinterpret_cast<Part>(::GetProcAddress(module.Get(), shred::testing::decorated::kShredFilePart));
    const auto close =
        reinterpret_cast<Close>(::GetProcAddress(module.Get(), shred::testing::decorated::kCloseFileHandle));
    ASSERT_TRUE(create && part && close);

    // A 64-byte file of zeros in the temp folder is the shred target.
    wchar_t folder[MAX_PATH];
    ::GetTempPathW(MAX_PATH, folder);
    std::wstring path = std::wstring(folder) + L"snapwipe_region.bin";
    {
        core::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(file);
        const std::vector<char> zeros(64, 0);
        DWORD written = 0;
        ::WriteFile(file.Get(), zeros.data(), 64, &written, nullptr);
    }
    void* handle = create(path.data());
    ASSERT_NE(handle, nullptr);
    struct Case
    {
        int algorithmId;
        int expected;
    };
    // The 16 and 32 with zero high parts are the region's offset and length, as the check of bytes
    // 16 to 47 below bears out. Id 7 returns -100 and writes the region, while 100 and 13 return
    // -2.
    for (const Case& c : std::vector<Case>{{7, -100}, {100, -2}, {13, -2}})
        EXPECT_EQ(part(handle, c.algorithmId, 16, 0, 32, 0), c.expected) << c.algorithmId;
    // Closing the handle returns 1.
    EXPECT_EQ(close(handle), 1);

    core::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    char bytes[64] = {};
    DWORD read = 0;
    ::ReadFile(file.Get(), bytes, 64, &read, nullptr);
    // The file was opened with no sharing, so it is closed before it is deleted.
    file.Reset();
    ::DeleteFileW(path.c_str());
    ASSERT_EQ(read, 64u);
    // Only bytes 16 to 47 may change, and they hold the last pass of algorithm 7; the refused ids
    // left the file as it was.
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(bytes[i], i >= 16 && i < 48 ? 0x61 : 0) << i;
}

}  // namespace
}  // namespace shred::snapshots
