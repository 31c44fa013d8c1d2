/*
 * Gives the share statements the Windows share and printer-sharing calls, bound by name at run
 * time through two tables of entry points built on first use. Each share method turns a
 * ShareRecord into the level-1 or level-2 record, whose texts point straight into the caller's
 * strings, so those strings must outlive the call. Results are the API's own status codes: 0 on
 * success, or ERROR_PROC_NOT_FOUND when a needed entry point is null. Printer sharing reads the
 * printer's level-2 record, edits its share name and shared bit, and writes it back within one
 * open/close pair.
 */
#include "setup/sysconfig/security/share_api_win32.h"

#include <windows.h>

#include <lm.h>
#include <winspool.h>

#include <vector>

#include "core/library_function_win32.h"

namespace setup::sysconfig::security {

namespace {

// The network and spooler libraries are bound on first use: only share statements need them, and
// loading them at every start of the setup program costs (the spooler's reads the printers then).
struct NetShareFunctions
{
    // An entry point is null when it could not be bound; each method checks the ones it calls
    // before using them.
    decltype(&::NetShareAdd) add;
    decltype(&::NetShareDel) del;
    decltype(&::NetShareGetInfo) getInfo;
    decltype(&::NetShareSetInfo) setInfo;
    decltype(&::NetApiBufferFree) freeBuffer;
};

const NetShareFunctions& NetShare()
{
    // A function-local static is built once, on the first call, even when first calls come from
    // several threads; later calls return the same table.
    static const NetShareFunctions functions{
        core::LibraryFunction<decltype(&::NetShareAdd)>(L"netapi32.dll", "NetShareAdd"),
        core::LibraryFunction<decltype(&::NetShareDel)>(L"netapi32.dll", "NetShareDel"),
        core::LibraryFunction<decltype(&::NetShareGetInfo)>(L"netapi32.dll", "NetShareGetInfo"),
        core::LibraryFunction<decltype(&::NetShareSetInfo)>(L"netapi32.dll", "NetShareSetInfo"),
        core::LibraryFunction<decltype(&::NetApiBufferFree)>(L"netapi32.dll", "NetApiBufferFree")};
    return functions;
}

struct SpoolerFunctions
{
    decltype(&::OpenPrinterW) open;
    decltype(&::GetPrinterW) get;
    decltype(&::SetPrinterW) set;
    decltype(&::ClosePrinter) close;
};

const SpoolerFunctions& Spooler()
{
    // Built once, like the network table, and only when a printer statement first needs it.
    static const SpoolerFunctions functions{
        core::LibraryFunction<decltype(&::OpenPrinterW)>(L"winspool.drv", "OpenPrinterW"),
        core::LibraryFunction<decltype(&::GetPrinterW)>(L"winspool.drv", "GetPrinterW"),
        core::LibraryFunction<decltype(&::SetPrinterW)>(L"winspool.drv", "SetPrinterW"),
        core::LibraryFunction<decltype(&::ClosePrinter)>(L"winspool.drv", "ClosePrinter")};
    return functions;
}

// The records are the headers' own for each bitness: pointers make them 32 bytes on x86 and 56 on
// x64, so no size is written down by hand.
static_assert(sizeof(SHARE_INFO_2) == (sizeof(void*) == 8 ? 56 : 32));
// SHARE_INFO_1 holds a pointer, a DWORD and a pointer: 8 + 4 + 4 padding + 8 = 24 bytes on x64,
// and 4 + 4 + 4 = 12 on x86.
static_assert(sizeof(SHARE_INFO_1) == (sizeof(void*) == 8 ? 24 : 12));

// The Win32 calls take non-const LPWSTR; the pointer stays valid only while `text` lives and is
// not changed.
LPWSTR Text(const std::wstring& text)
{
    return const_cast<LPWSTR>(text.c_str());
}

// A null server name makes the NetShare calls act on the local computer.
LPWSTR ServerOrLocal(const std::wstring& server)
{
    return server.empty() ? nullptr : Text(server);
}

// A null text from the API becomes an empty string, so callers never hold a null.
std::wstring Copy(const wchar_t* text)
{
    return text ? std::wstring(text) : std::wstring();
}

// The record in the layout of the level; its texts stay owned by `share`.
SHARE_INFO_2 ToInfo2(const ShareRecord& share)
{
    SHARE_INFO_2 info{};
    info.shi2_netname = Text(share.netName);
    info.shi2_type = share.type;
    info.shi2_remark = Text(share.remark);
    info.shi2_permissions = share.permissions;
    // A maxUses of -1 casts to 0xFFFFFFFF, which the API reads as unlimited uses.
    info.shi2_max_uses = static_cast<DWORD>(share.maxUses);
    info.shi2_current_uses = share.currentUses;
    info.shi2_path = Text(share.path);
    // An empty password is passed as null rather than as an empty text.
    info.shi2_passwd = share.password.empty() ? nullptr : Text(share.password);
    return info;
}

SHARE_INFO_1 ToInfo1(const ShareRecord& share)
{
    SHARE_INFO_1 info{};
    info.shi1_netname = Text(share.netName);
    info.shi1_type = share.type;
    info.shi1_remark = Text(share.remark);
    return info;
}

}  // namespace

std::uint32_t Win32ShareApi::ShareAdd(const std::wstring& server, int level,
                                      const ShareRecord& share)
{
    // Both records are built on the stack and one is chosen by level; any level other than 2 sends
    // the level-1 record, and both stay alive until the call returns.
    SHARE_INFO_2 info2 = ToInfo2(share);
    SHARE_INFO_1 info1 = ToInfo1(share);
    LPBYTE buffer =
        level == 2 ? reinterpret_cast<LPBYTE>(&info2) : reinterpret_cast<LPBYTE>(&info1);
    if (!NetShare().add)
        return ERROR_PROC_NOT_FOUND;
    // The last argument is null, so no index of a bad parameter is reported back.
    return NetShare().add(ServerOrLocal(server), static_cast<DWORD>(level), buffer, nullptr);
}

std::uint32_t Win32ShareApi::ShareDel(const std::wstring& server, const std::wstring& netName)
{
    if (!NetShare().del)
        return ERROR_PROC_NOT_FOUND;
    // The last argument is the reserved value, which must be 0.
    return NetShare().del(ServerOrLocal(server), Text(netName), 0);
}

std::uint32_t Win32ShareApi::ShareGetInfo(const std::wstring& server, const std::wstring& netName,
                                          int level, ShareRecord& share)
{
    const NetShareFunctions& net = NetShare();
    if (!net.getInfo || !net.freeBuffer)
        return ERROR_PROC_NOT_FOUND;
    LPBYTE buffer = nullptr;
    const NET_API_STATUS result =
        net.getInfo(ServerOrLocal(server), Text(netName), static_cast<DWORD>(level), &buffer);
    // On failure the buffer is neither read nor freed here.
    if (result != NERR_Success)
        return result;
    // Any level other than 2 is read as SHARE_INFO_1, which carries only name, type and remark;
    // every other field of `share` is reset to its default.
    if (level == 2) {
        const auto* info = reinterpret_cast<const SHARE_INFO_2*>(buffer);
        share = {Copy(info->shi2_netname),
                 info->shi2_type,
                 Copy(info->shi2_remark),
                 info->shi2_permissions,
                 static_cast<std::int32_t>(info->shi2_max_uses),
                 info->shi2_current_uses,
                 Copy(info->shi2_path),
                 Copy(info->shi2_passwd)};
    } else {
        const auto* info = reinterpret_cast<const SHARE_INFO_1*>(buffer);
        share = ShareRecord{};
        share.netName = Copy(info->shi1_netname);
        share.type = info->shi1_type;
        share.remark = Copy(info->shi1_remark);
    }
    // The texts were copied into `share` above, so the API's buffer can be released before
    // returning.
    net.freeBuffer(buffer);
    return 0;
}

std::uint32_t Win32ShareApi::ShareSetInfo(const std::wstring& server, const std::wstring& netName,
                                          int level, const ShareRecord& share)
{
    SHARE_INFO_2 info2 = ToInfo2(share);
    SHARE_INFO_1 info1 = ToInfo1(share);
    LPBYTE buffer =
        level == 2 ? reinterpret_cast<LPBYTE>(&info2) : reinterpret_cast<LPBYTE>(&info1);
    if (!NetShare().setInfo)
        return ERROR_PROC_NOT_FOUND;
    return NetShare().setInfo(ServerOrLocal(server), Text(netName), static_cast<DWORD>(level),
                              buffer, nullptr);
}

std::uint32_t Win32ShareApi::SetPrinterShare(const std::wstring& printerName,
                                             const std::wstring& netName)
{
    const SpoolerFunctions& spooler = Spooler();
    if (!spooler.open || !spooler.get || !spooler.set || !spooler.close)
        return ERROR_PROC_NOT_FOUND;
    // Full access is requested because SetPrinter needs it to change the level-2 record.
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE printer = nullptr;
    if (!spooler.open(Text(printerName), &printer, &defaults))
        return GetLastError();
    DWORD needed = 0;
    // The first call, with no buffer, only reports the size into `needed`; its failure is expected
    // and ignored.
    spooler.get(printer, 2, nullptr, 0, &needed);
    std::uint32_t result = 0;
    std::vector<BYTE> buffer(needed);
    // A `needed` of 0 means the size query failed, and GetLastError still holds its reason.
    if (needed == 0 || !spooler.get(printer, 2, buffer.data(), needed, &needed)) {
        result = GetLastError();
    } else {
        auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
        if (netName.empty()) {
            info->Attributes &= ~PRINTER_ATTRIBUTE_SHARED;
        } else {
            // pShareName points into `netName`, which must outlive the SetPrinter call below.
            info->pShareName = Text(netName);
            info->Attributes |= PRINTER_ATTRIBUTE_SHARED;
        }
        info->pSecurityDescriptor = nullptr;  // the printer's security stays as it is
        // Command 0 writes the edited record as it stands.
        if (!spooler.set(printer, 2, buffer.data(), 0))
            result = GetLastError();
    }
    // The printer is closed on every path after a successful open; `result` keeps the failing
    // call's code, or 0.
    spooler.close(printer);
    return result;
}

}  // namespace setup::sysconfig::security
