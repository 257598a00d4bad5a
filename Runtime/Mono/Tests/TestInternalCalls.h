// The probe assembly's internal-call table (generated from TestInternalCallTable.txt).
#pragma once

#include <vector>

#include "Runtime/Export/InternalCallTable.h"

const std::vector<InternalCallEntry>& GetTestInternalCallTable();
void RegisterTestInternalCalls();
