// The run's lines in the trace log where its format allows them: a line that is no stage mark
// (what the run refused, moved aside or did not read) may stand only inside the "<tarq>" element.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace setup::engine {

class RunTraceLines
{
public:
    // `write` appends one line to the log.
    explicit RunTraceLines(std::function<void(const std::string&)> write)
        : m_write(std::move(write))
    {}

    // A stage mark ("    <tarq>") or any other line; any thread may write. A line written before
    // "<tarq>" opens (the detection's) is held and follows the opening mark; "</tarq>" and the
    // marks after it wait until the script's run is over (End), so that what its end writes (the
    // state file's folder moved aside or left) still lies inside the element.
    void Write(const std::string& line);
    // The script's run is over: the marks held are written, and an element a failed statement
    // left open is closed. A line written after this, or held for an element that never opened,
    // has no place in the log and is dropped.
    void End();

    // A line of nothing but one opening or closing element name, indented.
    static bool IsStageMark(const std::string& line);

private:
    enum class Place
    {
        BeforeElement,
        InElement,
        Closing,  // "</tarq>" asked for, held with the marks after it
        Over,
    };

    std::function<void(const std::string&)> m_write;
    std::mutex m_lock;
    Place m_place = Place::BeforeElement;
    std::vector<std::string> m_held;
};

}  // namespace setup::engine
