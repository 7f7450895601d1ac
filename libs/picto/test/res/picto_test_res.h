// Resource numbers of the Picto tests.
#pragma once
#define IDB_GRID10   101
#define IDB_KEYROW   102
#define IDB_STRIP5   103
#define IDB_PAL8     104
