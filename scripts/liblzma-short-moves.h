/* Put before every liblzma source by scripts/build-liblzma.sh. The decoder copies a match that
   reaches back across the start of its circular dictionary with memmove, and after the first
   turn round the dictionary that is a large share of all matches. Wine's msvcrt memmove spends
   far longer on a few bytes than the copy itself takes, so short moves go through a buffer on
   the stack, with the copies inlined; long ones still call the library. The 32-bit build's
   assembly sources get it too, and skip it. */
#if !defined(LIBLZMA_SHORT_MOVES_H) && !defined(__ASSEMBLER__)
#define LIBLZMA_SHORT_MOVES_H

#include <string.h>

static inline void* liblzma_short_memmove(void* to, const void* from, size_t size)
{
    if (size <= 64) {
        unsigned char held[64];
        memcpy(held, from, size);
        memcpy(to, held, size);
        return to;
    }
    return memmove(to, from, size);
}

#define memmove(to, from, size) liblzma_short_memmove(to, from, size)

#endif
