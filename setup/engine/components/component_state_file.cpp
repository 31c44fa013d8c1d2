/*
 * Saves and loads the component state file, a CR LF text of six lists, each closed by a "$" line,
 * then four folder rows, then name/value line pairs of persisted variables that end with the
 * platform and override-cache pairs. A full save writes every part from the model and variables. A
 * partial save keeps the stored lists and folder rows of the existing file and rewrites only the
 * variable part. Every save writes a new file that then replaces the target. A plain load appends
 * the lists straight into the model, while a merge gathers them aside and applies them once the
 * whole file is read.
 */
#include "setup/engine/components/component_state_file.h"

#include <array>
#include <optional>
#include <vector>

#include "setup/engine/script/text_lines.h"
#include "setup/engine/script/variables.h"
#include "setup/rtl/code_page.h"

namespace setup::engine {
namespace {

// A line of exactly this text closes a list, both when writing and when reading.
constexpr std::string_view kListEnd = "$";
// Written as pair names after the persisted variables; on load the platform pair goes out to the
// caller instead of into the variables.
constexpr std::string_view kPlatformName = "TARQ64WOW";
constexpr std::string_view kOverrideCacheName = "OVERRIDECACHE";
// Names, states, deleted, hidden, choice-locked, sizes.
constexpr int kListCount = 6;
// TARGETDIR, ALLUSERS, STARTMENU and the data folder follow the lists.
constexpr int kFolderRows = 4;

// Collects lines ending in CR LF; List writes the items and then the marker, so an empty list is a
// single "$" line.
class LineWriter
{
public:
    void Line(std::string_view line)
    {
        m_text += line;
        m_text += "\r\n";
    }
    void List(const rtl::TStringList& list)
    {
        for (const std::string& item : list.Items())
            Line(item);
        Line(kListEnd);
    }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

// This order has to match the own table in LoadComponentStateText and the indexes in ApplyMerge:
// names 0, states 1, the three marks 2 to 4, sizes 5.
void WriteLists(LineWriter& out, const ComponentModel& model)
{
    out.List(model.ComponentNames);
    out.List(model.ComponentStates);
    out.List(model.DeletedComponents);
    out.List(model.HiddenComponents);
    out.List(model.ChoiceLockedComponents);
    out.List(model.ComponentTable);
}

void WriteFolders(LineWriter& out, IStateFileStore& store, const ScriptVariables& variables,
                  const ComponentStateSave& options)
{
    out.Line(variables.Get("TARGETDIR"));
    out.Line(variables.Get("ALLUSERS"));
    out.Line(variables.Get("STARTMENU"));
    // With omitCacheFolder the row is still written, empty, so there are always four rows after
    // the lists.
    out.Line(options.omitCacheFolder ? std::string() : store.ShortPath(options.dataDir));
}

void WriteVariables(LineWriter& out, const ScriptVariables& variables,
                    const ComponentStateSave& options)
{
    // Each variable takes two lines, name then value; the value's newlines are encoded so the
    // pairing holds.
    for (const std::string& name : variables.PersistedVariables.Items()) {
        out.Line(name);
        out.Line(EncodeNewlines(variables.Get(name)));
    }
    out.Line(kPlatformName);
    out.Line(options.targetPlatform);
    out.Line(kOverrideCacheName);
    out.Line(variables.Get(kOverrideCacheName));
}

// The stored lists and folder rows (rows 1 to 10) of an old file; nothing when the file is cut
// short before their end.
std::optional<std::vector<std::string>> StoredHead(const std::vector<std::string>& lines)
{
    int listEnds = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == kListEnd && ++listEnds == kListCount) {
            const std::size_t headEnd = i + 1 + kFolderRows;
            if (headEnd > lines.size())
                return std::nullopt;
            return std::vector<std::string>(lines.begin(), lines.begin() + headEnd);
        }
    }
    return std::nullopt;
}

void WriteReplacing(IStateFileStore& store, const std::string& path, const std::string& text)
{
    // A file of the run's own: one at a fixed name could be another user's, who keeps it.
    const std::string temporary = store.WriteNew(path, text);
    try {
        // One step: a failure leaves the old file in place rather than no file or half a file.
        store.Replace(temporary, path);
    } catch (...) {
        // The new file is removed and the failure is passed on, so the target stays as it was.
        store.Remove(temporary);
        throw;
    }
}

// What a merge applies at the end, or a plain load appends as it goes.
struct ReadLists
{
    std::array<rtl::TStringList, kListCount> lists;
    int reached = 0;  // the sections the file got to (the last one possibly cut short)
};

// Each stored name sets the state of every model component equal to it ignoring case. Stored names
// the model lacks are dropped, and names beyond the shorter of the two lists are ignored. The
// states list is padded with empty entries so that index c exists.
void ApplyMerge(ComponentModel& model, const ReadLists& read)
{
    const rtl::TStringList& names = read.lists[0];
    const rtl::TStringList& states = read.lists[1];
    for (std::size_t i = 0; i < names.Count() && i < states.Count(); ++i) {
        for (std::size_t c = 0; c < model.ComponentNames.Count(); ++c) {
            if (!rtl::AnsiSameText(model.ComponentNames[c], names[i]))
                continue;
            while (model.ComponentStates.Count() <= c)
                model.ComponentStates.Add({});
            model.ComponentStates[c] = states[i];
        }
    }
    // A file cut short says nothing about the marks it never reached.
    rtl::TStringList* marks[] = {&model.DeletedComponents, &model.HiddenComponents,
                                 &model.ChoiceLockedComponents};
    // Example: reached 4 replaces the deleted list (4>2) and the hidden list (4>3) but keeps the
    // model's choice-locked list (4>4 fails); the sizes list is never applied.
    for (int k = 0; k < 3; ++k) {
        if (read.reached > 2 + k)
            *marks[k] = read.lists[static_cast<std::size_t>(2 + k)];
    }
}

// A name already in the persisted list is not added a second time.
void AddPersisted(ScriptVariables& variables, std::string_view name)
{
    if (!ContainsText(variables.PersistedVariables, name))
        variables.PersistedVariables.Add(std::string(name));
}

}  // namespace

void SaveComponentState(IStateFileStore& store, const ComponentModel& model,
                        const ScriptVariables& variables, const std::string& path,
                        const ComponentStateSave& options)
{
    LineWriter out;
    if (options.fullWrite) {
        WriteLists(out, model);
        WriteFolders(out, store, variables, options);
        WriteVariables(out, variables, options);
        WriteReplacing(store, path, out.Text());
        return;
    }
    // A partial save with no existing file writes nothing.
    if (!store.Exists(path))
        return;
    const std::optional<std::vector<std::string>> head =
        StoredHead(SplitTextLines(store.ReadText(path)));
    if (head) {
        for (const std::string& line : *head)
            out.Line(line);
    } else {
        // Copying a damaged head would shift every later row; the current state is sound.
        WriteLists(out, model);
        WriteFolders(out, store, variables, options);
    }
    // In both branches the variable part comes fresh from the current variables.
    WriteVariables(out, variables, options);
    WriteReplacing(store, path, out.Text());
}

void LoadComponentState(IStateFileStore& store, ComponentModel& model, ScriptVariables& variables,
                        const std::string& path, const ComponentStateLoad& options,
                        std::string& targetPlatform)
{
    if (!store.Exists(path))
        return;
    LoadComponentStateText(store.ReadText(path), model, variables, options, targetPlatform);
}

void LoadComponentStateText(const std::string& text, ComponentModel& model,
                            ScriptVariables& variables, const ComponentStateLoad& options,
                            std::string& targetPlatform)
{
    const std::vector<std::string> lines = SplitTextLines(text);

    ReadLists read;
    rtl::TStringList* own[kListCount] = {&model.ComponentNames,         &model.ComponentStates,
                                         &model.DeletedComponents,      &model.HiddenComponents,
                                         &model.ChoiceLockedComponents, &model.ComponentTable};
    // A merge sends every list aside; skipSizes sends only the last list, the sizes table, aside,
    // so the model's table stays as it was.
    const bool scratchSizes = options.merge || options.skipSizes;
    std::size_t at = 0;
    int section = 0;
    for (; at < lines.size() && section < kListCount; ++at) {
        // Example: a file that ends inside the third list leaves section 2 and reached 3.
        read.reached = section + 1;
        if (lines[at] == kListEnd) {
            ++section;
            continue;
        }
        const bool scratch = options.merge || (section == kListCount - 1 && scratchSizes);
        (scratch ? read.lists[static_cast<std::size_t>(section)] : *own[section]).Add(lines[at]);
    }
    // With fewer than six markers, the folder rows and variables are not read; a plain load keeps
    // whatever it has appended so far.
    if (section < kListCount) {
        if (options.merge)
            ApplyMerge(model, read);
        return;
    }

    const char* const folderVariables[] = {"TARGETDIR", "ALLUSERS", "STARTMENU"};
    for (const char* name : folderVariables) {
        // A file that ends early leaves the remaining folder variables unchanged.
        if (at < lines.size())
            variables.Set(name, lines[at++], kComponentStateContext);
    }
    if (at < lines.size()) {
        // A merge leaves EarlierDataDir alone but still steps past the row, so the pairs stay
        // aligned.
        if (!options.merge)
            model.EarlierDataDir = lines[at];
        ++at;
    }

    // Lines are taken two at a time, and a last line without a partner is ignored; an empty name
    // skips its value too.
    for (; at + 1 < lines.size(); at += 2) {
        const std::string& name = lines[at];
        const std::string& value = lines[at + 1];
        if (name == kPlatformName) {
            targetPlatform = value;
            continue;
        }
        if (name.empty())
            continue;
        AddPersisted(variables, name);
        variables.Set(name, value, kComponentStateContext);
    }
    // The merge is applied only after the folder rows and variables have been read.
    if (options.merge)
        ApplyMerge(model, read);
}

}  // namespace setup::engine
