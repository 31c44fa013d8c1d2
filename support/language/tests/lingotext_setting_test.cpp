// The current-language setting through the library's exports, against the real registry: the test
// points HKEY_CURRENT_USER at a scratch key of its own for its whole run.
#include "support/language/tests/lingotext_library.h"
#include "tests/support/scratch_removal_win32.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace language::testing {
namespace {

// These are the registry subkeys under HKEY_CURRENT_USER that the tests read. The number is stored
// under kCommon, and the language code under kServerForm and kSettings.
constexpr wchar_t kCommon[] = L"Software\\Vontar Security\\Common";
constexpr wchar_t kServerForm[] = L"Software\\Vontar Security\\Tollan60\\TServerForm";
constexpr wchar_t kSettings[] = L"Software\\Vontar Security\\Vontar70\\Settings";

// One CurrentLanguage value as stored. present is true only when both queries in ReadRaw succeed,
// and type and data then hold the registry's own values.
struct RawValue
{
    bool present = false;
    DWORD type = 0;
    std::vector<BYTE> data;
};

RawValue ReadRaw(const wchar_t* subKey)
{
    RawValue value;
    core::UniqueKey key;
    // A missing key or value leaves present false and data empty, which is how the tests show that
    // nothing was written.
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, subKey, 0, KEY_READ, key.Put()) != ERROR_SUCCESS)
        return value;
    DWORD size = 0;
    // The first query passes no buffer and only learns the value's size in bytes. The second query
    // then fills a buffer of that size.
    if (::RegQueryValueExW(key.Get(), L"CurrentLanguage", nullptr, &value.type, nullptr, &size) !=
        ERROR_SUCCESS)
        return value;
    value.data.resize(size);
    value.present = ::RegQueryValueExW(key.Get(), L"CurrentLanguage", nullptr, &value.type,
                                       value.data.data(), &size) == ERROR_SUCCESS;
    return value;
}

// Copies an object's bytes so they compare with RawValue::data; Bytes(&three, 4) gives the four
// bytes of the DWORD 3 in memory order.
std::vector<BYTE> Bytes(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const BYTE*>(data);
    return std::vector<BYTE>(bytes, bytes + size);
}

void WriteRaw(const wchar_t* subKey, DWORD type, const void* data, DWORD size)
{
    core::UniqueKey key;
    // A failed ASSERT here ends only this helper, not the calling test, which goes on with
    // whatever was written.
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, subKey, 0, nullptr, 0, KEY_WRITE, nullptr,
                                key.Put(), nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(::RegSetValueExW(key.Get(), L"CurrentLanguage", 0, type,
                               static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
}

class LingotextSetting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps this scratch key apart from those of other test processes running
        // at the same time.
        m_scratchName = L"Software\\LingotextTests\\" + std::to_wstring(::GetCurrentProcessId());
        ASSERT_TRUE(m_lib.Load());
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, m_scratchName.c_str(), 0, nullptr, 0,
                                    KEY_ALL_ACCESS, nullptr, m_scratch.Put(), nullptr),
                  ERROR_SUCCESS);
        // From here on, every access this process makes to HKEY_CURRENT_USER lands in the scratch
        // key, and that includes the library's own accesses.
        ASSERT_EQ(::RegOverridePredefKey(HKEY_CURRENT_USER, m_scratch.Get()), ERROR_SUCCESS);
    }

    void TearDown() override
    {
        ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        m_scratch.Reset();
        // The override was lifted first, so this name resolves under the real HKEY_CURRENT_USER
        // rather than inside the scratch key itself. The handle is closed before the tree is
        // deleted.
        testsupport::RemoveScratchKeyTree(HKEY_CURRENT_USER, m_scratchName);
    }

    void Set(DWORD number, const wchar_t* code)
    {
        m_lib.CallSetCurrentLanguage(number, core::CStringCreate(code));
    }

    LingotextLibrary m_lib;
    std::wstring m_scratchName;
    core::UniqueKey m_scratch;
};

TEST_F(LingotextSetting, StoresTheNumberAndTheCodeWithoutTerminator)
{
    // Setting 3 with DE must write 3 as a four-byte REG_DWORD. It must also write the code as
    // REG_SZ data of exactly two wide characters, in both code subkeys.
    Set(3, L"DE");
    const RawValue number = ReadRaw(kCommon);
    ASSERT_TRUE(number.present);
    EXPECT_EQ(number.type, static_cast<DWORD>(REG_DWORD));
    const DWORD three = 3;
    EXPECT_EQ(number.data, Bytes(&three, 4));
    for (const wchar_t* subKey : {kServerForm, kSettings}) {
        const RawValue code = ReadRaw(subKey);
        ASSERT_TRUE(code.present);
        EXPECT_EQ(code.type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(code.data, (std::vector<BYTE>{'D', 0, 'E', 0}));  // 2 bytes a character, no zero
    }

    Set(1, L"NTV");
    EXPECT_EQ(ReadRaw(kServerForm).data, (std::vector<BYTE>{'N', 0, 'T', 0, 'V', 0}));
    EXPECT_EQ(m_lib.getCurrentLanguage(), 1);
}

TEST_F(LingotextSetting, StoredNumberIsReturnedUnchangedWithoutWriting)
{
    // Each stored nonzero number comes back unchanged, 0x12345678 included. The code subkeys stay
    // absent, which shows that the getter wrote nothing.
    for (DWORD stored : {DWORD{9}, DWORD{2}, DWORD{0x12345678}}) {
        WriteRaw(kCommon, REG_DWORD, &stored, sizeof(stored));
        EXPECT_EQ(static_cast<DWORD>(m_lib.getCurrentLanguage()), stored);
        EXPECT_FALSE(ReadRaw(kServerForm).present);
        EXPECT_FALSE(ReadRaw(kSettings).present);
    }
    // The type is not examined: four bytes of binary data are a number as well.
    const DWORD four = 4;
    WriteRaw(kCommon, REG_BINARY, &four, sizeof(four));
    EXPECT_EQ(m_lib.getCurrentLanguage(), 4);
}

// What the user locale of this run picks: "number code" from the environment that CTest sets for
// the locale runs; the plain run only checks that the choice was stored consistently.
TEST_F(LingotextSetting, EmptySettingTakesTheLocaleDefaultAndStoresIt)
{
    const char* expected = std::getenv("LINGOTEXT_EXPECTED_LANGUAGE");
    const DWORD zero = 0;
    const unsigned char tooLong[8] = {3, 0, 0, 0, 3, 0, 0, 0};
    struct Start
    {
        const char* what;
        DWORD type;
        const void* data;
        DWORD size;
    };
    // All three starts count as no setting: no value, the number 0, and eight bytes where four are
    // read. Each must make the getter choose a language and store it.
    const Start starts[] = {
        {"absent", 0, nullptr, 0},
        {"zero", REG_DWORD, &zero, sizeof(zero)},
        {"longer than four bytes", REG_BINARY, tooLong, sizeof(tooLong)},
    };
    for (const Start& start : starts) {
        // Through the scratch key that stands for HKEY_CURRENT_USER, never the user's own.
        testsupport::RemoveScratchKeyTree(m_scratch.Get(), L"Software\\Vontar Security");
        if (start.data)
            WriteRaw(kCommon, start.type, start.data, start.size);
        const int chosen = m_lib.getCurrentLanguage();
        const RawValue number = ReadRaw(kCommon);
        ASSERT_TRUE(number.present) << start.what;
        ASSERT_EQ(number.data.size(), 4u) << start.what;
        EXPECT_EQ(*reinterpret_cast<const DWORD*>(number.data.data()), static_cast<DWORD>(chosen));
        const RawValue code = ReadRaw(kSettings);
        ASSERT_TRUE(code.present) << start.what;
        // The code is stored without a terminator, so its length is half the byte count: four
        // bytes give two characters.
        const std::wstring codeText(reinterpret_cast<const wchar_t*>(code.data.data()),
                                    code.data.size() / 2);
        if (expected) {
            // Each wide character is narrowed to char. A run that picks 3 and DE therefore
            // compares "3 DE" with the text from the environment.
            EXPECT_EQ(std::to_string(chosen) + " " + std::string(codeText.begin(), codeText.end()),
                      expected)
                << start.what;
        }
        EXPECT_EQ(ReadRaw(kServerForm).data, code.data);

        // A second call reads the stored number back and writes nothing.
        testsupport::RemoveScratchKeyTree(m_scratch.Get(), L"Software\\Vontar Security\\Tollan60");
        EXPECT_EQ(m_lib.getCurrentLanguage(), chosen);
        EXPECT_FALSE(ReadRaw(kServerForm).present);
    }
}

}  // namespace
}  // namespace language::testing
