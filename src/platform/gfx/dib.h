#pragma once
// Device-independent pixel layouts, for exchanging pixels with memory
// buffers (video frames, bitmap files).

#include "platform/gfx/gdi_handles.h"

inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_RLE8 = 1;
inline constexpr DWORD BI_RLE4 = 2;
inline constexpr DWORD BI_BITFIELDS = 3;
inline constexpr DWORD BI_ALPHABITFIELDS = 6;

inline constexpr UINT DIB_RGB_COLORS = 0;

#pragma pack(push, 2)
// The 14-byte header of a bitmap file.
struct BITMAPFILEHEADER {
  WORD bfType;  // "BM"
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;  // offset of the pixels from the file's start
};
#pragma pack(pop)

struct BITMAPINFOHEADER {
  DWORD biSize;  // 40
  LONG biWidth;
  LONG biHeight;  // positive: rows from the bottom; negative: rows from the top
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

// Rows of a DIB are padded to 4 bytes.
constexpr DWORD DibRowBytes(LONG width, WORD bitCount) {
  return ((static_cast<DWORD>(width) * bitCount + 31) / 32) * 4;
}

// The DIB calls below handle 24- and 32-bit BI_RGB pixels (blue, green, red
// [, unused]), rows bottom-up for a positive biHeight and top-down for a
// negative one.

// Reads rows [start, start + lines) of the bitmap (counted in the DIB's row
// order) into `bits`. With null bits and biBitCount 0, fills in the
// header's width, height (positive), 32 bits per pixel, BI_RGB and image
// size instead. Returns the rows copied (or TRUE for the header query),
// 0 on failure. `dc` is accepted for the caller's sake.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
// Writes rows of a DIB into the bitmap; returns the rows written.
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage);
// Draws (xSource, ySource, sourceWidth, sourceHeight) of the DIB scaled into
// the destination rectangle through the raster operation, as StretchBlt.
// ySource counts from the picture's bottom row for a bottom-up DIB, from its
// top row for a top-down one. Returns the rows drawn
// (the source height), 0 on failure.
int StretchDIBits(HDC dc, int x, int y, int width, int height, int xSource, int ySource, int sourceWidth,
                  int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
