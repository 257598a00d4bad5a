// The parser of the shader language: runs the grammar over the lexer's tokens and builds
// the parse tree, following the nesting of state blocks with a stack of state copies.
// Each parser is its own parse context, so separate parsers may run side by side.
#pragma once

#include "Runtime/Shaders/ParserPass.h"
#include "Runtime/Shaders/ParserShader.h"
#include "Runtime/Shaders/ParserState.h"
#include "Runtime/Shaders/ParserSubProgram.h"
#include "Runtime/Shaders/ParserSubShader.h"
#include "Runtime/Shaders/ParserTexEnv.h"
#include "Runtime/Shaders/TessarineLexer.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class ShaderMessages;

// The device kind a parse is made for decides which platform-specific sub-programs are
// kept. The OpenGL ES 1.x device parses with kRendererGLES1.
enum TessarineRendererKind
{
    kRendererOpenGL = 0,
    kRendererD3D9 = 1,
    kRendererD3D11 = 2,
    kRendererPS3 = 3,
    kRendererKeepAll = 4,
    kRendererDropPlatformPrograms = 5,
    kRendererXbox360 = 6,
    kRendererGLES1 = 7,
    kRendererGLES = 8,
};

class TessarineParser
{
public:
    TessarineParser(int rendererKind, ShaderMessages& messages);
    ~TessarineParser();
    TessarineParser(const TessarineParser&) = delete;
    TessarineParser& operator=(const TessarineParser&) = delete;

    // The parse tree of the text, or null when the grammar stopped on an error.
    std::unique_ptr<ParserShader> ParseText(const char* text, size_t length);

    // Runs the grammar: 0 on success, 1 on a syntax error, 2 when the parser stack limit
    // is reached.
    int Parse();
    // Reports "Parse error: <message>" at the lexer's current line.
    void ReportError(const char* message);

    // The name after Shader in the text parsed last.
    const std::string& GetCurrentShaderName() const { return m_CurrentShaderName; }

    // Truncates toward zero; values outside the int range saturate.
    static int NumberToInt(float value);

    // The operations below are the grammar's actions.
    TessarineLexer& GetLexer() { return m_Lexer; }
    TessarineLexer::TokenValue& GetTokenValue() { return m_TokenValue; }
    ShaderMessages& GetMessages() { return m_Messages; }
    ParserShader& GetShader() { return *m_Shader; }

    // The state that state commands change: an open pass's own state, else the top of the
    // stack.
    ParserState& Top() { return m_OpenPass != nullptr ? m_OpenPass->state : *m_StateStack[m_StateDepth - 1]; }
    // Pushes a copy of the top state; no block inside a pass pushes.
    void PushState();
    void PopState();

    // Text values of the grammar's stack (identifiers, strings and property references). A
    // text an action is done with goes back to the parser for a later token, so a parse
    // makes only as many text objects as it holds at once.
    struct TextRecycler
    {
        TessarineParser* parser = nullptr;
        void operator()(std::string* text) const;
    };
    using OwnedText = std::unique_ptr<std::string, TextRecycler>;
    // A text value with the source's characters; the source is left with the storage of a
    // text handed back earlier.
    std::string* MakeText(std::string& source);
    OwnedText OwnText(std::string* text) { return OwnedText(text, TextRecycler{this}); }

    void SetShaderName(const std::string& name);
    // A pass opens with its own copy of the top state, which its state commands change in
    // place, and no pending programs.
    void BeginPass();
    std::unique_ptr<Tessarine::ParserPass> EndPass(std::vector<ParserTexEnv> textures);
    std::unique_ptr<ParserSubShader> EndSubShader(ParserPassList passes);

    // A Program block of type "vp" or "fp" becomes the pending list of that type.
    void AddProgram(const std::string& type, std::unique_ptr<ParserSubProgramList> list);
    // Decides from the platform string whether the sub-program being read is dropped.
    void BeginSubProgram(const std::string& platform);
    // A new sub-program, or null while the one being read is dropped.
    std::unique_ptr<ParserSubProgram> CreateSubProgram();
    void EndSubProgram(ParserSubProgramList& list, std::unique_ptr<ParserSubProgram> subProgram);

private:
    void Reset();
    // Drops the states of open blocks, the open pass and the pending programs.
    void ReleaseBlocks();

    ShaderMessages& m_Messages;
    TessarineLexer m_Lexer;
    TessarineLexer::TokenValue m_TokenValue;
    // The bottom entry is the root state with the defaults. Entries from m_StateDepth up are
    // states of blocks already closed, kept so that the next block's copy reuses their storage.
    std::vector<std::unique_ptr<ParserState>> m_StateStack;
    size_t m_StateDepth = 0;
    // The pass between its opening and closing braces; passes do not nest.
    std::unique_ptr<Tessarine::ParserPass> m_OpenPass;
    std::vector<std::unique_ptr<std::string>> m_SpareTexts;
    std::unique_ptr<ParserShader> m_Shader;
    std::unique_ptr<ParserSubProgramList> m_PendingPrograms[Tessarine::kParserProgramTypeCount];
    bool m_SkipSubProgram = false;
    int m_RendererKind;
    std::string m_CurrentShaderName;
};

// Parses one shader text into its parse tree; problems go to messages. Null when the
// grammar stopped on an error (reports that do not stop the grammar leave the tree).
std::unique_ptr<ParserShader> ParseTessarineText(const char* text, size_t length, int rendererKind,
                                                 ShaderMessages& messages);
