// The out-of-line part of the binary write backend: typeless blocks.
#include "Runtime/Serialize/TransferFunctions/BinaryWriteTransfer.h"

void BinaryWriteTransfer::WriteTypelessData(int64_t length, const void* data)
{
    if (data != nullptr)
        WriteBytes(data, length);
    Align();
}
