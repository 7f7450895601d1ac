// Ids of the benchmark's dialog template and its controls.
#pragma once

#define IDD_BENCH_DIALOG       200

#define IDC_BENCH_EDIT         1100   // 8 edits: 1100 .. 1107
#define IDC_BENCH_COMBO        1110   // 6 combo boxes: 1110 .. 1115
#define IDC_BENCH_BUTTON       1120   // 6 buttons: 1120 .. 1125

#define BENCH_EDITS            8
#define BENCH_COMBOS           6
#define BENCH_BUTTONS          6
