#include "setup/engine/statements/light_setup.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "setup/engine/script/image_overlay.h"
#include "setup/rtl/exceptions.h"
#include "setup/rtl/stream.h"

namespace setup::engine {

namespace {

constexpr std::size_t kHeaderBytes = 4096;

void CopyBytes(rtl::TStream& from, rtl::TStream& to, std::uint64_t count)
{
    std::vector<std::uint8_t> buffer(64 * 1024);
    while (count > 0) {
        const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(count, buffer.size()));
        from.ReadBuffer(buffer.data(), chunk);
        to.WriteBuffer(buffer.data(), chunk);
        count -= chunk;
    }
}

}  // namespace

std::string BuildLightSetup(const std::string& program, const std::string& file)
{
    // The light setup and the file's saved place are new files of the run's own: names others
    // made first beside the file ("p1.to", "p1.nox") are left as they are.
    std::string written;
    std::string saved;
    try {
        auto image = rtl::OpenFileStream(program, rtl::FileStreamMode::OpenReadDenyWrite);
        auto carried = rtl::OpenFileStream(file, rtl::FileStreamMode::OpenReadDenyWrite);
        std::vector<std::uint8_t> headers(static_cast<std::size_t>(
            std::min<std::int64_t>(image->Size(), static_cast<std::int64_t>(kHeaderBytes))));
        image->ReadBuffer(headers.data(), headers.size());
        const auto end = ImageEndFromHeaders(headers.data(), headers.size());
        if (!end || *end > static_cast<std::uint64_t>(image->Size()))
            return {};
        {
            auto light = rtl::CreateFreeFileStream(file, ".to", written);
            image->SetPosition(0);
            CopyBytes(*image, *light, *end);
            CopyBytes(*carried, *light, static_cast<std::uint64_t>(carried->Size()));
        }
        carried.reset();
        saved = rtl::MoveToFreeName(file, file, ".nox");
        if (saved.empty())
            throw rtl::EFCreateError(file + ".nox");
        std::error_code failed;
        std::filesystem::rename(written, file, failed);
        if (failed) {
            std::filesystem::rename(saved, file, failed);
            throw std::filesystem::filesystem_error("light setup", failed);
        }
        return saved;
    } catch (...) {
        std::error_code ignored;
        if (!written.empty())
            std::filesystem::remove(written, ignored);
        return {};
    }
}

void RemoveLightSetup(const std::string& file, const std::string& saved)
{
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    std::filesystem::rename(saved, file, ignored);
}

}  // namespace setup::engine
