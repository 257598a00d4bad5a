// The out-of-line part of the binary read backend: typeless blocks.
#include "Runtime/Serialize/TransferFunctions/BinaryReadTransfer.h"

void BinaryReadTransfer::ReadTypelessData(int64_t length, void* buffer)
{
    if (length <= 0 || buffer == nullptr)
        return;
    ReadDirect(buffer, length);
    Align();
}
