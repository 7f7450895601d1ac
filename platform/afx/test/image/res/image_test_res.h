// Resource numbers of the CImage tests.
#pragma once
#define IDB_RGB24  101
#define IDB_PAL8   102
