// The shader language's keywords: which words are keywords in each scanner state and the
// token each gives there. The scanner matches every word as an identifier and looks it up
// here, which keeps its transition tables small enough to stay in the first-level cache.
#pragma once

#include <cstddef>
#include <cstdint>

class TessarineKeywords
{
public:
    // The scanner's start states, numbered as the scanner declares them.
    enum State : int8_t
    {
        kInitial,
        kCompare,
        kColorMask,
        kTextureBlock,
        kFog,
        kColorMaterial,
        kTexGen,
        kChannel,
        kStateCount
    };
    // A keyword's next state when it leaves the scanner in its state.
    static constexpr int8_t kStay = -1;

    // What a word scans as in one state.
    struct Keyword
    {
        int16_t kind = 0;
        int8_t code = 0;
        int8_t nextState = kStay;
    };

    // The longest keyword, in bytes; a longer word is always an identifier.
    static constexpr size_t kLongestWord = 21;

    // The keyword the word is in the state, compared without regard to letter case, or null
    // when the word is an identifier there.
    static const Keyword* Find(int state, const char* text, size_t length);
};
