// What the progress window does with the result of an update run: start the lobby or the
// replaced launcher, hand over to an elevated copy, wait for the user after a failure, or
// end with the process result the lobby reads.
#pragma once

#include "launcher_state.h"

void HandleUpdateResult(UpdateResult result);
