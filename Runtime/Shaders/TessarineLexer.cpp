// The lexer's line counting, error reports and number values; the scanner rules and the
// functions that drive the generated scanner are in TessarineScanner.l.
#include "Runtime/Shaders/TessarineLexer.h"

#include "Runtime/Shaders/ShaderMessages.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <climits>
#include <cstdlib>

TessarineLexer::TessarineLexer(ShaderMessages& messages) : m_Messages(messages)
{
}

void TessarineLexer::ReportError(const char* message)
{
    m_Messages.Add(FormatToString("Parse error: %s", message), m_Line, false, false);
}

// Saturates so that a #line value near the top of the range cannot overflow.
void TessarineLexer::AdvanceLine(int count)
{
    m_Line = (m_Line > INT_MAX - count) ? INT_MAX : m_Line + count;
}

// Digits are accumulated in double precision; the fraction adds each digit times a factor
// that starts at 0.1 and shrinks tenfold per digit.
float TessarineLexer::ParseNumber(const char* text, size_t length)
{
    size_t position = 0;
    bool negative = false;
    if (position < length && (text[position] == '-' || text[position] == '+'))
    {
        negative = text[position] == '-';
        ++position;
    }
    double sum = 0.0;
    for (; position < length && text[position] >= '0' && text[position] <= '9'; ++position)
    {
        sum = sum * 10.0 + (text[position] - '0');
    }
    if (position < length && text[position] == '.')
    {
        double factor = 0.1;
        for (++position; position < length && text[position] >= '0' && text[position] <= '9'; ++position)
        {
            sum += (text[position] - '0') * factor;
            factor *= 0.1;
        }
    }
    return static_cast<float>(negative ? -sum : sum);
}

void TessarineLexer::FatalError(const char* message)
{
    FatalErrorString(FormatToString("Shader scanner: %s", message));
    std::abort();
}
