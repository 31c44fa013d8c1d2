// Loads the language library built beside the test and binds its exports by name, as the suite's
// programs do.
#pragma once

#include "core/cstring_abi.h"
#include "core/unique_handle.h"

#include <windows.h>

#include <string>

namespace language::testing {

// Each pointer stays null until Load binds it. Load reports success only when the library loaded
// and all nine exports were found, so a caller checks its result before calling through any
// pointer.
struct LingotextLibrary
{
    // The machine-level signatures: a string result comes back through the caller's slot.
    using ByInt = core::CStringW*(WINAPI*)(core::CStringW*, int, int);
    using ByString = core::CStringW*(WINAPI*)(core::CStringW*, int, core::CStringArg);
    using ByStringW = wchar_t*(WINAPI*)(int, const wchar_t*);
    using ByStringA = char*(WINAPI*)(int, const char*);
    using GetCurrent = int(WINAPI*)();
    using SetCurrent = void(WINAPI*)(DWORD, core::CStringArg);
    using LanguageInt = int(WINAPI*)(core::CStringArg);
    using BitmapIdOf = int(WINAPI*)(int, core::CStringArg);
    using Amount = int(WINAPI*)();

    // Owns the loaded library. The bound pointers point into it, so they are used only while this
    // member keeps it loaded.
    core::UniqueModule module;
    ByInt getStringByInt = nullptr;
    ByString getStringByString = nullptr;
    ByStringW getStringByStringW = nullptr;
    ByStringA getStringByStringA = nullptr;
    GetCurrent getCurrentLanguage = nullptr;
    SetCurrent setCurrentLanguage = nullptr;
    LanguageInt getLanguageInt = nullptr;
    BitmapIdOf getBitmapId = nullptr;
    Amount getAmountLanguages = nullptr;

    static std::wstring PathBesideTest()
    {
        wchar_t exe[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
        std::wstring path = exe;
        // With no separator in the path, find_last_of gives npos, and npos + 1 wraps to 0. The
        // resize then empties the path, and only the library's bare file name is returned.
        path.resize(path.find_last_of(L"\\/") + 1);
        return path + L"Lingotext_DE.dll";
    }

    template <typename F>
    void Bind(F& target, const char* name)
    {
        // GetProcAddress gives null for a name the library does not export, and that null is left
        // in the target for Load's final check.
        target = reinterpret_cast<F>(::GetProcAddress(module.Get(), name));
    }

    // The calls as a caller writes them: arguments handed over, results owned by the caller.
    core::CStringW CallGetStringByInt(int column, int row)
    {
        // The slot starts empty from nullptr. The export fills it and returns a pointer, and the
        // string behind that pointer becomes the result.
        core::CStringW slot{nullptr};
        return *getStringByInt(&slot, column, row);
    }
    core::CStringW CallGetStringByString(int column, core::CStringW key)
    {
        core::CStringW slot{nullptr};
        // The argument object is declared before the call, so what Pass hands over stays alive
        // until the export returns.
        core::CStringArgument argument(key);
        return *getStringByString(&slot, column, argument.Pass());
    }
    void CallSetCurrentLanguage(DWORD number, core::CStringW code)
    {
        core::CStringArgument argument(code);
        setCurrentLanguage(number, argument.Pass());
    }
    int CallGetLanguageInt(core::CStringW name)
    {
        core::CStringArgument argument(name);
        return getLanguageInt(argument.Pass());
    }
    int CallGetBitmapId(int language, core::CStringW name)
    {
        core::CStringArgument argument(name);
        return getBitmapId(language, argument.Pass());
    }

    bool Load()
    {
        module.Reset(::LoadLibraryW(PathBesideTest().c_str()));
        // On a failed load every pointer is left null and no export is bound.
        if (!module)
            return false;
        Bind(getStringByInt, "GetStringByInt");
        Bind(getStringByString, "GetStringByString");
        Bind(getStringByStringW, "GetStringByStringW");
        Bind(getStringByStringA, "GetStringByStringA");
        Bind(getCurrentLanguage, "GetCurrentLanguage");
        Bind(setCurrentLanguage, "SetCurrentLanguage");
        Bind(getLanguageInt, "GetLanguageInt");
        Bind(getBitmapId, "GetBitmapId");
        Bind(getAmountLanguages, "GetAmountLanguages");
        return getStringByInt && getStringByString && getStringByStringW && getStringByStringA &&
               getCurrentLanguage && setCurrentLanguage && getLanguageInt && getBitmapId &&
               getAmountLanguages;
    }
};

}  // namespace language::testing
