// The parse context of the shader language: the state stack, the pending GPU programs and
// the platform filter that the grammar's actions use.
#include "Runtime/Shaders/TessarineParser.h"

#include "Runtime/Shaders/ShaderMessages.h"
#include "Runtime/Shaders/TessarineGrammar.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <climits>
#include <cmath>

namespace
{

// These values index both m_PendingPrograms and the programs of a finished pass, since EndPass
// moves each slot across at the same index.
constexpr int kProgramTypeVertex = 1;
constexpr int kProgramTypeFragment = 2;

// The word a sub-program's platform string must contain to be kept; null when the kind
// keeps every sub-program or drops every one with a platform string.
const char* PlatformWord(int rendererKind)
{
    // kRendererKeepAll and kRendererGLES1 have no word and reach the default, so nothing is
    // filtered for them. kRendererDropPlatformPrograms also gets null, but BeginSubProgram settles
    // that kind before it asks here.
    switch (rendererKind)
    {
    case kRendererOpenGL:
        return "opengl";
    case kRendererD3D9:
        return "d3d9";
    case kRendererD3D11:
        return "d3d11";
    case kRendererPS3:
        return "ps3";
    case kRendererXbox360:
        return "xbox360";
    case kRendererGLES:
        return "gles";
    default:
        return nullptr;
    }
}

} // namespace

TessarineParser::TessarineParser(int rendererKind, ShaderMessages& messages)
    : m_Messages(messages), m_Lexer(messages), m_RendererKind(rendererKind)
{
}

TessarineParser::~TessarineParser() = default;

void TessarineParser::Reset()
{
    m_CurrentShaderName.clear();
    m_SkipSubProgram = false;
    ReleaseBlocks();
}

// Runs both before and after a parse, so storage of closed states is reused only within one text.
// m_SpareTexts is left alone and carries over to the next parse.
void TessarineParser::ReleaseBlocks()
{
    m_StateStack.clear();
    m_StateDepth = 0;
    m_OpenPass.reset();
    for (auto& programs : m_PendingPrograms)
    {
        programs.reset();
    }
}

std::unique_ptr<ParserShader> TessarineParser::ParseText(const char* text, size_t length)
{
    Reset();
    // The root state has to exist before the grammar runs: Top() reads the entry at m_StateDepth -
    // 1, which would wrap around at depth 0.
    m_StateStack.push_back(std::make_unique<ParserState>());
    m_StateDepth = 1;
    m_Shader = std::make_unique<ParserShader>();

    m_Lexer.Begin(text, length);
    const int result = Parse();
    m_Lexer.End();

    // A parse stopped by an error leaves the states of the blocks it was in; the shader's
    // name stays readable.
    ReleaseBlocks();
    // Moving the tree out leaves the parser without one. When the grammar failed, the partly built
    // tree is destroyed on return.
    std::unique_ptr<ParserShader> shader = std::move(m_Shader);
    if (result != 0)
    {
        return nullptr;
    }
    return shader;
}

int TessarineParser::Parse()
{
    return tessarine_parse(*this);
}

void TessarineParser::ReportError(const char* message)
{
    m_Lexer.ReportError(message);
}

int TessarineParser::NumberToInt(float value)
{
    // NaN fails both range comparisons below, so it needs its own test before the cast.
    if (std::isnan(value))
    {
        return 0;
    }
    // INT_MAX has no exact float, so the upper test uses 2^31 with >=. The lower bound -2^31 is
    // exact and a valid int, hence the strict <. Casting a value outside these bounds would be
    // undefined.
    if (value >= 2147483648.0f)
    {
        return INT_MAX;
    }
    if (value < -2147483648.0f)
    {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

void TessarineParser::PushState()
{
    if (!AssertMsg(m_OpenPass == nullptr, "Shader parser state pushed inside a pass"))
    {
        return;
    }
    // At depth 1 with one entry, the first push appends a second. After a pop the depth is 1 but
    // the size still 2, so the next push assigns over entry 1. The depth is raised last because
    // Top() must still mean the enclosing block while it is copied.
    if (m_StateDepth == m_StateStack.size())
        m_StateStack.push_back(std::make_unique<ParserState>(Top()));
    else
        *m_StateStack[m_StateDepth] = Top();
    ++m_StateDepth;
}

void TessarineParser::PopState()
{
    // The root stays: every pop of the grammar matches a push.
    if (!AssertMsg(m_StateDepth > 1, "Shader parser state stack underflow"))
    {
        return;
    }
    --m_StateDepth;
}

void TessarineParser::SetShaderName(const std::string& name)
{
    // The parser's copy outlives the tree, which ParseText hands to the caller or destroys.
    m_CurrentShaderName = name;
    m_Shader->name = name;
}

void TessarineParser::BeginPass()
{
    if (!AssertMsg(m_OpenPass == nullptr, "Shader parser pass opened inside a pass"))
    {
        return;
    }
    // Top() is still the enclosing block's state while the pass is built from it. Once m_OpenPass
    // is set, Top() means the pass's own state.
    m_OpenPass = std::make_unique<Tessarine::ParserPass>(Top());
    for (auto& programs : m_PendingPrograms)
    {
        programs.reset();
    }
}

std::unique_ptr<Tessarine::ParserPass> TessarineParser::EndPass(std::vector<ParserTexEnv> textures)
{
    // Taking the pass out first closes it, so Top() means the stack again, also for the substitute
    // pass below, which spares the caller a null.
    std::unique_ptr<Tessarine::ParserPass> pass = std::move(m_OpenPass);
    if (!AssertMsg(pass != nullptr, "Shader parser pass closed without opening"))
    {
        return std::make_unique<Tessarine::ParserPass>(Top());
    }
    pass->textures = std::move(textures);
    for (int type = 0; type < Tessarine::kParserProgramTypeCount; ++type)
    {
        pass->programs[type] = std::move(m_PendingPrograms[type]);
    }
    return pass;
}

// The swap avoids copying characters. Recycled texts are not cleared, so the source may come back
// holding an earlier token's characters.
std::string* TessarineParser::MakeText(std::string& source)
{
    std::unique_ptr<std::string> text;
    if (m_SpareTexts.empty())
    {
        text = std::make_unique<std::string>();
    }
    else
    {
        text = std::move(m_SpareTexts.back());
        m_SpareTexts.pop_back();
    }
    text->swap(source);
    // Ownership leaves as a raw pointer. The text returns to the spare list only if the receiver
    // wraps it with OwnText.
    return text.release();
}

void TessarineParser::TextRecycler::operator()(std::string* text) const
{
    std::unique_ptr<std::string> owned(text);
    if (owned != nullptr)
    {
        parser->m_SpareTexts.push_back(std::move(owned));
    }
}

std::unique_ptr<ParserSubShader> TessarineParser::EndSubShader(ParserPassList passes)
{
    // Tags and lod must be read before PopState, after which Top() is the enclosing state. The
    // last pass must be closed by then, or Top() would be that pass's state.
    auto subShader = std::make_unique<ParserSubShader>();
    // The sub-shader's state is popped right after: its tags are taken over.
    subShader->tags = std::move(Top().tags);
    subShader->lod = Top().lod;
    subShader->passes = std::move(passes);
    PopState();
    return subShader;
}

void TessarineParser::AddProgram(const std::string& type, std::unique_ptr<ParserSubProgramList> list)
{
    int programType = 0;
    if (type == "vp")
    {
        programType = kProgramTypeVertex;
    }
    else if (type == "fp")
    {
        programType = kProgramTypeFragment;
    }
    else
    {
        m_Messages.Add("Shader program had errors", m_Lexer.GetLine(), false, false);
        return;
    }
    // A second block of the same type is reported but does not stop the parse; its list replaces
    // the earlier one.
    if (m_PendingPrograms[programType])
    {
        m_Messages.Add(FormatToString("Shader program of type '%s' already exists", type.c_str()), m_Lexer.GetLine(),
                       false, false);
    }
    m_PendingPrograms[programType] = std::move(list);
}

void TessarineParser::BeginSubProgram(const std::string& platform)
{
    if (m_RendererKind == kRendererDropPlatformPrograms)
    {
        m_SkipSubProgram = true;
        return;
    }
    const char* word = PlatformWord(m_RendererKind);
    // The word may stand anywhere in the string, and case matters: for kRendererD3D11, "d3d11" is
    // kept while "d3d9" or "D3D11" is skipped.
    m_SkipSubProgram = word != nullptr && platform.find(word) == std::string::npos;
}

std::unique_ptr<ParserSubProgram> TessarineParser::CreateSubProgram()
{
    if (m_SkipSubProgram)
    {
        return nullptr;
    }
    return std::make_unique<ParserSubProgram>();
}

void TessarineParser::EndSubProgram(ParserSubProgramList& list, std::unique_ptr<ParserSubProgram> subProgram)
{
    if (subProgram)
    {
        list.push_back(std::move(subProgram));
    }
    // Cleared so that a following sub-program for which BeginSubProgram is not called is kept.
    m_SkipSubProgram = false;
}

std::unique_ptr<ParserShader> ParseTessarineText(const char* text, size_t length, int rendererKind,
                                                 ShaderMessages& messages)
{
    TessarineParser parser(rendererKind, messages);
    return parser.ParseText(text, length);
}
