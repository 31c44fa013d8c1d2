/*
 * Builds a CF_HDROP payload on request: QueryInterface hands out the object itself for IUnknown
 * and IDataObject, and GetData makes a fresh movable global block on each call, holding a
 * DROPFILES header followed by the wide paths.
 */
#include "tests/support/drop_files_data_object_win32.h"

#include <shlobj.h>

#include <cstring>

namespace testsupport {

HRESULT STDMETHODCALLTYPE DropFilesDataObject::QueryInterface(REFIID iid, void** object)
{
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
        *object = this;
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE DropFilesDataObject::GetData(FORMATETC* format, STGMEDIUM* medium)
{
    // The tymed must include HGLOBAL, the only medium made here.
    if (!m_offersDrop || format->cfFormat != CF_HDROP || !(format->tymed & TYMED_HGLOBAL))
        return DV_E_FORMATETC;
    std::wstring names;
    for (const std::wstring& path : m_paths)
        names += path + L'\0';
    // Each path ends with its own null and the list with one more: {"a", "bc"} gives "a\0bc\0\0",
    // 6 wide characters.
    names += L'\0';
    const SIZE_T bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (!block)
        return E_OUTOFMEMORY;
    auto* drop = static_cast<DROPFILES*>(::GlobalLock(block));
    // Offset of the names from the block's start, right after the header.
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(drop + 1, names.data(), names.size() * sizeof(wchar_t));
    ::GlobalUnlock(block);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = block;
    // No release object: the receiver frees the block.
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE DropFilesDataObject::QueryGetData(FORMATETC* format)
{
    return m_offersDrop && format->cfFormat == CF_HDROP ? S_OK : DV_E_FORMATETC;
}

}  // namespace testsupport
