// Resource numbers of the launcher program.
#pragma once

#define IDI_LAUNCHER 101  // group icon of the window (large and small)
#define IDB_BANNER   102  // 380 x 92, 24 bits, stretched over the progress window
