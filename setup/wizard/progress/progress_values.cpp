/*
 * Fits 64-bit progress numbers into the 32-bit range a control accepts. When max exceeds INT32_MAX
 * all three are divided by 1024, and each then keeps its low 32 bits. Percent text parses as an
 * int or gives nothing.
 */
#include "setup/wizard/progress/progress_values.h"

#include <limits>

#include "setup/rtl/int_text.h"

namespace setup::wizard {

std::int32_t Low32(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

BarRange FitBarRange(std::int64_t position, std::int64_t max, std::int64_t min)
{
    if (max > std::numeric_limits<std::int32_t>::max()) {
        // Integer division truncates: 3000000000 becomes 2929687 and 1500000000 becomes 1464843.
        position /= 1024;
        max /= 1024;
        min /= 1024;
    }
    return {Low32(max), Low32(min), Low32(position)};
}

std::optional<std::int32_t> PercentValue(std::string_view text)
{
    return rtl::TryStrToInt(text);
}

}  // namespace setup::wizard
