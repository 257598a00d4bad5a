/* The grammar of the shader language (LALR(1), no error recovery: the first syntax error
   ends the parse) and the actions that build the parse tree. */

%code requires {
#include "Runtime/Shaders/ParserBasePass.h"
#include "Runtime/Shaders/ParserColor.h"
#include "Runtime/Shaders/ParserFloat.h"
#include "Runtime/Shaders/ParserGrabPass.h"
#include "Runtime/Shaders/ParserProperty.h"
#include "Runtime/Shaders/ParserSubProgram.h"
#include "Runtime/Shaders/ParserSubShader.h"
#include "Runtime/Shaders/ParserTexEnv.h"
#include "Runtime/Shaders/ParserTextureInfo.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/VertexChannelBindings.h"

#include <string>
#include <vector>

class TessarineParser;

// Four numbers of a vector literal.
struct TessarineVector4
{
    float values[4];
};
}

%code {
#include "Runtime/Shaders/ParserUsePass.h"
#include "Runtime/Shaders/TessarineParser.h"
#include "Runtime/Utilities/StringUtility.h"

#include <memory>
#include <utility>

namespace
{

int tessarine_lex(TESSARINE_STYPE* value, TessarineParser& parser);
void tessarine_error(TessarineParser& parser, const char* message);

// Values of the parser stack are plain pointers; an action that uses one takes ownership
// at once. Values still on the stack when the parse stops are freed by the destructors.
template <typename T>
std::unique_ptr<T> Own(T* value)
{
    return std::unique_ptr<T>(value);
}
// Texts go back to the parser for later tokens: they are taken with TessarineParser::OwnText.
std::unique_ptr<std::string> Own(std::string* value) = delete;

// Tags already present, from an outer level or an earlier Tags block, are kept.
void InsertMissingTags(ShaderTagMap& tags, const ShaderTagMap& added)
{
    tags.insert(added.begin(), added.end());
}

void SetTag(ShaderTagMap& tags, const std::string& name, const std::string& value)
{
    // The name is interned before the value.
    const int nameID = ShaderTagToID(name);
    const int valueID = ShaderTagToID(value);
    tags[nameID] = valueID;
}

// The alpha form of a combiner expression reads the alpha of both of its sources.
uint32_t AlphaCombinerWord(uint32_t word)
{
    return word | MakeCombinerWord(0, 4, 0, 4);
}

ParserProperty MakeProperty(TessarineParser::OwnedText name, TessarineParser::OwnedText description, int type)
{
    ParserProperty property;
    property.name = std::move(*name);
    property.description = std::move(*description);
    property.type = type;
    return property;
}

ParserProperty MakeVectorProperty(TessarineParser::OwnedText name, TessarineParser::OwnedText description,
                                  int type, const TessarineVector4& vector)
{
    ParserProperty property = MakeProperty(std::move(name), std::move(description), type);
    for (int index = 0; index < 4; ++index)
    {
        property.values[index] = vector.values[index];
    }
    return property;
}

ParserProperty MakeTextureProperty(TessarineParser::OwnedText name, TessarineParser::OwnedText description,
                                   int dimension, TessarineParser::OwnedText defaultName,
                                   std::unique_ptr<ParserTextureInfo> options)
{
    ParserProperty property = MakeProperty(std::move(name), std::move(description), kParserPropertyTexture);
    if (options)
    {
        property.texture = std::move(*options);
    }
    property.texture.defaultName = std::move(*defaultName);
    // The declared type wins over any type written among the options.
    property.texture.dimension = dimension;
    return property;
}

ParserParam MakeParam(TessarineParser::OwnedText name, int index, int size)
{
    return ParserParam{std::move(*name), index, size};
}

} // namespace
}

%define api.pure full
%define api.prefix {tessarine_}
%parse-param {TessarineParser& parser}
%lex-param {TessarineParser& parser}
%expect 0

%union {
    float number;
    int code;
    bool flag;
    uint32_t word;
    TessarineVector4 vector;
    std::string* text;
    std::vector<std::string>* strings;
    ParserFloat* floatValue;
    ParserColor* colorValue;
    std::vector<ParserProperty>* properties;
    ParserTextureInfo* textureInfo;
    ShaderTagMap* tags;
    VertexChannelBindings* bindings;
    ParserTexEnv* texEnv;
    std::vector<ParserTexEnv>* texEnvs;
    ParserSubProgram* subProgram;
    ParserSubProgramList* subPrograms;
    Tessarine::ParserBasePass* pass;
    Tessarine::ParserGrabPass* grabPass;
    ParserPassList* passes;
    ParserSubShader* subShader;
}

%token <number> NUMBER
%token <text> IDENTIFIER STRING PROPERTYREF
%token <code> CULLMODE BLENDFACTOR CMPFUNC COLORMASKBITS COMBINESOURCE TEXTURETYPE FOGMODE TEXGENMODE CHANNEL
%token <code> COLORMATERIALMODE
%token PROPERTIES FLOAT RANGE VECTOR BIND BINDCHANNELS TAGS LOD SHADER SUBSHADER CATEGORY FALLBACK DEPENDENCY
%token ON OFF SEPARATESPECULAR OFFSET NAME ZWRITE ZTEST ALPHATEST FOG COLORMASK ALPHATOMASK CULL MATERIAL
%token AMBIENT DIFFUSE SPECULAR EMISSION SHININESS MATRIX BLEND COLORMATERIAL LIGHTING PASS GRABPASS USEPASS
%token PROGRAM SUBPROGRAM KEYWORDS COLOR SETTEXTURE CONSTANTCOLOR COMBINE ONE QUAD DOUBLE LERP DOT3 DOT3RGBA
%token LIGHTMAPMODE TEXGEN MODE DENSITY

%type <properties> propertiesBlock propertyList
%type <textureInfo> textureOptions
%type <subShader> subShader
%type <passes> passList
%type <pass> pass
%type <grabPass> grabPassBody
%type <texEnvs> textureStages
%type <texEnv> textureStage stageCommands
%type <word> combineExpr
%type <code> combineSource combineScale combineOp
%type <floatValue> floatValue
%type <colorValue> colorValue
%type <vector> vectorLiteral
%type <flag> onOff
%type <tags> tagList
%type <bindings> bindList
%type <subPrograms> subProgramList
%type <subProgram> body
%type <strings> stringList

%destructor { delete $$; } <text> <strings> <floatValue> <colorValue> <properties> <textureInfo> <tags> <bindings>
%destructor { delete $$; } <texEnv> <texEnvs> <subProgram> <subPrograms> <pass> <grabPass> <passes> <subShader>

%%

/* Shader and blocks. */

shader
    : SHADER STRING { parser.SetShaderName(*$2); } '{' propertiesBlock
        {
            // The values stay on the stack until the rule ends; only the list's contents move.
            if ($5)
            {
                parser.GetShader().properties = std::move(*$5);
            }
        }
      shaderItems '}'
        {
            delete $2;
            delete $5;
        }
    ;

propertiesBlock
    : %empty { $$ = nullptr; }
    | PROPERTIES '{' propertyList '}' { $$ = $3; }
    ;

shaderItems
    : %empty
    | shaderItems category
    | shaderItems subShader { parser.GetShader().subShaders.push_back(Own($2)); }
    | shaderItems fallbackItem
    ;

category
    : CATEGORY '{' { parser.PushState(); } stateCommands shaderItems '}' { parser.PopState(); }
    ;

subShader
    : SUBSHADER '{' { parser.PushState(); } passList '}' { $$ = parser.EndSubShader(std::move(*Own($4))).release(); }
    ;

fallbackItem
    : FALLBACK STRING { parser.GetShader().fallbackName = std::move(*parser.OwnText($2)); }
    | FALLBACK STRING ',' NUMBER { parser.GetShader().fallbackName = std::move(*parser.OwnText($2)); }
    | FALLBACK OFF { parser.GetShader().fallbackOff = true; }
    | DEPENDENCY STRING '=' STRING
        { parser.GetShader().dependencies.emplace_back(*parser.OwnText($2), *parser.OwnText($4)); }
    ;

passList
    : stateCommands pass { $$ = new ParserPassList; $$->push_back(Own($2)); }
    | passList stateCommands pass { $$ = $1; $$->push_back(Own($3)); }
    ;

pass
    : PASS '{' { parser.BeginPass(); } stateCommands textureStages '}'
        { $$ = parser.EndPass(std::move(*Own($5))).release(); }
    | GRABPASS '{' grabPassBody '}' { $$ = $3; }
    | USEPASS STRING { $$ = new Tessarine::ParserUsePass(std::move(*parser.OwnText($2))); }
    ;

grabPassBody
    : %empty { $$ = new Tessarine::ParserGrabPass; }
    | grabPassBody TAGS '{' tagList '}' { $$ = $1; InsertMissingTags($$->tags, *Own($4)); }
    | grabPassBody NAME STRING { $$ = $1; $$->name = ToUpperCopy(*parser.OwnText($3)); }
    ;

/* State commands change the state on top of the stack. */

stateCommands
    : %empty
    | stateCommands LOD NUMBER { parser.Top().lod = TessarineParser::NumberToInt($3); }
    | stateCommands NAME STRING { parser.Top().name = ToUpperCopy(*parser.OwnText($3)); }
    | stateCommands TAGS '{' tagList '}' { InsertMissingTags(parser.Top().tags, *Own($4)); }
    | stateCommands BINDCHANNELS '{' bindList '}' { parser.Top().channels.MergeFrom(*Own($4)); }
    | stateCommands MATERIAL '{' materialCommands '}'
    | stateCommands FOG '{' fogCommands '}'
    | stateCommands COLOR colorValue { parser.Top().color = std::move(*Own($3)); }
    | stateCommands LIGHTING onOff { parser.Top().lighting = $3; }
    | stateCommands ALPHATOMASK onOff { parser.Top().alphaToMask = $3; }
    | stateCommands ZWRITE onOff { parser.Top().zWrite = $3; }
    | stateCommands SEPARATESPECULAR onOff { parser.Top().separateSpecular = $3; }
    | stateCommands ZTEST CMPFUNC { parser.Top().zTest = $3; }
    | stateCommands ZTEST OFF { parser.Top().zTest = 0; }
    | stateCommands OFFSET NUMBER ',' NUMBER
        {
            parser.Top().offsetFactor = $3;
            parser.Top().offsetUnits = $5;
        }
    | stateCommands COLORMATERIAL COLORMATERIALMODE { parser.Top().colorMaterial = $3; }
    | stateCommands COLORMASK COLORMASKBITS { parser.Top().colorMask = $3; }
    | stateCommands COLORMASK OFF { parser.Top().colorMask = 0; }
    | stateCommands ALPHATEST CMPFUNC floatValue
        {
            parser.Top().alphaTestFunc = $3;
            parser.Top().alphaTestRef = std::move(*Own($4));
        }
    | stateCommands ALPHATEST OFF { parser.Top().alphaTestFunc = 0; }
    | stateCommands CULL CULLMODE { parser.Top().cull = $3; }
    | stateCommands CULL OFF { parser.Top().cull = 0; }
    | stateCommands BLEND BLENDFACTOR BLENDFACTOR ',' BLENDFACTOR BLENDFACTOR
        {
            ParserState& state = parser.Top();
            state.blendSrc = $3;
            state.blendDst = $4;
            state.blendSrcAlpha = $6;
            state.blendDstAlpha = $7;
        }
    | stateCommands BLEND BLENDFACTOR BLENDFACTOR
        {
            ParserState& state = parser.Top();
            state.blendSrc = state.blendSrcAlpha = $3;
            state.blendDst = state.blendDstAlpha = $4;
        }
    | stateCommands BLEND OFF
        {
            ParserState& state = parser.Top();
            state.blendSrc = state.blendSrcAlpha = 1;
            state.blendDst = state.blendDstAlpha = 0;
        }
    | stateCommands PROGRAM STRING '{' subProgramList '}' { parser.AddProgram(*parser.OwnText($3), Own($5)); }
    ;

/* Fog and material commands change the state on top of the stack in place. A block's commands
   set only the fields that closing the block would copy back from a copy of the state, so
   working on a copy would give the same state at a higher cost. */

fogCommands
    : %empty
    | fogCommands COLOR colorValue { parser.Top().fogColor = std::move(*Own($3)); }
    | fogCommands MODE FOGMODE { parser.Top().fogMode = $3; }
    | fogCommands DENSITY floatValue { parser.Top().fogDensity = std::move(*Own($3)); }
    | fogCommands RANGE floatValue ',' floatValue
        {
            parser.Top().fogStart = std::move(*Own($3));
            parser.Top().fogEnd = std::move(*Own($5));
        }
    ;

materialCommands
    : %empty
    | materialCommands AMBIENT colorValue { parser.Top().ambient = std::move(*Own($3)); }
    | materialCommands DIFFUSE colorValue { parser.Top().diffuse = std::move(*Own($3)); }
    | materialCommands SPECULAR colorValue { parser.Top().specular = std::move(*Own($3)); }
    | materialCommands EMISSION colorValue { parser.Top().emission = std::move(*Own($3)); }
    | materialCommands SHININESS floatValue { parser.Top().shininess = std::move(*Own($3)); }
    ;

/* Texture stages. */

textureStages
    : %empty { $$ = new std::vector<ParserTexEnv>; }
    | textureStages textureStage { $$ = $1; $$->push_back(std::move(*Own($2))); }
    ;

textureStage
    : SETTEXTURE PROPERTYREF { $$ = new ParserTexEnv; $$->textureName = std::move(*parser.OwnText($2)); }
    | SETTEXTURE PROPERTYREF '{' stageCommands '}' { $$ = $4; $$->textureName = std::move(*parser.OwnText($2)); }
    ;

stageCommands
    : %empty { $$ = new ParserTexEnv; }
    | stageCommands CONSTANTCOLOR colorValue
        {
            $$ = $1;
            $$->constantColor = std::move(*Own($3));
            $$->hasConstantColor = true;
        }
    | stageCommands COMBINE combineExpr { $$ = $1; $$->colorCombine = $$->alphaCombine = $3; }
    | stageCommands COMBINE combineExpr ',' combineExpr
        {
            $$ = $1;
            $$->colorCombine = $3;
            $$->alphaCombine = AlphaCombinerWord($5);
        }
    | stageCommands MATRIX PROPERTYREF { $$ = $1; $$->matrixName = std::move(*parser.OwnText($3)); }
    ;

combineExpr
    : combineSource combineOp combineSource combineScale { $$ = MakeCombinerWord($4, $1, $2, $3); }
    | combineSource combineScale { $$ = MakeCombinerWord($2, $1, 0, 0); }
    | combineSource '*' combineSource combineScale { $$ = MakeCombinerWord($4, $1, 1, $3); }
    | combineSource '*' combineSource '+' combineSource combineScale
        { $$ = MakeCombinerWord($6, $1, 0xA0 | $3, $5); }
    | combineSource '*' combineSource '+' '-' combineSource combineScale
        { $$ = MakeCombinerWord($7, $1, 0xC0 | $3, $6); }
    | combineSource '*' combineSource '-' combineSource combineScale
        { $$ = MakeCombinerWord($6, $1, 0xE0 | $3, $5); }
    ;

combineSource
    : ONE '-' COMBINESOURCE { $$ = $3 + 8; }
    | COMBINESOURCE { $$ = $1; }
    ;

combineScale
    : %empty { $$ = 1; }
    | DOUBLE { $$ = 2; }
    | QUAD { $$ = 4; }
    ;

combineOp
    : '+' { $$ = 2; }
    | '+' '-' { $$ = 3; }
    | '-' { $$ = 4; }
    | DOT3 { $$ = 6; }
    | DOT3RGBA { $$ = 7; }
    | LERP '(' COMBINESOURCE ')' { $$ = 0x80 | $3; }
    ;

/* Values. */

floatValue
    : NUMBER { $$ = new ParserFloat(ParserFloat::Literal($1)); }
    | PROPERTYREF { $$ = new ParserFloat(ParserFloat::Reference(std::move(*parser.OwnText($1)))); }
    ;

onOff
    : ON { $$ = true; }
    | OFF { $$ = false; }
    ;

colorValue
    : '(' floatValue ',' floatValue ',' floatValue ',' floatValue ')'
        { $$ = new ParserColor(ParserColor::Components(*Own($2), *Own($4), *Own($6), *Own($8))); }
    | '(' floatValue ',' floatValue ',' floatValue ')'
        { $$ = new ParserColor(ParserColor::Components(*Own($2), *Own($4), *Own($6), ParserFloat::Literal(1.0f))); }
    | PROPERTYREF { $$ = new ParserColor(ParserColor::Reference(std::move(*parser.OwnText($1)))); }
    ;

vectorLiteral
    : '(' NUMBER ',' NUMBER ',' NUMBER ',' NUMBER ')' { $$ = TessarineVector4{{$2, $4, $6, $8}}; }
    | '(' NUMBER ',' NUMBER ',' NUMBER ')' { $$ = TessarineVector4{{$2, $4, $6, 1.0f}}; }
    ;

/* Properties. */

propertyList
    : %empty { $$ = new std::vector<ParserProperty>; }
    | propertyList IDENTIFIER '(' STRING ',' COLOR ')' '=' vectorLiteral
        {
            $$ = $1;
            $$->push_back(MakeVectorProperty(parser.OwnText($2), parser.OwnText($4), kParserPropertyColor, $9));
        }
    | propertyList IDENTIFIER '(' STRING ',' FLOAT ')' '=' vectorLiteral
        {
            $$ = $1;
            $$->push_back(MakeVectorProperty(parser.OwnText($2), parser.OwnText($4), kParserPropertyVector, $9));
        }
    | propertyList IDENTIFIER '(' STRING ',' VECTOR ')' '=' vectorLiteral
        {
            $$ = $1;
            $$->push_back(MakeVectorProperty(parser.OwnText($2), parser.OwnText($4), kParserPropertyVector, $9));
        }
    | propertyList IDENTIFIER '(' STRING ',' FLOAT ')' '=' NUMBER
        {
            $$ = $1;
            ParserProperty property = MakeProperty(parser.OwnText($2), parser.OwnText($4), kParserPropertyFloat);
            property.values[0] = $9;
            $$->push_back(std::move(property));
        }
    | propertyList IDENTIFIER '(' STRING ',' RANGE '(' NUMBER ',' NUMBER ')' ')' '=' NUMBER
        {
            $$ = $1;
            ParserProperty property = MakeProperty(parser.OwnText($2), parser.OwnText($4), kParserPropertyRange);
            property.values[0] = $14;
            property.values[1] = $8;
            property.values[2] = $10;
            $$->push_back(std::move(property));
        }
    | propertyList IDENTIFIER '(' STRING ',' TEXTURETYPE ')' '=' STRING
        {
            $$ = $1;
            $$->push_back(MakeTextureProperty(parser.OwnText($2), parser.OwnText($4), $6, parser.OwnText($9), nullptr));
        }
    | propertyList IDENTIFIER '(' STRING ',' TEXTURETYPE ')' '=' STRING '{' textureOptions '}'
        {
            $$ = $1;
            $$->push_back(MakeTextureProperty(
                parser.OwnText($2), parser.OwnText($4), $6, parser.OwnText($9), Own($11)));
        }
    ;

textureOptions
    : %empty { $$ = new ParserTextureInfo; }
    | textureOptions TEXTURETYPE { $$ = $1; }
    | textureOptions TEXGEN TEXGENMODE { $$ = $1; $$->texGenMode = $3; }
    | textureOptions MATRIX PROPERTYREF { $$ = $1; $$->matrixName = std::move(*parser.OwnText($3)); }
    | textureOptions LIGHTMAPMODE { $$ = $1; }
    ;

/* Tags and channel bindings. */

tagList
    : %empty { $$ = new ShaderTagMap; }
    | tagList IDENTIFIER '=' IDENTIFIER { $$ = $1; SetTag(*$$, *parser.OwnText($2), *parser.OwnText($4)); }
    | tagList STRING '=' STRING { $$ = $1; SetTag(*$$, *parser.OwnText($2), *parser.OwnText($4)); }
    ;

bindList
    : BIND STRING ',' CHANNEL
        {
            $$ = new VertexChannelBindings;
            $$->BindChecked(ParseVertexChannelName(*parser.OwnText($2)), $4, parser.GetMessages());
        }
    | bindList BIND STRING ',' CHANNEL
        {
            $$ = $1;
            $$->BindChecked(ParseVertexChannelName(*parser.OwnText($3)), $5, parser.GetMessages());
        }
    ;

/* GPU programs. */

subProgramList
    : %empty { $$ = new ParserSubProgramList; }
    | subProgramList SUBPROGRAM STRING '{' { parser.BeginSubProgram(*$3); } body '}'
        {
            $$ = $1;
            delete $3;
            parser.EndSubProgram(*$$, Own($6));
        }
    | subProgramList SUBPROGRAM '{' body '}' { $$ = $1; parser.EndSubProgram(*$$, Own($4)); }
    ;

/* A dropped sub-program reads its lines into a null body. */
body
    : %empty { $$ = parser.CreateSubProgram().release(); }
    | body STRING
        {
            $$ = $1;
            auto text = parser.OwnText($2);
            if ($$)
            {
                $$->text = std::move(*text);
            }
        }
    | body BIND STRING CHANNEL
        {
            $$ = $1;
            auto source = parser.OwnText($3);
            if ($$)
            {
                $$->channels.Bind(ParseVertexChannelName(*source), $4);
            }
        }
    | body FLOAT NUMBER PROPERTYREF
        {
            $$ = $1;
            auto name = parser.OwnText($4);
            if ($$)
            {
                $$->vectorParams.push_back(MakeParam(std::move(name), TessarineParser::NumberToInt($3), 1));
            }
        }
    | body VECTOR NUMBER PROPERTYREF
        {
            $$ = $1;
            auto name = parser.OwnText($4);
            if ($$)
            {
                $$->vectorParams.push_back(MakeParam(std::move(name), TessarineParser::NumberToInt($3), 4));
            }
        }
    | body MATRIX NUMBER PROPERTYREF
        {
            $$ = $1;
            auto name = parser.OwnText($4);
            if ($$)
            {
                $$->matrixParams.push_back(MakeParam(std::move(name), TessarineParser::NumberToInt($3), 4));
            }
        }
    | body MATRIX NUMBER PROPERTYREF NUMBER
        {
            $$ = $1;
            auto name = parser.OwnText($4);
            if ($$)
            {
                $$->matrixParams.push_back(
                    MakeParam(std::move(name), TessarineParser::NumberToInt($3), TessarineParser::NumberToInt($5)));
            }
        }
    | body SETTEXTURE NUMBER PROPERTYREF TEXTURETYPE
        {
            $$ = $1;
            auto name = parser.OwnText($4);
            if ($$)
            {
                $$->textureParams.push_back(MakeParam(std::move(name), TessarineParser::NumberToInt($3), $5));
            }
        }
    | body SETTEXTURE PROPERTYREF TEXTURETYPE
        {
            $$ = $1;
            auto name = parser.OwnText($3);
            if ($$)
            {
                const int index = static_cast<int>($$->textureParams.size());
                $$->textureParams.push_back(MakeParam(std::move(name), index, $4));
            }
        }
    | body KEYWORDS '{' stringList '}'
        {
            $$ = $1;
            auto keywords = Own($4);
            if ($$)
            {
                $$->keywords = std::move(*keywords);
            }
        }
    ;

stringList
    : %empty { $$ = new std::vector<std::string>; }
    | stringList STRING { $$ = $1; $$->push_back(std::move(*parser.OwnText($2))); }
    ;

%%

namespace
{

// Hands the lexer's token to the grammar; texts move into values the grammar owns.
int tessarine_lex(TESSARINE_STYPE* value, TessarineParser& parser)
{
    TessarineLexer::TokenValue& token = parser.GetTokenValue();
    const int kind = parser.GetLexer().Lex(token);
    switch (kind)
    {
    case NUMBER:
        value->number = token.number;
        break;
    case IDENTIFIER:
    case STRING:
    case PROPERTYREF:
        value->text = parser.MakeText(token.text);
        break;
    default:
        value->code = token.code;
        break;
    }
    return kind;
}

void tessarine_error(TessarineParser& parser, const char* message)
{
    parser.ReportError(message);
}

} // namespace
