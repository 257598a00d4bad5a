// A named asset holding a block of text or raw bytes, read by scripts as a string or as
// bytes; the base of script assets and shaders, which reuse its text operations.
#pragma once

#include <string>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/SerializeUtility.h"

class TextAsset : public NamedObject
{
    VORIX_OBJECT_CLASS(TextAsset, NamedObject)
    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

public:
    TextAsset(BaseAllocator* allocator, ObjectCreationMode mode) : NamedObject(allocator, mode) {}

    // Stores the text. Unless raw, text the runtime cannot read as UTF-8 keeps only its
    // bytes 0 to 126, in order. Sets the dirty flag; always succeeds.
    virtual bool SetScript(const std::string& text, bool raw);
    virtual void SetScriptText(const std::string& text) { SetScript(text, false); }
    // The per-subclass string: empty here, a script asset's class name.
    virtual const std::string& GetScriptClassName() const;

    // Assigns the text unchanged.
    void SetScriptRaw(const std::string& text) { m_Script = text; }
    // All bytes, NUL bytes included.
    const std::string& GetScript() const { return m_Script; }
    const std::string& GetPathName() const { return m_PathName; }
    void SetPathName(const std::string& pathName) { m_PathName = pathName; }

protected:
    // The text or data: a byte string that may hold NUL bytes and bytes that are not UTF-8.
    std::string m_Script;
    // The path the asset was made from.
    std::string m_PathName;
};

// Whether a managed string can be made of the text up to its first NUL byte (valid UTF-8).
bool IsManagedStringConvertible(const std::string& text);
