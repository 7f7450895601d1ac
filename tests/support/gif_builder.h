// Writes GIF files block by block for the GIF tests, so that each case can leave out, add,
// damage or cut any block.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

struct GifColor { uint8_t r, g, b; };

// Signature and logical screen descriptor, with a global colour table of 2^n entries (the
// given colours, padded with black) when colours are given.
Bytes GifHeader(const char* version, int width, int height, const std::vector<GifColor>& colors);
// Graphic control extension: delay in 1/100 s and disposal method.
Bytes GifControl(uint16_t delay, int disposal, int transparentIndex = -1);
Bytes GifComment(const std::string& text);
// The looping application extension of animations.
Bytes GifApplication();
Bytes GifPlainText(const std::string& text);
// Image descriptor plus LZW data of the pixel indices (row by row).
Bytes GifImage(int left, int top, int width, int height, const std::vector<uint8_t>& indices,
	int colorBits = 2);
Bytes GifTrailer();

Bytes Join(std::initializer_list<Bytes> parts);
// A solid image of one colour index.
std::vector<uint8_t> Solid(int width, int height, uint8_t index);
