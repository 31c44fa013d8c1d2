#include "setup/engine/statements/light_setup.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "setup/engine/script/image_overlay.h"
#include "setup/rtl/exceptions.h"
#include "setup/rtl/stream.h"

namespace setup::engine {

namespace {

constexpr std::size_t kHeaderBytes = 4096;
constexpr int kPutBackTries = 300;
constexpr std::chrono::milliseconds kPutBackPause{100};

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

bool RetryWhileHeld(const std::function<bool()>& attempt)
{
    for (int tried = 0; tried < kPutBackTries; ++tried) {
        if (attempt())
            return true;
        std::this_thread::sleep_for(kPutBackPause);
    }
    return false;
}

void RemoveLightSetup(const std::string& file, const std::string& saved)
{
    // Back only into a free name: what another put there once the light setup went stays, and
    // the file keeps waiting where it is.
    bool removed = false;
    RetryWhileHeld([&] {
        std::error_code failed;
        if (!removed)
            removed = std::filesystem::remove(file, failed) || !failed;
        return removed && rtl::MoveWithoutReplacing(saved, file);
    });
}

}  // namespace setup::engine
