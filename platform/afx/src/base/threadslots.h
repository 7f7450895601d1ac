// The per-thread storage slots of the library (thread states, handle maps), given back when
// the library is unloaded.
#pragma once

void AfxFreeThreadMapSlot();
void AfxFreeThreadStateSlot();
