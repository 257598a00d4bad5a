// The text asset's field list and its text operations.
#include "Runtime/Scripting/TextAsset.h"

#include "Runtime/Utilities/UTF8.h"

// Carries a text asset's content through serialization and filters text on its way in. Text and
// path share one transfer routine, while setting the script tests it for UTF-8, stores it whole or
// reduced, and marks the asset dirty.
template <class TransferFunction> void TextAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Script, "m_Script", 1);
    transfer.Align();
    transfer.Transfer(m_PathName, "m_PathName", 1);
    transfer.Align();
}
VORIX_IMPLEMENT_OBJECT_SERIALIZE(TextAsset)

bool IsManagedStringConvertible(const std::string& text)
{
    // c_str() ends the check at the first NUL, so bytes after it go unchecked.
    return IsValidUTF8(text.c_str());
}

bool TextAsset::SetScript(const std::string& text, bool raw)
{
    if (raw || IsManagedStringConvertible(text))
    {
        m_Script = text;
    }
    else
    {
        m_Script.clear();
        for (char c : text)
        {
            // The cast matters where char is signed: byte 0xC3 would be negative and pass the
            // test.
            if (static_cast<unsigned char>(c) <= 126)
                m_Script += c;
        }
    }
    SetDirty();
    return true;
}

const std::string& TextAsset::GetScriptClassName() const
{
    static const std::string empty;
    return empty;
}
