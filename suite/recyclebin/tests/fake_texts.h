// Language texts and a registry for the tests: every text is "<key>@<language>" unless set; both
// record each key they are asked for.
#pragma once

#include "suite/recyclebin/trashwipe_settings.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace trashwipe::testing {

// Looks up the exact language first, then language -1, then makes a text from the key:
// Text(L"Title", 2) with nothing set gives "Title@2".
class FakeTexts final : public ILanguageTexts
{
public:
    std::wstring Text(std::wstring_view key, int languageIndex) override
    {
        // Each key asked is recorded once, whether or not a text was set for it.
        asked.emplace(key);
        auto found = texts.find({std::wstring(key), languageIndex});
        if (found != texts.end())
            return found->second;
        auto any = texts.find({std::wstring(key), -1});
        if (any != texts.end())
            return any->second;
        return std::wstring(key) + L"@" + std::to_wstring(languageIndex);
    }
    int CurrentLanguage() override { return current; }

    // Language -1 answers for every language.
    std::map<std::pair<std::wstring, int>, std::wstring> texts;
    int current = 0;
    std::set<std::wstring> asked;
};

// Values are stored under "key|value". The root is logged but is not part of the map key, so the
// same key under two roots shares one value.
class FakeStore final : public ISettingsStore
{
public:
    struct Access
    {
        SettingsRoot root;
        std::wstring key;
        std::wstring value;
    };
    std::uint32_t ReadDword(SettingsRoot root, const std::wstring& key,
                            std::wstring_view value) override
    {
        reads.push_back({root, key, std::wstring(value)});
        auto found = dwords.find(key + L"|" + std::wstring(value));
        // An unset number reads as 0.
        return found == dwords.end() ? 0 : found->second;
    }
    long WriteDword(SettingsRoot root, const std::wstring& key, std::wstring_view value,
                    std::uint32_t number) override
    {
        writes.push_back({root, key, std::wstring(value)});
        dwords[key + L"|" + std::wstring(value)] = number;
        // Every write reports 0 and is logged like a read.
        return 0;
    }
    std::optional<std::wstring> ReadText(SettingsRoot root, const std::wstring& key,
                                         std::wstring_view value) override
    {
        // ReadText logs its reads as well. Nothing in the store writes strings, so tests fill that
        // map directly.
        reads.push_back({root, key, std::wstring(value)});
        auto found = strings.find(key + L"|" + std::wstring(value));
        if (found == strings.end())
            return std::nullopt;
        return found->second;
    }

    std::map<std::wstring, std::uint32_t> dwords;
    std::map<std::wstring, std::wstring> strings;
    std::vector<Access> reads;
    std::vector<Access> writes;
};

}  // namespace trashwipe::testing
