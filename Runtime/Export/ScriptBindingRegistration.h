// What the script bindings give the script bridge below them: its hooks table, filled before the
// runtime starts (StartManagedRuntime registers the internal calls through it).
#pragma once

void InstallScriptBindingHooks();
