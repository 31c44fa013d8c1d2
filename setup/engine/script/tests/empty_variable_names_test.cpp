#include "setup/engine/script/empty_variable_names.h"

#include <gtest/gtest.h>

namespace setup::engine {
namespace {

TEST(EmptyVariableNames, ANameMadeOnlyOfEmptyVariablesIsLost)
{
    ScriptVariables variables;
    const std::pair<const char*, const char*> values[] = {
        {"EMPTY", ""},        {"ALSOEMPTY", ""}, {"BASE", "C:\\Programs\\"},
        {"ROOT", "C:\\Root"}, {"APP", "Tool"},   {"NESTED", "$EMPTY$$ALSOEMPTY$"},
        {"SLASH", "\\"},      {"BLANK", " "},    {"HALF", "C:\\Data\\$EMPTY$"},
        {"FORWARD", "/"},     {"DOT", "."},      {"DOTS", ".. \\..\\"},
        {"UP", "\\.."},
    };
    for (const auto& [name, value] : values)
        variables.Set(name, value, "test");
    const struct
    {
        const char* text;
        bool lost;
    } paths[] = {
        // A whole name of empty variables, anywhere in the path.
        {"$BASE$$EMPTY$\\*.*", true},
        {"$ROOT$\\$EMPTY$\\*.*", true},
        {"$ROOT$/$EMPTY$/*.*", true},
        {"$ROOT$\\$EMPTY$$ALSOEMPTY$\\Sub\\*.*", true},
        {"$ROOT$\\$NESTED$\\*.*", true},
        {"$HALF$\\*.*", false},  // the emptiness lies in a value, not in the text as written
        {"$ROOT$\\Sub\\$EMPTY$", true},
        {"$ROOT$\\$EMPTY$", true},
        {"C:\\Data\\$EMPTY$\\*.*", true},
        {"$EMPTY$", true},
        // Leading empty variables: the path lost its anchor.
        {"$EMPTY$\\*.*", true},
        {"$EMPTY$*.*", true},
        {"$EMPTY$Data\\*.*", true},
        {"$EMPTY$$ALSOEMPTY$\\Data\\*.*", true},
        // Names that keep some text of their own, or of a value.
        {"$EMPTY$$BASE$Tool\\*.*", false},
        {"$BASE$$APP$\\*.*", false},
        {"$ROOT$\\$APP$\\*.*", false},
        {"$ROOT$\\Tool$EMPTY$\\*.*", false},
        {"$ROOT$\\$EMPTY$Tool\\*.*", false},
        // Values of blanks, dots and separators only name nothing, and their separators still
        // end names.
        {"$ROOT$\\$BLANK$\\*.*", true},
        {"$ROOT$\\$SLASH$\\*.*", true},
        {"$BASE$$SLASH$\\*.*", true},
        {"$BASE$$FORWARD$\\*.*", true},
        {"$BASE$$DOT$\\*.*", true},
        {"$ROOT$\\$DOTS$*.*", true},
        {"$ROOT$\\Tool$UP$\\*.*", true},  // "Tool\..": the name after "Tool" climbs out
        {"$ROOT$$SLASH$", true},
        {"$DOT$\\Windows\\*.*", true},
        {"$SLASH$Windows\\*.*", true},
        {"$ROOT$$SLASH$Tool\\*.*", false},
        {"$ROOT$\\Tool$DOT$\\*.*", false},  // "Tool." is Tool
        {"$ROOT$\\$DOT$Tool\\*.*", false},
        {"$BASE$\\*.*", false},  // the doubled separator holds no variable
        {"C:\\Data\\*.*", false},
        {"", false},
        // Undefined references stay as written.
        {"$UNDEFINED$\\*.*", false},
        {"$ROOT$\\$UNDEFINED$\\*.*", false},
        {"$ROOT$\\$$EMPTY$\\*.*", false},  // "$$" is no reference; "$EMPTY$\" then is "$" + ""
    };
    for (const auto& c : paths)
        EXPECT_EQ(LosesNameToEmptyVariables(variables, c.text, kPathSeparators), c.lost) << c.text;

    // A key path splits at backslashes only.
    const struct
    {
        const char* text;
        bool lost;
    } keys[] = {
        {"Software\\$EMPTY$", true},
        {"Software\\$EMPTY$\\", true},
        {"Software\\Vendor\\$EMPTY$\\Settings", true},
        {"$EMPTY$", true},
        {"Software\\Vendor/$EMPTY$", false},
        {"Software\\$SLASH$", true},
        {"Software\\$BLANK$\\Settings", true},
        {"Software\\$FORWARD$", false},  // a key may be named "/"
        {"Software\\$APP$", false},
        {"Software\\Vendor", false},
    };
    for (const auto& c : keys)
        EXPECT_EQ(LosesNameToEmptyVariables(variables, c.text, kKeySeparators), c.lost) << c.text;
}

}  // namespace
}  // namespace setup::engine
