// The program text asset's field list: exactly the text asset's.
#include "Runtime/Shaders/CGProgram.h"

template <class TransferFunction> void CGProgram::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
VORIX_IMPLEMENT_OBJECT_SERIALIZE(CGProgram)
