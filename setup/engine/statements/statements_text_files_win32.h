// The Windows side of the INI and text-file statements: whole-file reads and writes through the
// ANSI file calls, the profile reader and the ANSI code page's conversions.
#pragma once

#include <functional>
#include <string_view>

#include "core/own_names_win32.h"
#include "setup/engine/statements/statements_text_files.h"

namespace setup::engine {

class Win32AnsiCodec final : public IAnsiCodec
{
public:
    std::u16string ToUtf16(std::string_view ansi) override;
    std::string FromUtf16(std::u16string_view text) override;
};

class Win32TextFileSystem final : public ITextFileSystem
{
public:
    // How a whole file is replaced, the new one made with `rules` when given; a test hands in one
    // that fails, or records the rules.
    using ReplaceWhole = std::function<bool(const std::string& path, std::string_view bytes,
                                            const core::FolderRules* rules)>;

    // `owners` tells whose a file to append to is: the system's when none is given.
    // `temporaryFolder` is the run's (the system's when empty): a file written whole there is made
    // with rules of the run's own, since every user may read what takes its rules there (the
    // temporary folder of a run as SYSTEM, a TEMP set to C:\Temp); elsewhere it takes its folder's.
    explicit Win32TextFileSystem(ReplaceWhole replaceWhole = {},
                                 core::IOwnerSource* owners = nullptr,
                                 std::wstring temporaryFolder = {});
    TextFileRead ReadFile(const std::string& path) override;
    bool WriteFile(const std::string& path, const std::string& bytes) override;
    AppendOutcome AppendFile(const std::string& path, const std::string& bytes) override;
    std::string ReadIniValue(const std::string& file, const std::string& section,
                             const std::string& key) override;
    IAnsiCodec& Codec() override { return m_codec; }

private:
    bool IsOthersFile(void* file);
    bool InTemporaryFolder(const std::string& path);

    Win32AnsiCodec m_codec;
    ReplaceWhole m_replaceWhole;
    core::Win32OwnerSource m_systemOwners;
    core::IOwnerSource& m_owners;
    std::wstring m_temporaryFolder;
};

// The process's own services, one instance each.
TextFileStatementServices Win32TextFileStatementServices(IWow64Services& wow64);

}  // namespace setup::engine
