// Resource ids of the first test extension library.
#pragma once
#define IDD_EXT1_DIALOG   5001
#define IDS_EXT1_ONLY     5002
#define IDS_BOTH          5040   // another string block (16 strings each) than 5002
