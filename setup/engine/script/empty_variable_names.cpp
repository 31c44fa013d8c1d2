#include "setup/engine/script/empty_variable_names.h"

#include <string>

namespace setup::engine {
namespace {

// Follows the expansion one name at a time: each name records whether any character reached
// it and whether a reference that expanded to nothing stood in it.
class NameScanner
{
public:
    explicit NameScanner(std::string_view separators) : m_separators(separators) {}

    void Text(std::string_view text)
    {
        for (const char c : text) {
            if (m_separators.find(c) != std::string_view::npos) {
                EndName();
            } else {
                m_nameHasText = true;
                m_anyText = true;
            }
        }
    }

    void Reference(std::string_view value)
    {
        if (NamesNothing(value)) {
            // Its separators still end names as in the expansion (APP "\" in "$BASE$$APP$\*.*"
            // leaves a name of nothing), but no name gains text from it.
            m_nameHasEmptyReference = true;
            m_leadingEmptyReference = m_leadingEmptyReference || !m_anyText;
            for (const char c : value) {
                if (m_separators.find(c) != std::string_view::npos) {
                    EndName();
                    m_nameHasEmptyReference = true;
                }
            }
            return;
        }
        // A value that does not start the text keeps the leading references harmless: "$A$$B$"
        // with A empty names B's folder.
        if (!m_anyText)
            m_leadingCleared = true;
        Text(value);
    }

    bool Lost()
    {
        EndName();
        return m_lost || (m_leadingEmptyReference && !m_leadingCleared);
    }

private:
    // Blanks, dots and separators only: Windows drops trailing dots and blanks from a name, so
    // such a value names no folder, or climbs out of one.
    bool NamesNothing(std::string_view value) const
    {
        for (const char c : value) {
            if (c != ' ' && c != '.' && m_separators.find(c) == std::string_view::npos)
                return false;
        }
        return true;
    }

    void EndName()
    {
        if (m_nameHasEmptyReference && !m_nameHasText)
            m_lost = true;
        m_nameHasText = false;
        m_nameHasEmptyReference = false;
    }

    std::string_view m_separators;
    bool m_nameHasText = false;
    bool m_nameHasEmptyReference = false;
    bool m_anyText = false;
    bool m_leadingEmptyReference = false;
    bool m_leadingCleared = false;
    bool m_lost = false;
};

}  // namespace

bool LosesNameToEmptyVariables(const ScriptVariables& variables, std::string_view text,
                               std::string_view separators)
{
    NameScanner scanner(separators);
    // References are found as the expansion finds them: a '$' pair around a defined name; the
    // closing '$' of an undefined one may open the next.
    std::size_t written = 0;
    std::size_t scan = 0;
    for (;;) {
        const std::size_t first = text.find('$', scan);
        if (first == std::string_view::npos)
            break;
        const std::size_t second = text.find('$', first + 1);
        if (second == std::string_view::npos)
            break;
        const std::string_view name = text.substr(first + 1, second - first - 1);
        if (name.empty() || !variables.Exists(name)) {
            scan = second;
            continue;
        }
        scanner.Text(text.substr(written, first - written));
        scanner.Reference(variables.ValueOf(name));
        written = second + 1;
        scan = written;
    }
    scanner.Text(text.substr(written));
    return scanner.Lost();
}

}  // namespace setup::engine
