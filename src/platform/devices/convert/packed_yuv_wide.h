#pragma once
// The AVX-512 (F, BW, VBMI) loops of the YUV conversions, 32 pixels at a
// time; the pixels left at the end of each row go through the scalar row
// loops. Call them only where WideYuvConversionsAvailable() holds.

#include <cstddef>
#include <cstdint>

#include "platform/devices/convert/packed_yuv.h"

namespace vexmira::devices {

// The processor runs the wide loops (always false off x86).
bool WideYuvConversionsAvailable();

void PackedYuvToBgrWide(PackedYuvOrder order, const std::uint8_t* yuv, std::size_t yuvStride, int width, int height,
                        MutableBgrRows bgr);
void BgrToYuyvWide(BgrRows bgr, int width, int height, std::uint8_t* yuyv, std::size_t yuvStride);
void BgrToI420Wide(BgrRows bgr, int width, int height, std::uint8_t* y, std::size_t lumaStride, std::uint8_t* u,
                   std::uint8_t* v, std::size_t chromaStride);

}  // namespace vexmira::devices
