// The Flash frame's real hosting path under Xvfb: the player's class is served in this process by
// a small control of the test's own, created by the system's class lookup and attached to atl.dll's
// host window inside the frame; it records what the frame asks of it. Without it the frame shows
// its failure text, as on a machine with no player.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "setup/ui/flash/flash_frame.h"
#include "setup/ui/flash/flash_system_win32.h"
#include "setup/ui/tests/page_windows_fixture_win32.h"
#include "tests/support/scratch_folder_win32.h"

namespace setup::ui::testing {
namespace {

// Dispatch ids that GetIDsOfNames hands out for the three method names. Invoke matches on these,
// while the two property puts it records arrive by the fixed ids 102 and 106, which are never
// handed out by name.
constexpr DISPID kPercentLoaded = 1001;
constexpr DISPID kPlay = 1002;
constexpr DISPID kStop = 1003;

// Shared by the test, the factory and every player the factory makes, so the test can read what
// the frame asked for after the player is gone. It must outlive the registered class object and
// any player made from it.
struct ControlRecord
{
    // Each request in the order it arrived: "movie <path>", "loop on" or "loop off", "play" or
    // "stop".
    std::vector<std::string> calls;
    // The player's child window while it is active in place. DoVerb skips a second activation
    // while this is set, and the last Release destroys the window and resets this to null.
    HWND window = nullptr;
    // Set by PlayerWindowProc on a left-button press.
    bool clicked = false;
    // Set when a player's last reference goes, so a test can check that the frame let go of it.
    bool released = false;
};

// Window procedure installed on the player's window. It finds the record through the window's user
// data, which DoVerb stores before installing this procedure, then passes every message on to the
// default procedure.
LRESULT CALLBACK PlayerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // wParam must equal MK_LBUTTON exactly, so a press with Shift, Ctrl or another button also
    // held is not counted.
    if (message == WM_LBUTTONDOWN && wParam == MK_LBUTTON)
        reinterpret_cast<ControlRecord*>(::GetWindowLongPtrA(window, GWLP_USERDATA))->clicked = true;
    return ::DefWindowProcA(window, message, wParam, lParam);
}

// Stands in for the player: a dispatch interface with its Movie and Loop properties and its
// three methods, an OLE object that makes its window when activated in place.
class StandInPlayer final : public IDispatch, public IOleObject, public IOleInPlaceObject
{
public:
    // Holds the record by reference. The player starts with one reference, which belongs to
    // whoever created it.
    explicit StandInPlayer(ControlRecord& record) : m_record(record) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        // IUnknown and IDispatch give the same IDispatch pointer, and IOleWindow is served through
        // IOleInPlaceObject, which derives from it.
        if (iid == IID_IUnknown || iid == IID_IDispatch)
            *object = static_cast<IDispatch*>(this);
        else if (iid == IID_IOleObject)
            *object = static_cast<IOleObject*>(this);
        else if (iid == IID_IOleInPlaceObject || iid == IID_IOleWindow)
            *object = static_cast<IOleInPlaceObject*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        // Each interface handed out carries its own reference, which the caller balances with
        // Release.
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_references;
        // On the last release the player destroys its window and clears the record's window, so a
        // later player on the same record can activate again. Then it deletes itself.
        if (left == 0) {
            m_record.released = true;
            if (m_record.window)
                ::DestroyWindow(m_record.window);
            m_record.window = nullptr;
            delete this;
        }
        // Returns the count it took before the delete and does not touch any member after it.
        return left;
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                            DISPID* ids) override
    {
        // Only the first name is looked up. With no names an empty string is used, which matches
        // none.
        const std::wstring name = count ? names[0] : L"";
        // For example, "Play" gives 1002, while "Movie" gives DISPID_UNKNOWN and the call returns
        // DISP_E_UNKNOWNNAME.
        ids[0] = name == L"PercentLoaded" ? kPercentLoaded
                 : name == L"Play"        ? kPlay
                 : name == L"Stop"        ? kStop
                                          : DISPID_UNKNOWN;
        return ids[0] == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO*, UINT*) override
    {
        // A put counts only when it comes with exactly one argument.
        const bool put = (flags & DISPATCH_PROPERTYPUT) && parameters->cArgs == 1;
        // Id 102 with a string is recorded as "movie " plus the path narrowed one wide character
        // per char, which keeps an ASCII path unchanged.
        if (id == 102 && put && parameters->rgvarg[0].vt == VT_BSTR) {
            const std::wstring movie = parameters->rgvarg[0].bstrVal;
            m_record.calls.push_back("movie " + std::string(movie.begin(), movie.end()));
        } else if (id == 106 && put && parameters->rgvarg[0].vt == VT_BOOL) {
            // Any nonzero VARIANT_BOOL records "loop on", and zero records "loop off".
            m_record.calls.push_back(parameters->rgvarg[0].boolVal ? "loop on" : "loop off");
        } else if (id == kPercentLoaded && result) {
            ::VariantInit(result);
            result->vt = VT_I4;
            result->lVal = 100;
        } else if (id == kPlay) {
            m_record.calls.push_back("play");
        } else if (id == kStop) {
            m_record.calls.push_back("stop");
        } else {
            // Anything else fails here and records nothing, including a put of the wrong type to
            // 102 or 106.
            return DISP_E_MEMBERNOTFOUND;
        }
        return S_OK;
    }

    // IOleObject
    HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override
    {
        *site = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Close(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InitFromData(IDataObject*, BOOL, DWORD) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject**) override
    {
        return E_NOTIMPL;
    }
    // Only in-place activation makes a window, and only while the record has none. Every other
    // verb, and a repeat, succeeds without doing anything.
    HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG, IOleClientSite*, LONG, HWND parent,
                                     LPCRECT rect) override
    {
        if (verb != OLEIVERB_INPLACEACTIVATE || m_record.window)
            return S_OK;
        // With no rectangle given, the window gets a 10 by 10 placeholder at the parent's origin.
        RECT place = rect ? *rect : RECT{0, 0, 10, 10};
        // A visible STATIC child of the host's window. Its user data is stored before its
        // procedure is replaced, so PlayerWindowProc always finds the record.
        m_record.window = ::CreateWindowExA(0, "STATIC", "player", WS_CHILD | WS_VISIBLE,
                                            place.left, place.top, place.right - place.left,
                                            place.bottom - place.top, parent, nullptr, nullptr,
                                            nullptr);
        ::SetWindowLongPtrA(m_record.window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(&m_record));
        ::SetWindowLongPtrA(m_record.window, GWLP_WNDPROC,
                            reinterpret_cast<LONG_PTR>(&PlayerWindowProc));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetExtent(DWORD, SIZEL*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    // Reports no OLEMISC flags.
    HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD, DWORD* status) override
    {
        *status = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleInPlaceObject
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override
    {
        *window = m_record.window;
        // Fails until DoVerb has made the window, and fails again once Release has destroyed it.
        return m_record.window ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE UIDeactivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT, LPCRECT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override { return E_NOTIMPL; }

private:
    ControlRecord& m_record;
    // Starts at one for the creator. CreateInstance drops that reference after handing out the
    // requested interface.
    ULONG m_references = 1;
};

// Class object for the player's class id. It lives inside ServedPlayer on the test's stack, so its
// reference counts are constant and it never deletes itself.
class StandInFactory final : public IClassFactory
{
public:
    explicit StandInFactory(ControlRecord& record) : m_record(record) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (iid != IID_IUnknown && iid != IID_IClassFactory) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        // Aggregation is refused.
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // The player starts at one reference and QueryInterface adds one on success. Release then
        // drops the creator's reference, so the caller becomes the only owner. If the interface
        // was refused, the player is deleted there and the record is marked released.
        auto* player = new StandInPlayer(m_record);
        const HRESULT result = player->QueryInterface(iid, object);
        player->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    ControlRecord& m_record;
};

// A page with one Flash frame, 200 by 100 at 10,10 on a 400 by 300 form. The fixture also writes a
// movie file to the temp folder and starts OLE on the thread before anything uses it.
class FlashHostTest : public PageWindowsTest
{
protected:
    FlashHostTest()
    {
        ::OleInitialize(nullptr);
        // A fixed file name in the temp folder, so every run writes the same file.
        movie = (std::filesystem::temp_directory_path() / "flash-host-movie.swf").string();
        // A plain movie of 300 by 200 pixels.
        const unsigned char header[] = {'F', 'W', 'S', 10, 0, 0, 0, 0, 0x78, 0x00, 0x02, 0xEE,
                                        0x00, 0x00, 0x07, 0xD0, 0x00, 0, 0};
        std::ofstream(movie, std::ios::binary)
            .write(reinterpret_cast<const char*>(header), sizeof(header));
        // The page's Flash calls go through this fixture's flash system.
        app.flashSystem = &flash;
        ShowPageText("object Page: TForm\n  ClientWidth = 400\n  ClientHeight = 300\n"
                     "  object Movie: TFlashFrame\n    Left = 10\n    Top = 10\n"
                     "    Width = 200\n    Height = 100\n  end\nend\n");
    }
    ~FlashHostTest() override
    {
        // The movie is closed, releasing any player, before the file is removed and OLE is shut
        // down.
        CloseFlashMovie(Frame());
        std::filesystem::remove(movie);
        ::OleUninitialize();
    }
    TFlashFrame& Frame() { return Find<TFlashFrame>("Movie"); }
    FlashSource Source()
    {
        // A support file path that does not exist, plus the caption the frame shows when no player
        // can be made.
        return FlashSource{flash, "C:\\no\\such\\support\\flash.ocx", "Unable to play Flash movie"};
    }
    // Serves the player's class in this process for the scope of the object.
    struct ServedPlayer
    {
        explicit ServedPlayer(ControlRecord& record) : factory(record)
        {
            CLSID player{};
            // The class id text is taken as exactly 38 wide characters, the length of a braced
            // GUID, and then parsed.
            std::wstring text(kFlashPlayerClassId, kFlashPlayerClassId + 38);
            ::CLSIDFromString(text.data(), &player);
            // While registered, in-process creation of the player class in this process is served
            // by the factory, and every creation makes a new StandInPlayer.
            registered = SUCCEEDED(::CoRegisterClassObject(player, &factory, CLSCTX_INPROC_SERVER,
                                                           REGCLS_MULTIPLEUSE, &cookie));
        }
        ~ServedPlayer()
        {
            // Only a successful registration is revoked.
            if (registered)
                ::CoRevokeClassObject(cookie);
        }
        StandInFactory factory;
        DWORD cookie = 0;
        bool registered = false;
    };

    Win32FlashSystem flash;
    std::string movie;
};

TEST_F(FlashHostTest, ThePlayerIsHostedInTheFrameAndTakesTheMovie)
{
    ControlRecord record;
    ServedPlayer served(record);
    ASSERT_TRUE(served.registered);
    Frame().autoScale = false;
    // With loop set, the record is expected to hold "loop on".
    Frame().loop = true;
    OpenFlashMovie(Frame(), Source(), movie);
    ASSERT_NE(Frame().Player(), nullptr);
    // An empty caption means no failure text is shown.
    EXPECT_EQ(Frame().Caption(), "");
    PlayFlashMovie(Frame());
    // The frame's requests in order: movie path, loop, play. PercentLoaded reads leave no entry.
    EXPECT_EQ(record.calls,
              (std::vector<std::string>{"movie " + movie, "loop on", "play"}));
    // Wine's atl.dll does not activate the control in place, so no control window to check:
    // the host window sits in the frame at the movie's size.
    HWND host = ::GetWindow(WindowOf(Frame()), GW_CHILD);
    ASSERT_NE(host, nullptr);
    RECT placed{};
    ::GetWindowRect(host, &placed);
    // Outer size of the host window, read in screen coordinates.
    EXPECT_EQ(placed.right - placed.left, 298);
    EXPECT_EQ(placed.bottom - placed.top, 198);

    // Closing must send Stop, destroy the host window and drop the player's last reference.
    CloseFlashMovie(Frame());
    EXPECT_EQ(record.calls.back(), "stop");
    EXPECT_FALSE(::IsWindow(host));
    EXPECT_TRUE(record.released);
}

// With no served class the lookup fails, so there is no player and the caption is the source's
// failure text.
TEST_F(FlashHostTest, WithNoPlayerOnTheMachineTheFrameSaysSo)
{
    OpenFlashMovie(Frame(), Source(), movie);
    EXPECT_EQ(Frame().Player(), nullptr);
    EXPECT_EQ(Frame().Caption(), "Unable to play Flash movie");
}

// The setup's player goes into the system folder over what is there: a whole new file, so a name
// that shares the old file's data (a hard link made elsewhere) keeps it.
TEST(FlashPlayerCopy, IsAWholeNewFileInTheTargetsPlace)
{
    const testsupport::ScratchFolder scratch;
    const std::string source = scratch.Write("player.ocx", "new player");
    const std::string other = scratch.Write("other.dat", "kept");
    const std::string target = scratch.NarrowPath() + "flash.ocx";
    // Before the copy, the target is a second name for other.dat's data.
    ASSERT_TRUE(::CreateHardLinkA(target.c_str(), other.c_str(), nullptr));
    Win32FlashSystem flash;
    ASSERT_TRUE(flash.CopyOver(source, target));
    // The target holds the new contents while other.dat keeps its own, so the copy replaced the
    // name instead of writing into the shared data.
    EXPECT_EQ(scratch.Read("flash.ocx"), "new player");
    EXPECT_EQ(scratch.Read("other.dat"), "kept");
}

}  // namespace
}  // namespace setup::ui::testing
