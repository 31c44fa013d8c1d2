/*
 * Loads pictures stored as resources of the running executable. For a bitmap, it rebuilds a BMP
 * file from the resource by working out where the pixel data starts and putting a file header in
 * front, so TBitmap can read it. Icons and cursors are loaded as shared handles through
 * LoadImageA.
 */
#include "setup/ui/framework/resource_pictures_win32.h"

#include <cstdint>
#include <cstring>

namespace setup::ui {

std::string BitmapResourceFile(const std::string& name)
{
    HMODULE module = ::GetModuleHandleA(nullptr);
    HRSRC found = ::FindResourceA(module, name.c_str(), MAKEINTRESOURCEA(2));  // RT_BITMAP
    HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    const auto* data = loaded ? static_cast<const std::uint8_t*>(::LockResource(loaded)) : nullptr;
    const DWORD size = found ? ::SizeofResource(module, found) : 0;
    // Any failed step, or a resource too short to hold an info header, gives an empty string.
    if (!data || size < sizeof(BITMAPINFOHEADER))
        return {};
    // A bitmap resource is a BMP file without its file header: the header says where the
    // pixels start, after the colour table or the bit masks.
    BITMAPINFOHEADER info;
    std::memcpy(&info, data, sizeof(info));
    DWORD colours = info.biClrUsed;
    // With no explicit count, a palette of 2^bitCount entries follows: an 8-bit bitmap with a
    // 40-byte header starts its pixels at 14 + 40 + 256 * 4 = 1078.
    if (colours == 0 && info.biBitCount <= 8)
        colours = 1u << info.biBitCount;
    DWORD offset = sizeof(BITMAPFILEHEADER) + info.biSize + colours * sizeof(RGBQUAD);
    // Only the 40-byte header keeps its three bit masks outside itself; larger headers already
    // count them in biSize.
    if (info.biCompression == BI_BITFIELDS && info.biSize == sizeof(BITMAPINFOHEADER))
        offset += 3 * sizeof(DWORD);
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;  // "BM"
    header.bfSize = static_cast<DWORD>(sizeof(header) + size);
    header.bfOffBits = offset;
    std::string file(reinterpret_cast<const char*>(&header), sizeof(header));
    file.append(reinterpret_cast<const char*>(data), size);
    return file;
}

HICON IconResource(const std::string& name, int size)
{
    return static_cast<HICON>(
        ::LoadImageA(::GetModuleHandleA(nullptr), name.c_str(), IMAGE_ICON, size, size, LR_SHARED));
}

HCURSOR CursorResource(const std::string& name)
{
    return static_cast<HCURSOR>(::LoadImageA(::GetModuleHandleA(nullptr), name.c_str(),
                                             IMAGE_CURSOR, 0, 0, LR_SHARED | LR_DEFAULTSIZE));
}

}  // namespace setup::ui
