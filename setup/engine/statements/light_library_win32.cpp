#include "setup/engine/statements/light_library_win32.h"

#include <windows.h>

#include "core/copy_bytes_win32.h"
#include "core/link_check_win32.h"
#include "core/new_file_win32.h"
#include "core/own_names_win32.h"
#include "core/text_convert.h"

namespace setup::engine {
namespace {

bool CopyInto(const std::string& source, HANDLE target)
{
    const core::UniqueFile from(::CreateFileA(source.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                              nullptr, OPEN_EXISTING, 0, nullptr));
    return from && core::CopyBytes(from.Get(), target) && ::FlushFileBuffers(target);
}

}  // namespace

std::string LightLibrary::Place(const std::string& source, const std::string& target)
{
    const std::wstring path = core::AnsiToWide(target);
    const HeldName& place = m_name.Place();
    core::UniqueFile copy;
    if (!m_name.Open(path) || place.CreateBeside(L".to", copy, core::kNewFileAccess, 0).empty())
        return "\"" + target + "\": no new file beside it could be made";
    if (!CopyInto(source, copy.Get())) {
        core::DeleteByHandle(copy.Get());
        return {};
    }
    // What holds the name is moved aside as itself: a link goes as the link.
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    core::UniqueFile held = core::OpenInFolder(place.Folder(), place.Name(), DELETE, kShareAll);
    const DWORD openError = held ? ERROR_SUCCESS : ::GetLastError();
    if (!held && openError != ERROR_FILE_NOT_FOUND) {
        core::DeleteByHandle(copy.Get());
        return "\"" + target + "\" could not be opened to be put aside";
    }
    // A link the system does not mark (a host link under Wine) would move what it names: it
    // stays, and so does the copy's place.
    if (held && core::OpensElsewhere(held.Get(), path)) {
        core::DeleteByHandle(copy.Get());
        return "\"" + target + "\" is a link that cannot be moved aside as itself";
    }
    if (held && !m_name.SetAside(held)) {
        core::DeleteByHandle(copy.Get());
        return "\"" + target + "\" could not be put aside";
    }
    if (!m_name.PutInPlace(copy))
        return "\"" + target + "\" could not be replaced";
    return {};
}

PutBackOutcome LightLibrary::Restore(int tries)
{
    return m_name.PutBack(tries);
}

}  // namespace setup::engine
