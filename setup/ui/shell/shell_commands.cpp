/*
 * Turns key presses into shell commands by parsing the shortcut texts once into packed codes, with
 * the key in the low byte and modifier bits above it. It also decides what a chosen context-menu
 * id means, runs the shell's command when that is the action, and tells network paths apart.
 */
#include "setup/ui/shell/shell_commands.h"

#include <array>
#include <utility>

#include "setup/forms/type_info.h"
#include "setup/ui/shell/shell_namespace.h"

namespace setup::ui {

namespace {

// Modifier bits above the key's byte; a key press is packed with them so it compares equal to a
// parsed shortcut code.
constexpr std::uint16_t kShiftBit = 0x2000;
constexpr std::uint16_t kCtrlBit = 0x4000;
constexpr std::uint16_t kAltBit = 0x8000;

struct CommandKey
{
    const char* text;
    ShellCommand command;
};

// The texts are those a translator sees; they are parsed the way menu shortcuts are.
constexpr CommandKey kCommandKeys[] = {
    {"Ctrl+A", ShellCommand::SelectAll}, {"Del", ShellCommand::Delete},
    {"Ctrl+C", ShellCommand::Copy},      {"Ctrl+X", ShellCommand::Cut},
    {"Ctrl+V", ShellCommand::Paste},     {"F5", ShellCommand::Refresh},
    {"F2", ShellCommand::Rename},
};

}  // namespace

ShellCommand ShellCommandOfKey(std::uint16_t key, TShiftState shift)
{
    // Parsed once, on the first call, in the same order as kCommandKeys.
    static const auto parsed = [] {
        std::array<std::pair<std::uint16_t, ShellCommand>, std::size(kCommandKeys)> table{};
        for (std::size_t i = 0; i < table.size(); ++i)
            table[i] = {forms::TextToShortCut(kCommandKeys[i].text), kCommandKeys[i].command};
        return table;
    }();
    // Keys outside 1..255 would run into the modifier bits, so they map to no command.
    if (key == 0 || key > 0xFF)
        return ShellCommand::None;
    // Example: Ctrl+C packs 'C' (0x43) with kCtrlBit into 0x4043.
    std::uint16_t shortCut = key;
    if (shift.Has(ssShift))
        shortCut |= kShiftBit;
    if (shift.Has(ssCtrl))
        shortCut |= kCtrlBit;
    if (shift.Has(ssAlt))
        shortCut |= kAltBit;
    for (const auto& [code, command] : parsed) {
        if (code == shortCut)
            return command;
        // Adding Shift to Del's code lets Shift+Del match Delete as well.
        if (command == ShellCommand::Delete && (code | kShiftBit) == shortCut)
            return command;
    }
    return ShellCommand::None;
}

ShellMenuAction ActionOfMenuCommand(int id, const std::string& verb)
{
    // A dismissed menu yields 0, which becomes None.
    if (id <= 0)
        return ShellMenuAction::None;
    if (id < kFirstShellCommand)
        return ShellMenuAction::SendTo;
    if (id == kRenameShellCommand || verb == "rename")
        return ShellMenuAction::Rename;
    return ShellMenuAction::Invoke;
}

ShellMenuChoice TrackShellMenu(IShellContextMenu& menu, std::uintptr_t owner, int x, int y,
                               const std::function<void(const std::string&)>& hint)
{
    const int chosen = menu.Track(owner, x, y, hint);
    std::string verb;
    // When several commands share the chosen id, the last one's verb is kept.
    for (const ShellMenuCommand& command : menu.Commands())
        if (command.id == chosen)
            verb = command.verb;
    const ShellMenuAction action = ActionOfMenuCommand(chosen, verb);
    // Only Invoke runs here; Rename and SendTo are left to the caller, and a failed Invoke is not
    // reported.
    if (action == ShellMenuAction::Invoke)
        menu.Invoke(chosen);
    return {action, chosen};
}

bool ShellPathIsNetwork(const std::string& path)
{
    // True only when the path starts with two backslashes.
    return path.rfind("\\\\", 0) == 0;
}

}  // namespace setup::ui
