// The fixture of the launch statements' tests: each test in its own temporary folder, with the
// tests' own program (the launch probe) and what it records of its start read back.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "setup/engine/testing/statements_test_support.h"

namespace setup::engine::testing {

std::string CurrentFolder();
// The file's bytes, or nothing when there is no such file.
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);

// The probe's record: its command line, folder and environment entries.
struct ProbeRecord
{
    std::string commandLine;
    std::string folder;
    unsigned long processId = 0;
    std::string tail;     // the last line of its own image: what a light setup carries
    std::string library;  // the first line of the archive library beside it (LAUNCH_PROBE_LIBRARY)
    std::vector<std::string> environment;

    bool HasEntry(const std::string& entry) const;
};

ProbeRecord ReadRecord(const std::string& path);

class LaunchStatementTest : public StatementTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    static std::string ProbePath();
    // A copy of a file of the test build in a folder of this test.
    std::string CopyIntoFolder(const std::string& name, const std::string& subFolder);
    bool WaitForRecord(DWORD timeoutMs = 20000);

    std::string m_folder;
    std::string m_record;
    std::string m_startFolder;
};

}  // namespace setup::engine::testing
