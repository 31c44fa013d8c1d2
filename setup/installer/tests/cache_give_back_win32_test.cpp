// What the holds that made the installer cache folder anew made and moved aside, given back where
// the run did not write the cache there, or kept where it did: the folder made removed (with what
// the run put in it where the one moved aside is to go back), the one moved aside put back whole;
// what another process holds open left where it is, said in the trace and handed back. The owner
// stand-in answers for the folder found at the name (Wine keeps no owners).
#include "setup/installer/cache_folder_win32.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/text_convert.h"
#include "setup/installer/installer_cache.h"
#include "tests/support/folder_keeping_win32.h"
#include "tests/support/owners_by_path_win32.h"
#include "tests/support/scratch_folder_win32.h"

namespace setup::sysconfig::installer::testing {
namespace {

using testsupport::OwnersByPath;

constexpr const char* kGiveBackCacheId = "{C0C0C0C0-0000-0000-0000-000000000005}";

const OwnersByPath::Answer kGiveBackUsersMayAdd{core::Owner::Administrators, false, true};

bool TracedAny(const std::vector<std::string>& lines, const std::string& part)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(part) != std::string::npos;
    });
}

// A first install's hold for web media, then the one of "Apply Changes", which finds the folder
// held; the media the run put in the folder made, in a folder of their own and one read-only file.
// Where the run comes to write no cache, everything both holds made and moved goes back: the
// folder found at the name back at it, whole, as itself, the one made gone with the media. Where
// it did, nothing goes back. A folder made where nothing stood is removed only while empty: its
// media stay for a later run.
TEST(InstallerCacheGiveBack, WhatTheHoldsMadeAndMovedGoesBackTogetherUnlessKept)
{
    struct Case
    {
        const char* name;
        bool found;  // a folder users may add to stood at the name
        bool kept;   // Windows Installer completed
    };
    const std::vector<Case> cases = {
        {"found, given back", true, false},
        {"found, kept", true, true},
        {"made where nothing stood, given back", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ScratchFolder scratch;
        const std::wstring cache = scratch / core::AnsiToWide(kGiveBackCacheId);
        const std::wstring aside = scratch / L"~0";
        OwnersByPath owners;
        std::optional<core::FileIdentity> found;
        if (c.found) {
            scratch.Make(kGiveBackCacheId);
            scratch.Write(std::string(kGiveBackCacheId) + "\\setup.exe", "theirs");
            owners.Set(cache, kGiveBackUsersMayAdd);
            found = core::IdentityAt(cache);
        }
        std::vector<std::string> traced;
        Win32CacheFolder folder(owners, core::MakeFolderOnWay, {},
                                [&](const std::string& line) { traced.push_back(line); });
        std::string reason;
        ASSERT_EQ(folder.Hold(scratch.NarrowPath(), kGiveBackCacheId, true, true, reason),
                  engine::CacheHold::Made)
            << reason;
        scratch.Make(std::string(kGiveBackCacheId) + "\\Docs");
        scratch.Write(std::string(kGiveBackCacheId) + "\\Docs\\readme.txt", "read me");
        const std::string locked = scratch.Write(std::string(kGiveBackCacheId) + "\\Docs.7zip", "");
        ASSERT_TRUE(::SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_READONLY));
        ASSERT_EQ(folder.Hold(scratch.NarrowPath(), kGiveBackCacheId, true, true, reason),
                  engine::CacheHold::Made)
            << reason;
        EXPECT_EQ(folder.MovedAsideToGiveBack(), c.found);
        if (c.kept)
            folder.Keep();
        EXPECT_EQ(folder.GiveBack(), std::vector<engine::LeftAside>{});

        if (c.kept) {
            EXPECT_TRUE(core::SameIdentity(core::IdentityAt(aside), *found));
            EXPECT_EQ(scratch.Read(std::string(kGiveBackCacheId) + "\\Docs\\readme.txt"),
                      "read me");
        } else if (c.found) {
            EXPECT_TRUE(core::SameIdentity(core::IdentityAt(cache), *found));
            EXPECT_EQ(testsupport::FolderNames(cache), std::vector<std::wstring>{L"setup.exe"});
            EXPECT_FALSE(testsupport::FolderExists(aside));
            EXPECT_TRUE(TracedAny(traced, "with what it put there"))
                << ::testing::PrintToString(traced);
            EXPECT_TRUE(TracedAny(traced, "put back whole")) << ::testing::PrintToString(traced);
        } else {
            EXPECT_EQ(scratch.Read(std::string(kGiveBackCacheId) + "\\Docs\\readme.txt"),
                      "read me");
            EXPECT_TRUE(TracedAny(traced, "<Left>")) << ::testing::PrintToString(traced);
        }
        EXPECT_FALSE(folder.MovedAsideToGiveBack());
        ::SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// Another process holds the folder made, or the one moved aside, open as a user who may read it
// would, sharing no deletion, when the run gives them back: what it holds stays where it is, the
// folder moved aside whole wherever it is left, and the give-back hands back where that is, with a
// line of the trace for each folder left.
TEST(InstallerCacheGiveBack, AFolderAnotherProcessHoldsOpenIsLeftAndSaidSo)
{
    struct Case
    {
        const char* name;
        bool madeHeld;  // the folder made, else the one moved aside
    };
    const std::vector<Case> cases = {{"the folder made", true}, {"the folder moved aside", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ScratchFolder scratch;
        const std::wstring cache = scratch / core::AnsiToWide(kGiveBackCacheId);
        const std::wstring aside = scratch / L"~0";
        scratch.Make(kGiveBackCacheId);
        scratch.Write(std::string(kGiveBackCacheId) + "\\setup.exe", "theirs");
        OwnersByPath owners;
        owners.Set(cache, kGiveBackUsersMayAdd);
        const core::FileIdentity found = core::IdentityAt(cache);
        std::vector<std::string> traced;
        Win32CacheFolder folder(owners, core::MakeFolderOnWay, {},
                                [&](const std::string& line) { traced.push_back(line); });
        std::string reason;
        ASSERT_EQ(folder.Hold(scratch.NarrowPath(), kGiveBackCacheId, true, true, reason),
                  engine::CacheHold::Made)
            << reason;
        const core::FileIdentity made = core::IdentityAt(cache);
        std::vector<engine::LeftAside> left;
        {
            testsupport::FolderKeeping other(c.madeHeld ? cache : aside,
                                             testsupport::FolderKeeping::Way::Reading);
            ASSERT_TRUE(other.Keeping()) << other.Failure();
            left = folder.GiveBack();
        }
        const std::string cachePath = scratch.NarrowPath() + kGiveBackCacheId + "\\";
        const std::string asidePath = scratch.NarrowPath() + "~0\\";
        EXPECT_EQ(left, (std::vector<engine::LeftAside>{{cachePath, asidePath}}));
        EXPECT_TRUE(core::SameIdentity(core::IdentityAt(aside), found));
        EXPECT_EQ(scratch.Read("~0\\setup.exe"), "theirs");
        EXPECT_EQ(testsupport::FolderExists(cache), c.madeHeld);
        if (c.madeHeld) {
            EXPECT_TRUE(core::SameIdentity(core::IdentityAt(cache), made));
        }
        EXPECT_EQ(std::count_if(traced.begin(), traced.end(),
                                [](const std::string& line) {
                                    return line.find("<Left>") != std::string::npos;
                                }),
                  c.madeHeld ? 2 : 1)
            << ::testing::PrintToString(traced);
        EXPECT_TRUE(TracedAny(traced, "all it held is there")) << ::testing::PrintToString(traced);
    }
}

}  // namespace
}  // namespace setup::sysconfig::installer::testing
