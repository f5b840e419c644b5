#pragma once
// The built-in pictures of the fill-effects dialog, drawn once per process: the texture atlas
// (4 x 6 textures of 64 x 64 pixels, the texture of column c and row r at (c * 64, r * 64)) and
// the pattern atlas (8 x 6 black-and-white patterns of 8 x 8 pixels, at (c * 8, r * 8)). Names
// are indexed column by column: column * 6 + row.

#include "platform/rtl/System.h"

class TBitmap;

constexpr int dxFEFTextureCols = 4, dxFEFTextureRows = 6, dxFEFTextureSize = 64;
constexpr int dxFEFPatternCols = 8, dxFEFPatternRows = 6, dxFEFPatternSize = 8;

TBitmap* dxFEFTextureAtlas();
TBitmap* dxFEFPatternAtlas();
AnsiString dxFEFTextureName(int Col, int Row);
AnsiString dxFEFPatternName(int Col, int Row);
