// The field list of the preload list object.
#include "Runtime/Misc/PreloadData.h"

template <class TransferFunction> void PreloadData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Assets, "m_Assets");
}
VORIX_IMPLEMENT_OBJECT_SERIALIZE(PreloadData)
