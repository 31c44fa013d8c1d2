#include "setup/engine/statements/light_library_win32.h"

#include <windows.h>

#include <string_view>

#include "core/copy_bytes_win32.h"
#include "core/link_check_win32.h"
#include "core/new_file_win32.h"
#include "core/own_names_win32.h"
#include "core/text_convert.h"

namespace setup::engine {
namespace {

// Whether `file` holds, from its start, what `source` holds (nothing where there is none: null).
bool SameBytes(void* source, void* file)
{
    if (source == nullptr) {
        LARGE_INTEGER size{};
        return ::GetFileSizeEx(file, &size) && size.QuadPart == 0;
    }
    core::SameBytesCheck check(file);
    const LARGE_INTEGER start{};
    return ::SetFilePointerEx(source, start, nullptr, FILE_BEGIN) &&
           core::ReadEach(source, [&check](std::string_view part) { return check.Next(part); }) &&
           check.AtEnd();
}

bool IsMissing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

std::string LightLibrary::Place(const std::string& source, const std::string& target)
{
    const std::wstring path = core::AnsiToWide(target);
    const HeldName& place = m_name.Place();
    core::UniqueFile copy;
    if (!m_name.Open(path) || place.CreateBeside(L".to", copy).empty())
        return "\"" + target + "\": no new file beside it could be made";
    // Nobody writes the run's own library while it is copied and read back. A run without one
    // places an empty file: whatever another put at the name is never loaded instead.
    const core::UniqueFile from(::CreateFileA(source.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                              nullptr, OPEN_EXISTING, 0, nullptr));
    const DWORD readError = from ? ERROR_SUCCESS : ::GetLastError();
    void* const ownLibrary = from ? from.Get() : nullptr;
    if (!from && !IsMissing(readError)) {
        core::DeleteByHandle(copy.Get());
        return "this setup's own library \"" + source + "\" cannot be read (error " +
               std::to_string(readError) + "), so none is put beside \"" + target + "\"";
    }
    if ((from && !core::CopyBytes(from.Get(), copy.Get())) || !::FlushFileBuffers(copy.Get())) {
        core::DeleteByHandle(copy.Get());
        return "\"" + target + "\": this setup's own library could not be copied beside it";
    }
    // What holds the name is moved aside as itself: a link goes as the link.
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    core::UniqueFile held = core::OpenInFolder(place.Folder(), place.Name(), DELETE, kShareAll);
    const DWORD openError = held ? ERROR_SUCCESS : ::GetLastError();
    if (!held && openError != ERROR_FILE_NOT_FOUND) {
        core::DeleteByHandle(copy.Get());
        if (HoldWhenTheRunsOwn(ownLibrary))
            return {};
        return "\"" + target + "\" is held by another and is not the library of this setup";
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
        return "\"" + target + "\" could not be replaced by a copy held as it was written";
    // Whoever may write the copy (on a volume without access rules, anybody) could have changed it
    // before it was held: what the light setup loads must be what was written.
    if (!SameBytes(ownLibrary, m_name.Held()))
        return "\"" + target + "\": the copy written there was changed before it was held";
    return {};
}

bool LightLibrary::HoldWhenTheRunsOwn(void* source)
{
    const HeldName& place = m_name.Place();
    // Held as the other holds it: nobody writes, moves or deletes it while either light setup
    // runs; a file with other names could be written through them.
    core::UniqueFile there =
        core::OpenInFolder(place.Folder(), place.Name(), GENERIC_READ, FILE_SHARE_READ);
    if (!there || !core::IsSoleFile(there.Get(), place.Path()) || !SameBytes(source, there.Get()))
        return false;
    m_leftInPlace = std::move(there);
    return true;
}

PutBackOutcome LightLibrary::Restore(int tries)
{
    m_leftInPlace.Reset();
    return m_name.PutBack(tries);
}

}  // namespace setup::engine
