/*
 * Computes the window's size and the rectangles of its parts for one DPI, scaling each measure by
 * itself before adding or subtracting, so that edges are sums of rounded values.
 */
#include "window_layout.h"

LauncherLayout ComputeLayout(int dpi)
{
    auto scale = [dpi](int value) { return MulDiv(value, dpi, 96); };
    LauncherLayout layout;
    const int w = scale(400);
    layout.client = {w, scale(116)};
    // At 96 DPI this is 20, 12 to 380, 61.
    layout.statusText = {scale(20), scale(12), scale(20) + (w - scale(40)), scale(12) + scale(49)};
    layout.retryButton = {w - scale(184), scale(84), w - scale(184) + scale(78),
                          scale(84) + scale(24)};
    layout.cancelButton = {w - scale(98), scale(84), w - scale(98) + scale(78),
                           scale(84) + scale(24)};
    layout.progressBar = {scale(20), scale(65), w - scale(83), scale(78)};
    layout.percentText = {w - scale(79), scale(62), w - scale(18), scale(81)};
    // MulDiv rounds to the nearest: at 144 DPI 19.5 becomes 20 and the height -20.
    layout.fontHeight = -scale(13);
    return layout;
}
