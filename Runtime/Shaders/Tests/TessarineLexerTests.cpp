/*
 * Checks TessarineLexer by turning its token stream into one readable line and comparing that with
 * the expected line. LexAll runs a whole text through Begin, Lex until 0, and End, while Describe
 * writes a token as a name, a name with its value, or a character. The scanner is stateful: words
 * such as ZTest, Fog, SetTexture or Bind change how the following text is read, so the same word
 * can give different tokens in different places. Line numbers, directive messages and the
 * characters echoed to the console are compared separately.
 */
#include "Runtime/Shaders/TessarineLexer.h"

#include "Runtime/Shaders/ShaderMessages.h"
#include "Runtime/Shaders/TessarineGrammar.h"
#include "Runtime/Utilities/StringUtility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

struct TokenName
{
    int kind;
    const char* name;
};

// A kind without a row here falls through to the character forms of Describe, so a new grammar
// token needs its row to be readable in the expected texts.
const TokenName kTokenNames[] = {
    {NUMBER, "NUMBER"},
    {IDENTIFIER, "IDENTIFIER"},
    {STRING, "STRING"},
    {PROPERTYREF, "PROPERTYREF"},
    {CULLMODE, "CULLMODE"},
    {BLENDFACTOR, "BLENDFACTOR"},
    {CMPFUNC, "CMPFUNC"},
    {COLORMASKBITS, "COLORMASKBITS"},
    {COMBINESOURCE, "COMBINESOURCE"},
    {TEXTURETYPE, "TEXTURETYPE"},
    {FOGMODE, "FOGMODE"},
    {TEXGENMODE, "TEXGENMODE"},
    {CHANNEL, "CHANNEL"},
    {COLORMATERIALMODE, "COLORMATERIALMODE"},
    {PROPERTIES, "PROPERTIES"},
    {FLOAT, "FLOAT"},
    {RANGE, "RANGE"},
    {VECTOR, "VECTOR"},
    {BIND, "BIND"},
    {BINDCHANNELS, "BINDCHANNELS"},
    {TAGS, "TAGS"},
    {LOD, "LOD"},
    {SHADER, "SHADER"},
    {SUBSHADER, "SUBSHADER"},
    {CATEGORY, "CATEGORY"},
    {FALLBACK, "FALLBACK"},
    {DEPENDENCY, "DEPENDENCY"},
    {ON, "ON"},
    {OFF, "OFF"},
    {SEPARATESPECULAR, "SEPARATESPECULAR"},
    {OFFSET, "OFFSET"},
    {NAME, "NAME"},
    {ZWRITE, "ZWRITE"},
    {ZTEST, "ZTEST"},
    {ALPHATEST, "ALPHATEST"},
    {FOG, "FOG"},
    {COLORMASK, "COLORMASK"},
    {ALPHATOMASK, "ALPHATOMASK"},
    {CULL, "CULL"},
    {MATERIAL, "MATERIAL"},
    {AMBIENT, "AMBIENT"},
    {DIFFUSE, "DIFFUSE"},
    {SPECULAR, "SPECULAR"},
    {EMISSION, "EMISSION"},
    {SHININESS, "SHININESS"},
    {MATRIX, "MATRIX"},
    {BLEND, "BLEND"},
    {COLORMATERIAL, "COLORMATERIAL"},
    {LIGHTING, "LIGHTING"},
    {PASS, "PASS"},
    {GRABPASS, "GRABPASS"},
    {USEPASS, "USEPASS"},
    {PROGRAM, "PROGRAM"},
    {SUBPROGRAM, "SUBPROGRAM"},
    {KEYWORDS, "KEYWORDS"},
    {COLOR, "COLOR"},
    {SETTEXTURE, "SETTEXTURE"},
    {CONSTANTCOLOR, "CONSTANTCOLOR"},
    {COMBINE, "COMBINE"},
    {ONE, "ONE"},
    {QUAD, "QUAD"},
    {DOUBLE, "DOUBLE"},
    {LERP, "LERP"},
    {DOT3, "DOT3"},
    {DOT3RGBA, "DOT3RGBA"},
    {LIGHTMAPMODE, "LIGHTMAPMODE"},
    {TEXGEN, "TEXGEN"},
    {MODE, "MODE"},
    {DENSITY, "DENSITY"},
};

// Keyword tokens that carry an int value.
bool HasCode(int kind)
{
    // A value kind missing from this list would be printed by name alone, and a wrong code would
    // then go unnoticed.
    switch (kind)
    {
    case CULLMODE:
    case BLENDFACTOR:
    case CMPFUNC:
    case COLORMASKBITS:
    case COMBINESOURCE:
    case TEXTURETYPE:
    case FOGMODE:
    case TEXGENMODE:
    case CHANNEL:
    case COLORMATERIALMODE:
        return true;
    default:
        return false;
    }
}

std::string Describe(int kind, const TessarineLexer::TokenValue& value)
{
    for (const TokenName& token : kTokenNames)
    {
        if (token.kind != kind)
        {
            continue;
        }
        if (kind == NUMBER)
        {
            // %g drops trailing zeros, so "7." shows as NUMBER(7) and ".5" as NUMBER(0.5).
            return FormatToString("NUMBER(%g)", value.number);
        }
        if (kind == IDENTIFIER || kind == STRING || kind == PROPERTYREF)
        {
            return std::string(token.name) + "(" + value.text + ")";
        }
        return HasCode(kind) ? FormatToString("%s(%d)", token.name, value.code) : token.name;
    }
    // Single characters come back as their own code: 123 prints as '{', while the byte 0xE9 is
    // outside the printable range and prints as char(233), not as a negative number.
    if (kind > ' ' && kind < 127)
    {
        return FormatToString("'%c'", kind);
    }
    return FormatToString("char(%d)", kind);
}

struct LexResult
{
    std::string tokens;
    int endLine = 0;
};

// The final 0 is not part of the result. The line is read after that 0 and before End, so it is
// the line on which the scan stopped. Reports go to the caller's messages.
LexResult LexAll(const std::string& text, ShaderMessages& messages)
{
    TessarineLexer lexer(messages);
    lexer.Begin(text.data(), text.size());
    LexResult result;
    TessarineLexer::TokenValue value;
    for (int kind = lexer.Lex(value); kind != 0; kind = lexer.Lex(value))
    {
        result.tokens += (result.tokens.empty() ? "" : " ") + Describe(kind, value);
    }
    result.endLine = lexer.GetLine();
    lexer.End();
    return result;
}

// Drops the messages, so a scan cut short by an error shows up here only as missing tokens.
std::string LexTokens(const std::string& text)
{
    ShaderMessages messages;
    return LexAll(text, messages).tokens;
}

// An entry reads as line, severity and text, for example "2:warning:be careful", in the sorted
// order of GetEntries.
std::vector<std::string> MessageTexts(const ShaderMessages& messages)
{
    std::vector<std::string> texts;
    for (const ShaderMessages::Entry& entry : messages.GetEntries())
    {
        texts.push_back(
            FormatToString("%d:%s:%s", entry.line, entry.isWarning ? "warning" : "error", entry.text.c_str()));
    }
    return texts;
}

} // namespace

// A state can end after one word or at a closing brace. Inside the Fog braces "2D" is the number 2
// and the word D; after them it is a texture type again. In a ColorMask, "0" alone is a mask, but
// "01" is the number 1, because that match is longer.
TEST(TessarineLexer, TokensOfEachScannerState)
{
    struct Case
    {
        const char* text;
        const char* tokens;
    };
    // A minus directly before a number belongs to it, so "1-2" gives 1 and -2. There are no
    // exponents: "1e5" is 1 and the word e5. Combine sources add 4 for alpha, so Constant is 2 and
    // "Constant Alpha" is 6, but only with a single blank between the words; two blanks or a tab
    // leave Alpha as an identifier. Numbered channels count up from a base: Attr0 is 13 and Attr15
    // is 28, TexCoord3 is 8 and TexCoord7 is 12.
    const Case cases[] = {
        {"Shader SHADER shader sHaDeR Shaders", "SHADER SHADER SHADER SHADER IDENTIFIER(Shaders)"},
        {"Properties Float Range Vector BindChannels Tags LOD SubShader Category Fallback Dependency On Off "
         "SeparateSpecular Offset Name ZWrite AlphaToMask Cull Material Ambient Diffuse Specular Emission Shininess "
         "Matrix Blend Lighting Pass GrabPass UsePass Program SubProgram Keywords Color Passes",
         "PROPERTIES FLOAT RANGE VECTOR BINDCHANNELS TAGS LOD SUBSHADER CATEGORY FALLBACK DEPENDENCY ON OFF "
         "SEPARATESPECULAR OFFSET NAME ZWRITE ALPHATOMASK CULL MATERIAL AMBIENT DIFFUSE SPECULAR EMISSION SHININESS "
         "MATRIX BLEND LIGHTING PASS GRABPASS USEPASS PROGRAM SUBPROGRAM KEYWORDS COLOR IDENTIFIER(Passes)"},
        {"Cull Front Back Blend SrcAlpha OneMinusSrcAlpha One Zero OneMinusConstantAlpha",
         "CULL CULLMODE(1) CULLMODE(2) BLEND BLENDFACTOR(5) BLENDFACTOR(10) BLENDFACTOR(1) BLENDFACTOR(0) "
         "BLENDFACTOR(14)"},
        {"-1.5 1-2 +2 1.5.3 1e5 .5 7.",
         "NUMBER(-1.5) NUMBER(1) NUMBER(-2) '+' NUMBER(2) NUMBER(1.5) NUMBER(0.3) NUMBER(1) IDENTIFIER(e5) "
         "NUMBER(0.5) NUMBER(7)"},
        {"[_MainTex] [ _MainTex ] [a b]",
         "PROPERTYREF(_MainTex) '[' IDENTIFIER(_MainTex) ']' '[' IDENTIFIER(a) IDENTIFIER(b) ']'"},
        {"#line5 #foo_bar x#y \"two words\" \"open", "IDENTIFIER(#line5) IDENTIFIER(#foo_bar) IDENTIFIER(x#y) "
                                                     "STRING(two words) '\"' IDENTIFIER(open)"},
        {"{ } ( ) , = * + - ; a // comment }\n b /* x /* y */ z */ c \xE9",
         "'{' '}' '(' ')' ',' '=' '*' '+' '-' ';' IDENTIFIER(a) IDENTIFIER(b) IDENTIFIER(c) char(233)"},
        // Compare state: one word, then back to the main state.
        {"ZTest True ZTest False ZTest Off ZTest LEqual Less AlphaTest Greater 0.5",
         "ZTEST CMPFUNC(4) ZTEST OFF ZTEST OFF ZTEST CMPFUNC(4) IDENTIFIER(Less) ALPHATEST CMPFUNC(5) NUMBER(0.5)"},
        // ColorMask state: the longest match decides between a mask and a number.
        {"ColorMask Off ColorMask 0 ColorMask rgba ColorMask GB0 ColorMask 01 Off ColorMask red",
         "COLORMASK OFF COLORMASK COLORMASKBITS(0) COLORMASK COLORMASKBITS(15) COLORMASK COLORMASKBITS(6) "
         "COLORMASK NUMBER(1) OFF COLORMASK IDENTIFIER(red)"},
        {"2D Rect 3D Cube Any", "TEXTURETYPE(2) TEXTURETYPE(2) TEXTURETYPE(3) TEXTURETYPE(4) TEXTURETYPE(5)"},
        {"Fog { 2D Mode Exp2 Color Density Range Off Linear Exp Global Cull } 2D",
         "FOG '{' NUMBER(2) IDENTIFIER(D) MODE FOGMODE(3) COLOR DENSITY RANGE FOGMODE(0) FOGMODE(1) FOGMODE(2) "
         "FOGMODE(-1) IDENTIFIER(Cull) '}' TEXTURETYPE(2)"},
        {"SetTexture [_T] { constantColor (1,0,1,1) combine Previous Alpha * Texture  Alpha, one - primary Double "
         "Quad lerp dot3 dot3rgba LightmapMode Matrix Bind Constant Alpha Previous\tAlpha Cull } Combine",
         "SETTEXTURE PROPERTYREF(_T) '{' CONSTANTCOLOR '(' NUMBER(1) ',' NUMBER(0) ',' NUMBER(1) ',' NUMBER(1) "
         "')' COMBINE COMBINESOURCE(4) '*' COMBINESOURCE(1) IDENTIFIER(Alpha) ',' ONE '-' COMBINESOURCE(3) DOUBLE "
         "QUAD LERP DOT3 DOT3RGBA LIGHTMAPMODE MATRIX BIND COMBINESOURCE(6) COMBINESOURCE(0) IDENTIFIER(Alpha) "
         "IDENTIFIER(Cull) '}' IDENTIFIER(Combine)"},
        {"SetTexture [_T] { TexGen Cull ObjectLinear Combine TexGen CubeNormal } Color",
         "SETTEXTURE PROPERTYREF(_T) '{' TEXGEN CULL TEXGENMODE(2) COMBINE TEXGEN TEXGENMODE(5) '}' COLOR"},
        // Channel state: Color is a channel name there; an identifier keeps the state.
        {"Bind \"vertex\", Color Color Bind \"a\", TexCoord3 Bind \"b\", attr15 Attr15 Bind \"c\", texcoord8 Vertex "
         "Bind Lighting Normal",
         "BIND STRING(vertex) ',' CHANNEL(2) COLOR BIND STRING(a) ',' CHANNEL(8) BIND STRING(b) ',' CHANNEL(28) "
         "IDENTIFIER(Attr15) BIND STRING(c) ',' IDENTIFIER(texcoord8) CHANNEL(1) BIND LIGHTING CHANNEL(3)"},
        {"Bind \"a\", TexCoord Bind \"b\", Color0 Bind \"c\", Attr0 Bind \"d\", TexCoord7",
         "BIND STRING(a) ',' CHANNEL(4) BIND STRING(b) ',' CHANNEL(2) BIND STRING(c) ',' CHANNEL(13) BIND STRING(d) "
         "',' CHANNEL(12)"},
        // ColorMaterial state: anything but the two mode words is skipped.
        {"ColorMaterial AmbientAndDiffuse Lighting ColorMaterial  Emission",
         "COLORMATERIAL COLORMATERIALMODE(2) LIGHTING COLORMATERIAL COLORMATERIALMODE(1)"},
    };
    // Started before the loop, so the capture joins the output of the whole table. The three
    // blanks expected at the end are the one before AmbientAndDiffuse and the two before Emission.
    testing::internal::CaptureStdout();
    for (const Case& c : cases)
    {
        EXPECT_EQ(LexTokens(c.text), c.tokens) << c.text;
    }
    // The ColorMaterial state writes what it skips to the console.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "   ");
}

// A text that starts like a longer token but does not finish it scans as the shorter tokens
// it holds; blanks after a token never change what the next token is.
TEST(TessarineLexer, UnfinishedLongerTokensScanAsShorterOnes)
{
    struct Case
    {
        const char* text;
        const char* tokens;
    };
    // In "Primary Alphas" the longest match is "Primary Alpha", code 3 + 4 = 7, and the s is left
    // as a word. In "Previous Alp" the longer token fails, so the scanner falls back to Previous,
    // code 0, and reads Alp afresh. "-.5" is one number, "-.x" is three tokens, and a quote that
    // is never closed is a plain character followed by words.
    const Case cases[] = {
        {"SetTexture [_T] { Previous Alp Texture A Constant Alph  Primary Alphas Previous  }  Fog",
         "SETTEXTURE PROPERTYREF(_T) '{' COMBINESOURCE(0) IDENTIFIER(Alp) COMBINESOURCE(1) IDENTIFIER(A) "
         "COMBINESOURCE(2) IDENTIFIER(Alph) COMBINESOURCE(7) IDENTIFIER(s) COMBINESOURCE(0) '}' FOG"},
        {"[_Open ( -.x -.5 \"never closed", "'[' IDENTIFIER(_Open) '(' '-' '.' IDENTIFIER(x) NUMBER(-0.5) '\"' "
                                            "IDENTIFIER(never) IDENTIFIER(closed)"},
        {"ColorMask RGB  Off ColorMask 0  0", "COLORMASK COLORMASKBITS(14) OFF COLORMASK COLORMASKBITS(0) NUMBER(0)"},
        {"Fog { Mode Exp }\t Mode", "FOG '{' MODE FOGMODE(2) '}' IDENTIFIER(Mode)"},
        {"ColorMaterial Emissio AmbientAndDiffus\tEmission Emission", "COLORMATERIAL COLORMATERIALMODE(1) EMISSION"},
    };
    // The unfinished words Emissio and AmbientAndDiffus are skipped and echoed. The blank after
    // the first complete Emission is read in the main state and therefore does not appear.
    testing::internal::CaptureStdout();
    for (const Case& c : cases)
    {
        EXPECT_EQ(LexTokens(c.text), c.tokens) << c.text;
    }
    // The ColorMaterial state writes out each character it skips, the blanks included.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " Emissio AmbientAndDiffus\t");
}

TEST(TessarineLexer, LineCounting)
{
    struct Case
    {
        std::string text;
        int endLine;
    };
    const Case cases[] = {
        {"\"a\n\nb\"", 3},
        {"\n\r\n", 3},
        {"\r\n\r\n", 3},
        {"\r\r", 3},
        {"\n\r", 2},
        {"\"a\rb\"", 1},
        {"// x\r\ny", 2},
        {"#line 7\n", 7},
        {"#line 7", 7},
        {"#line\t 12 x\n", 13},
        {"#line abc", 0},
        {"/* a\n b */", 2},
        {"/*\r\n*/\n", 3},
        {"/****\n*/", 2},
        {"/* /\n */", 2},
        {"/* a */\n", 2},
        {"ColorMaterial \n Emission", 1},
    };
    testing::internal::CaptureStdout();
    for (const Case& c : cases)
    {
        // Fresh for each case, so IsEmpty speaks for this text alone; even "#line abc" is accepted
        // without a report.
        ShaderMessages messages;
        EXPECT_EQ(LexAll(c.text, messages).endLine, c.endLine) << c.text;
        EXPECT_TRUE(messages.IsEmpty()) << c.text;
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " \n ");
}

TEST(TessarineLexer, DirectivesAndScannerErrors)
{
    struct Case
    {
        std::string text;
        const char* tokens;
        std::vector<std::string> messages;
    };
    const std::string longDigits = "#line " + std::string(254, '0') + "7\nx";
    const std::string tooManyDigits = "#line " + std::string(256, '1') + "\nx";
    const std::string longWarning = "#warning " + std::string(TessarineLexer::kMaxDirectiveTextLength, 'w') + "\nx";
    const std::string tooLongWarning =
        "#warning " + std::string(TessarineLexer::kMaxDirectiveTextLength + 1, 'w') + "\nx";
    // A scanner error ends the stream, so the x after an unterminated #warning is not returned,
    // while a well-formed #error only adds its message and scanning goes on. Messages carry the
    // line set by #line, as in "40:error:late". Comments nest. Where a closing mark is followed at
    // once by a star, its slash also opens a new level, so the case that leaves only d runs
    // through the depths 1, 2, 1, 2, 1, 0.
    const Case cases[] = {
        {"a\n#warning be careful\nx", "IDENTIFIER(a) IDENTIFIER(x)", {"2:warning:be careful"}},
        {"#error  \t broken thing\r\nx", "IDENTIFIER(x)", {"1:error:broken thing"}},
        {"#line 40\n#Error late\n", "", {"40:error:late"}},
        {"a #warning\nx", "IDENTIFIER(a)", {"1:error:Parse error: #warning not terminated"}},
        {"#error oops", "", {"1:error:Parse error: #error not terminated"}},
        {"#line 12345678901\nx", "", {"1:error:Parse error: #line number too large"}},
        {tooManyDigits, "", {"1:error:Parse error: #line directive too long"}},
        {longDigits, "IDENTIFIER(x)", {}},
        {longWarning, "IDENTIFIER(x)", {"1:warning:" + std::string(TessarineLexer::kMaxDirectiveTextLength, 'w')}},
        {tooLongWarning, "", {"1:error:Parse error: #warning too long"}},
        {"a\n/* open /* nested */",
         "IDENTIFIER(a)",
         {"2:error:Parse error: Block comment not closed (EOF in comment)"}},
        {"/* /* a */* b */ c */ d", "IDENTIFIER(d)", {}},
        {"a /* x /* y */ z */ b", "IDENTIFIER(a) IDENTIFIER(b)", {}},
    };
    for (const Case& c : cases)
    {
        ShaderMessages messages;
        EXPECT_EQ(LexAll(c.text, messages).tokens, c.tokens) << c.text;
        EXPECT_EQ(MessageTexts(messages), c.messages) << c.text;
    }
}

TEST(TessarineLexer, EndIsStickyAndBeginStartsOver)
{
    ShaderMessages messages;
    TessarineLexer lexer(messages);
    TessarineLexer::TokenValue value;
    const std::string first = "\n\nZTest";
    lexer.Begin(first.data(), first.size());
    EXPECT_EQ(lexer.Lex(value), ZTEST);
    EXPECT_EQ(lexer.GetLine(), 3);
    // The text ends while a comparison word is still awaited; the next Begin has to discard that
    // state as well as the line.
    EXPECT_EQ(lexer.Lex(value), 0);
    EXPECT_EQ(lexer.Lex(value), 0);

    // A new text starts at line 1 in the main state, so Less is no comparison word.
    const std::string second = "Less";
    lexer.Begin(second.data(), second.size());
    EXPECT_EQ(lexer.GetLine(), 1);
    EXPECT_EQ(lexer.Lex(value), IDENTIFIER);
    EXPECT_EQ(value.text, "Less");
    lexer.End();
    // Lex may be called after End and gives 0, as it does at the end of a text.
    EXPECT_EQ(lexer.Lex(value), 0);
}
