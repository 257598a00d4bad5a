// A GPU program text stored as an asset of its own. It keeps only its text, like any text
// asset, and compiles nothing: shaders carry their programs inside their own text.
#pragma once

#include "Runtime/Scripting/TextAsset.h"

#include <string>

class CGProgram : public TextAsset
{
    VORIX_OBJECT_CLASS(CGProgram, TextAsset)
    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

public:
    CGProgram(BaseAllocator* allocator, ObjectCreationMode mode) : TextAsset(allocator, mode) {}

    const std::string& GetScriptClassName() const override { return m_ProgramName; }

private:
    // Neither is stored; both stay empty in the player.
    std::string m_ProgramSource;
    std::string m_ProgramName;
};
