// The Microsoft-decorated names under which Volumewipe and Snapwipe export the shred engine, for
// the bitness of the test program: callers built with Microsoft's compiler bind these names.
#pragma once

#ifdef _WIN64
#define SHRED_PTR "PEA"  // a 64-bit pointer
#define SHRED_CONV "A"   // __cdecl, which is all there is on x64
#else
#define SHRED_PTR "PA"
#define SHRED_CONV "G"  // __stdcall
#endif

// The string class of the file-done callback: ATL's in Volumewipe, MFC's in Snapwipe.
#define SHRED_ATL_STRING "V?$CStringT@_WV?$StrTraitATL@_WV?$ChTraitsCRT@_W@ATL@@@ATL@@@ATL@@"
#define SHRED_MFC_STRING "V?$CStringT@_WV?$StrTraitMFC_DLL@_WV?$ChTraitsCRT@_W@ATL@@@@@ATL@@"

namespace shred::testing::decorated {

inline constexpr const char kVolumeShredFile[] =
    "?VNTShredFile@@Y" SHRED_CONV "H" SHRED_PTR "_WH" SHRED_PTR "X" SHRED_PTR SHRED_PTR
    "X" SHRED_PTR "DP6" SHRED_CONV "X1HHHH_K2M4@ZP6" SHRED_CONV "X1" SHRED_ATL_STRING "HH@ZH@Z";
inline constexpr const char kVolumeShredFileEx[] =
    "?VNTShredFileEx@@Y" SHRED_CONV "H" SHRED_PTR "_W" SHRED_PTR "U_OW_RUN@@" SHRED_PTR
    "X" SHRED_PTR SHRED_PTR "X" SHRED_PTR "DP6" SHRED_CONV "X2HHHH_K3M5@ZP6" SHRED_CONV
    "X2" SHRED_ATL_STRING "HH@ZH@Z";
inline constexpr const char kSnapShredFile[] =
    "?VNTShredFile@@Y" SHRED_CONV "H" SHRED_PTR "_WH" SHRED_PTR "X" SHRED_PTR SHRED_PTR
    "X" SHRED_PTR "DP6" SHRED_CONV "X1HHHH_K2M4@ZP6" SHRED_CONV "X1" SHRED_MFC_STRING "H@ZH@Z";
inline constexpr const char kSnapShredFileEx[] =
    "?VNTShredFileEx@@Y" SHRED_CONV "H" SHRED_PTR "_W" SHRED_PTR "U_OW_RUN@@" SHRED_PTR
    "X" SHRED_PTR SHRED_PTR "X" SHRED_PTR "DP6" SHRED_CONV "X2HHHH_K3M5@ZP6" SHRED_CONV
    "X2" SHRED_MFC_STRING "H@ZH@Z";
inline constexpr const char kCreateFileHandle[] =
    "?VNTCreateFileHandle@@Y" SHRED_CONV SHRED_PTR "X" SHRED_PTR "_W@Z";
inline constexpr const char kShredFilePart[] =
    "?VNTShredFilePart@@Y" SHRED_CONV "H" SHRED_PTR "XHKJKJ@Z";
inline constexpr const char kCloseFileHandle[] =
    "?VNTCloseFileHandle@@Y" SHRED_CONV "H" SHRED_PTR "X@Z";
inline constexpr const char kWipeFileSlack[] =
    "?VNTWipeFileSlack@@Y" SHRED_CONV "H" SHRED_ATL_STRING "HHP6" SHRED_CONV "XHH@Z" SHRED_PTR
    "X" SHRED_PTR SHRED_PTR "X" SHRED_PTR "DH@Z";
inline constexpr const char kWipeFreeDiskSpace[] =
    "?VNTWipeFreeDiskSpace@@Y" SHRED_CONV "HDHH" SHRED_PTR SHRED_PTR "X" SHRED_PTR
    "DP6" SHRED_CONV "XHKKH@Z" SHRED_PTR "X@Z";
inline constexpr const char kWipeSpecifiedFileSlack[] =
    "?VNTWipeSpecifiedFileSlack@@Y" SHRED_CONV "H" SHRED_PTR "_WH@Z";

}  // namespace shred::testing::decorated
