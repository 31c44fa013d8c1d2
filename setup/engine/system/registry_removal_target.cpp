/*
 * Decides whether a registry key may be deleted by a removal. IsRemovableRegistryKey first folds
 * the path with FoldedKey into lower-case names joined by single backslashes, so spelling cannot
 * slip past the tables. It then picks a table by root number: HKEY_CLASSES_ROOT is checked against
 * the class keys, the current user and machine roots go through IsOwnedHiveKey, HKEY_USERS drops
 * the user's hive name first, and HKEY_CURRENT_CONFIG is checked against its two keys. A key that
 * matches any table entry exactly is kept; anything deeper is removable.
 */
#include "setup/engine/system/registry_removal_target.h"

#include <string>

namespace setup::engine {
namespace {

// Keys Windows keeps under a root, lower case; a product's own keys lie beneath them.
constexpr std::string_view kUserKeys[] = {"appevents",
                                          "console",
                                          "control panel",
                                          "environment",
                                          "eudc",
                                          "identities",
                                          "keyboard layout",
                                          "network",
                                          "printers",
                                          "software",
                                          "system",
                                          "volatile environment",
                                          "software\\classes",
                                          "software\\clients",
                                          "software\\microsoft",
                                          "software\\policies",
                                          "software\\wow6432node"};
constexpr std::string_view kMachineKeys[] = {"bcd00000000",
                                             "components",
                                             "drivers",
                                             "hardware",
                                             "sam",
                                             "security",
                                             "software",
                                             "system",
                                             "software\\classes",
                                             "software\\clients",
                                             "software\\microsoft",
                                             "software\\policies",
                                             "software\\wow6432node",
                                             "system\\currentcontrolset"};
// Checked directly under HKEY_CLASSES_ROOT, and beneath "software\classes\" inside a user's or the
// machine's hive.
constexpr std::string_view kClassesKeys[] = {"*",
                                             "allfilesystemobjects",
                                             "appid",
                                             "clsid",
                                             "component categories",
                                             "directory",
                                             "drive",
                                             "folder",
                                             "installer",
                                             "interface",
                                             "mime",
                                             "systemfileassociations",
                                             "typelib",
                                             "unknown",
                                             "wow6432node"};
constexpr std::string_view kConfigKeys[] = {"software", "system"};
// The trailing backslash lets the substring after it be compared as a bare class name;
// "software\classes" itself is already in both hive tables.
constexpr std::string_view kClassesInHive = "software\\classes\\";

// An exact, case-sensitive match, so the key must already be folded by FoldedKey.
template <std::size_t N>
bool Holds(const std::string_view (&keys)[N], std::string_view key)
{
    for (const std::string_view owned : keys) {
        if (owned == key)
            return true;
    }
    return false;
}

// A hive's own key, or one of its classes ("Software\Classes\CLSID" is HKEY_CLASSES_ROOT's).
bool IsOwnedHiveKey(std::string_view key, bool machine)
{
    if (machine ? Holds(kMachineKeys, key) : Holds(kUserKeys, key))
        return true;
    // "software\classes\clsid" leaves "clsid", which is held, so it is owned;
    // "software\classes\clsid\{x}" leaves "clsid\{x}", which is not held, so the product's key
    // under it stays removable.
    return key.starts_with(kClassesInHive) &&
           Holds(kClassesKeys, key.substr(kClassesInHive.size()));
}

// The key's names in lower case, joined by single backslashes.
std::string FoldedKey(std::string_view keyPath)
{
    std::string key;
    std::size_t start = 0;
    // Running to size inclusive flushes the last name, and empty runs from leading, trailing or
    // doubled backslashes are skipped: "\Software\\Classes\" folds to "software\classes". Only
    // ASCII A to Z are lowered.
    for (std::size_t i = 0; i <= keyPath.size(); ++i) {
        if (i == keyPath.size() || keyPath[i] == '\\') {
            if (i > start) {
                if (!key.empty())
                    key += '\\';
                for (const char c : keyPath.substr(start, i - start))
                    key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            }
            start = i + 1;
        }
    }
    return key;
}

}  // namespace

bool IsRemovableRegistryKey(int root, std::string_view keyPath)
{
    const std::string key = FoldedKey(keyPath);
    // Nothing left after folding means the root itself ("" or "\\"), which is never removable.
    if (key.empty())
        return false;
    switch (root) {
        case 0:
            return !Holds(kClassesKeys, key);
        case 1:
            return !IsOwnedHiveKey(key, false);
        case 2:
            return !IsOwnedHiveKey(key, true);
        case 3: {
            // Each key directly under HKEY_USERS is a user's hive (or its classes).
            const std::size_t hive = key.find('\\');
            // A bare hive name directly under HKEY_USERS is kept.
            if (hive == std::string::npos)
                return false;
            const std::string_view inHive = std::string_view(key).substr(hive + 1);
            // "s-1-5-21\software" leaves "software", which is owned, so false;
            // "s-1-5-21_classes\clsid" leaves "clsid", held by the class table, so false.
            return !IsOwnedHiveKey(inHive, false) && !Holds(kClassesKeys, inHive);
        }
        case 4:
            return !Holds(kConfigKeys, key);
        // An unknown root number is never removable.
        default:
            return false;
    }
}

}  // namespace setup::engine
