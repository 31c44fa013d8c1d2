/*
 * Builds the scratch folder and dialog pool that each wizard test runs against, writes page files,
 * and answers the pages' file system queries. WritePageFile turns form text into a binary stream
 * behind a resource header, writes it as a .dfm file and puts a rules file with CRLF lines beside
 * it. FakePageSystem answers directory queries from its folders set, file checks from the real
 * disk and scroll queries from its map. WizardRun creates a randomly named temporary folder, gives
 * the pool that path ending in a separator, and frees the pool before deleting the folder.
 */
#include "setup/wizard/tests/wizard_fixture.h"

#include <fstream>
#include <iterator>
#include <random>

#include "setup/forms/binary_form.h"
#include "setup/forms/text_form.h"
#include "setup/rtl/exceptions.h"
#include "setup/wizard/dialog_pool.h"
#include "tests/support/scratch_removal.h"

namespace setup::wizard::testing {

namespace {

// Removes trailing separators but keeps at least one character: "C:\\Data\\" becomes "C:\\Data",
// "C:\\" becomes "C:" (matching an entry of "C:" in the folders set), and "\\" stays as it is.
std::string WithoutTrailingBackslash(std::string path)
{
    while (path.size() > 1 && (path.back() == '\\' || path.back() == '/'))
        path.pop_back();
    return path;
}

}  // namespace

std::string WritePageFile(const std::filesystem::path& folder, const std::string& name,
                          const std::string& formText, const std::vector<std::string>& rules)
{
    const std::vector<std::uint8_t> stream = forms::WriteBinaryForm(forms::ReadTextForm(formText));
    std::vector<std::uint8_t> file = forms::FormResourceHeader(name, stream.size());
    file.insert(file.end(), stream.begin(), stream.end());
    const std::string path = (folder / (name + ".dfm")).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    // The rules file is always written, so a page with no rules gets an empty one.
    std::ofstream rulesFile(path + ".qbrf", std::ios::binary);
    for (const std::string& rule : rules)
        rulesFile << rule << "\r\n";
    return path;
}

bool FakePageSystem::DirectoryExists(const std::string& path)
{
    return folders.count(WithoutTrailingBackslash(path)) > 0;
}

bool FakePageSystem::FileExists(const std::string& path)
{
    return std::filesystem::is_regular_file(path);
}

std::vector<std::string> FakePageSystem::ReadLines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw rtl::Exception("Cannot open file \"" + path + "\"");
    std::vector<std::string> lines;
    // getline splits only on LF, so a trailing CR is dropped to make CRLF and LF files read the
    // same.
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::optional<ScrollState> FakePageSystem::VerticalScroll(ui::TCustomMemo& memo)
{
    const auto found = scroll.find(&memo);
    if (found == scroll.end())
        return std::nullopt;
    return found->second;
}

WizardRun::WizardRun()
    : folder(std::filesystem::temp_directory_path() /
             ("wizard-" + std::to_string(std::random_device{}()))),
      application(loop, &peers), runtime(engine, application, system)
{
    std::filesystem::create_directories(folder);
    std::string support = folder.string();
    // This makes the support path passed to InitDialogPool always end in a separator.
    if (support.back() != '\\' && support.back() != '/')
        support += std::filesystem::path::preferred_separator;
    InitDialogPool(runtime, support);
}

WizardRun::~WizardRun()
{
    // The pool is freed before the scratch tree it was given is removed.
    FreeDialogPool(runtime);
    testsupport::RemoveScratchTree(folder);
}

}  // namespace setup::wizard::testing
