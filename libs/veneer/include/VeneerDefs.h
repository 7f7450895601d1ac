// Export macro of Veneer and the pieces every Veneer header needs.
#pragma once
#include <afxwin.h>
#include <atlimage.h>
#include <SkinRenderInfo.h>

// Veneer exports whole classes; modules that use it import them.
#ifdef VENEER_BUILDING_DLL
#define VENEER_CLASS __declspec(dllexport)
#else
#define VENEER_CLASS __declspec(dllimport)
#endif

// The key colour of the skin images: pixels of this colour are transparent where an image is
// drawn keyed or shaped, and recolouring leaves them alone.
#define SKIN_TRANSPARENT_KEY RGB(255, 0, 255)

// Control-state images are strips of five equal frames side by side. Buttons and combo drop
// buttons draw frame 0 normal, 1 pressed, 3 hover and 4 disabled; the title buttons of the
// skinned dialog draw frame 2 for hover.
#define SKIN_STRIP_FRAMES        5
#define SKIN_FRAME_NORMAL        0
#define SKIN_FRAME_PRESSED       1
#define SKIN_FRAME_TITLE_HOVER   2
#define SKIN_FRAME_HOVER         3
#define SKIN_FRAME_DISABLED      4

// Hover changes fade over 8 steps on timer 10, 30 ms a step. The timer ids 10, 60000 and 60001
// are taken inside skinned windows.
#define SKIN_FADE_STEPS          8
#define SKIN_FADE_ELAPSE         30
#define IDT_SKIN_FADE            10
#define IDT_SKIN_RESERVED_1      60000
#define IDT_SKIN_RESERVED_2      60001

// The library font: "宋体", height -12, GB2312, normal weight; captions use weight 800.
#define SKIN_FONT_FACE           L"宋体"
#define SKIN_FONT_HEIGHT         (-12)
#define SKIN_CAPTION_WEIGHT      800
