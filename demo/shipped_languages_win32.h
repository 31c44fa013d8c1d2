// The language libraries the build ships lie beside the demo's programs, as an installed suite has
// them beside its libraries: the demo's windows read their texts from there.
#pragma once

#include "suite/common/language_client_win32.h"
#include "tests/support/program_folder_win32.h"

#include <cstdio>

namespace demo {

class ProgramFolderLocator final : public suite::ISuiteLocator
{
public:
    std::wstring SuiteLibraryFolder(std::wstring_view) override
    {
        return testsupport::ProgramFolder();
    }
    std::wstring ModuleFolder() override { return testsupport::ProgramFolder(); }
};

// A library's message boxes, printed instead of shown.
class PrintedMessages final : public suite::IUserMessages
{
public:
    void Show(std::wstring_view text, std::wstring_view, suite::MessageIcon) override
    {
        std::printf("  message: %ls\n", std::wstring(text).c_str());
        ++shown;
    }
    int shown = 0;
};

}  // namespace demo
