// The scanner of the shader language: turns one shader text into tokens for the grammar,
// counts lines, skips blanks and comments and obeys the #line, #warning and #error
// directives. Each lexer scans one text at a time; separate lexers may run side by side.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

class ShaderMessages;

class TessarineLexer
{
public:
    // The value of the last token: NUMBER sets number; IDENTIFIER, STRING and PROPERTYREF
    // set text; keyword tokens with a value set code.
    struct TokenValue
    {
        float number = 0.0f;
        int code = 0;
        std::string text;
    };

    // Digits a #line directive may hold.
    static constexpr int kMaxLineDirectiveDigits = 255;
    // Bytes of message text a #warning or #error directive may hold.
    static constexpr size_t kMaxDirectiveTextLength = 1024;

    explicit TessarineLexer(ShaderMessages& messages);
    ~TessarineLexer();
    TessarineLexer(const TessarineLexer&) = delete;
    TessarineLexer& operator=(const TessarineLexer&) = delete;

    // Copies the text into the scanner's own buffer; line 1, initial scanner state.
    void Begin(const char* text, size_t length);
    // The next token kind (a character code for single characters); 0 at the end of the
    // text and after a scanner error, and from then on.
    int Lex(TokenValue& value);
    // Releases the scanner buffer.
    void End();

    // Adds "Parse error: <message>" at the current line as a transient error.
    void ReportError(const char* message);

    int GetLine() const { return m_Line; }
    ShaderMessages& GetMessages() { return m_Messages; }

    // Used by the scanner rules.
    void SetLine(int line) { m_Line = line; }
    void AdvanceLine(int count);
    // Number value of a NUMBER token's text.
    static float ParseNumber(const char* text, size_t length);
    // The scanner cannot get memory: logged, then the process ends.
    [[noreturn]] static void FatalError(const char* message);

private:
    struct ScannerDeleter
    {
        void operator()(void* scanner) const;
    };

    std::unique_ptr<void, ScannerDeleter> m_Scanner;
    ShaderMessages& m_Messages;
    int m_Line = 1;
    bool m_Ended = true;
};
