#include "setup/engine/statements/light_setup_win32.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "core/copy_bytes_win32.h"
#include "core/link_check_win32.h"
#include "core/new_file_win32.h"
#include "core/own_names_win32.h"
#include "core/text_convert.h"
#include "setup/engine/script/image_overlay.h"
#include "setup/rtl/stream.h"

namespace setup::engine {
namespace {

constexpr std::size_t kHeaderBytes = 4096;
constexpr std::size_t kChunk = 64 * 1024;

// Hands the light setup's bytes to `take` a part at a time: the program's image up to its end,
// then the whole of the carried file. Once to write them, once to read them back.
bool EachLightSetupPart(rtl::TStream& image, HANDLE carried,
                        const std::function<bool(std::string_view)>& take)
{
    try {
        std::vector<std::uint8_t> buffer(std::max(kChunk, kHeaderBytes));
        const auto headers = static_cast<std::size_t>(
            std::min<std::int64_t>(image.Size(), static_cast<std::int64_t>(kHeaderBytes)));
        image.SetPosition(0);
        image.ReadBuffer(buffer.data(), headers);
        const auto end = ImageEndFromHeaders(buffer.data(), headers);
        if (!end || *end > static_cast<std::uint64_t>(image.Size()))
            return false;
        image.SetPosition(0);
        for (std::uint64_t left = *end; left > 0;) {
            const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(left, kChunk));
            image.ReadBuffer(buffer.data(), chunk);
            if (!take({reinterpret_cast<const char*>(buffer.data()), chunk}))
                return false;
            left -= chunk;
        }
    } catch (...) {
        return false;
    }
    const LARGE_INTEGER start{};
    return ::SetFilePointerEx(carried, start, nullptr, FILE_BEGIN) && core::ReadEach(carried, take);
}

// A file of its own: no folder, and no link, which would carry what it names.
bool IsPlainFile(HANDLE file, const std::wstring& path)
{
    BY_HANDLE_FILE_INFORMATION info{};
    return ::GetFileInformationByHandle(file, &info) &&
           (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ==
               0 &&
           !core::OpensElsewhere(file, path);
}

}  // namespace

bool LightSetup::Build(const std::string& program, const std::string& file, std::string& refusal)
{
    const std::wstring path = core::AnsiToWide(file);
    if (!m_name.Open(path))
        return false;
    const HeldName& place = m_name.Place();
    // Held from here on as itself: read, moved aside and back through this handle; nobody else
    // may write, move or delete it meanwhile.
    core::UniqueFile carried =
        core::OpenInFolder(place.Folder(), place.Name(), GENERIC_READ | DELETE, FILE_SHARE_READ);
    if (!carried || !IsPlainFile(carried.Get(), path))
        return false;
    // Read the same, nobody writing it, for the light setup's writing and its reading back.
    std::unique_ptr<rtl::TStream> image;
    try {
        image = rtl::OpenFileStream(program, rtl::FileStreamMode::OpenReadDenyWrite);
    } catch (...) {
        return false;
    }
    // The light setup and the file's saved place are new files of the run's own: names others
    // made first beside the file ("p1.to", "p1.nox") are left as they are.
    core::UniqueFile light;
    if (place.CreateBeside(L".to", light).empty())
        return false;
    const auto write = [&light](std::string_view part) {
        return core::WriteAll(light.Get(), part);
    };
    if (!EachLightSetupPart(*image, carried.Get(), write) || !m_name.SetAside(carried)) {
        core::DeleteByHandle(light.Get());
        return false;
    }
    // Between its writing and its holding, the light setup could be changed by whoever may write
    // it (on a volume without access rules, anybody): what is held must be what was written.
    if (m_name.PutInPlace(light)) {
        core::SameBytesCheck check(m_name.Held());
        const auto compare = [&check](std::string_view part) { return check.Next(part); };
        if (EachLightSetupPart(*image, m_name.Saved(), compare) && check.AtEnd())
            return true;
    }
    refusal = "\"" + file + "\": the light setup written there could not be held as it was " +
              "written, and is not started";
    return false;
}

std::string LightSetup::Path() const
{
    return core::WideToAnsi(m_name.Place().Path());
}

std::string LightSetup::SavedPath() const
{
    return core::WideToAnsi(m_name.SavedPath());
}

PutBackOutcome LightSetup::PutBack(int tries)
{
    return m_name.PutBack(tries);
}

}  // namespace setup::engine
