/*
 * Finds fixture files below ARCHIVE_FIXTURE_DIR, reads them whole as bytes, and describes what
 * each archive entry should hold. ExpectedContent takes an entry's bytes from its file below
 * "input/" or, where it has no path, from its literal content. MethodFixtures reads the list of
 * method archives and their outcomes from "methods/list.txt".
 */
#include "tests/support/fixture_files.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace standins::archive::testing {

std::string FixturePath(const std::string& relativePath)
{
    return std::string(ARCHIVE_FIXTURE_DIR) + "/" + relativePath;
}

std::vector<std::uint8_t> ReadFixture(const std::string& relativePath)
{
    std::ifstream file(FixturePath(relativePath), std::ios::binary);
    // A missing file throws rather than giving an empty vector, so empty bytes always mean an
    // empty file.
    if (!file) {
        throw std::runtime_error("missing fixture " + relativePath);
    }
    // Stream-buffer iterators take every byte as it is, whitespace included.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file),
                                     std::istreambuf_iterator<char>());
}

std::vector<std::uint8_t> ExpectedContent(const FixtureEntry& entry)
{
    // Folders and "empty.txt" have neither path nor content, so they expect no bytes.
    if (entry.inputPath.empty()) {
        return std::vector<std::uint8_t>(entry.content.begin(), entry.content.end());
    }
    return ReadFixture("input/" + entry.inputPath);
}

const std::vector<FixtureEntry>& FixtureEntries()
{
    // Built once on the first call; the reference stays valid for the rest of the run.
    static const std::vector<FixtureEntry> entries = {
        {u"docs", "", true, ""},
        {u"docs\\deeper", "", true, ""},
        {u"empty folder", "", true, ""},
        {u"empty.txt", "", false, ""},
        {u"docs\\deeper\\program.exe", "docs/deeper/program.exe", false, ""},
        {u"docs\\noise.bin", "docs/noise.bin", false, ""},
        {u"readme.txt", "readme.txt", false, ""},
        {u"\u00dcnic\u00f6de-\u00e9.txt", "", false, "Latin letters\n"},
        {u"\u043a\u0438\u0440\u0438\u043b\u043b\u0438\u0446\u0430.txt", "", false, "Cyrillic\n"},
    };
    return entries;
}

std::vector<MethodFixture> MethodFixtures()
{
    const std::vector<std::uint8_t> bytes = ReadFixture("methods/list.txt");
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    std::vector<MethodFixture> fixtures;
    std::string name, outcome, method;
    // Words are separated by whitespace: a name, an outcome, and a method only after "refused";
    // "a.7z refused m b.7z ok" gives {"a.7z", "m"} and {"b.7z", ""}.
    while (lines >> name >> outcome) {
        // Cleared so that an archive that extracts does not keep the method of the one before.
        method.clear();
        if (outcome == "refused")
            lines >> method;
        fixtures.push_back({name, method});
    }
    return fixtures;
}

}  // namespace standins::archive::testing
