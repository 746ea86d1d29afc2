#pragma once
// Stream configuration of an output pin: the formats it offers and the one
// it delivers.

#include "platform/media/filter_interfaces.h"

struct VIDEO_STREAM_CONFIG_CAPS {
  GUID guid;  // FORMAT_VideoInfo
  ULONG VideoStandard;
  SIZE InputSize;
  SIZE MinCroppingSize;
  SIZE MaxCroppingSize;
  int CropGranularityX;
  int CropGranularityY;
  int CropAlignX;
  int CropAlignY;
  SIZE MinOutputSize;
  SIZE MaxOutputSize;
  int OutputGranularityX;
  int OutputGranularityY;
  int StretchTapsX;
  int StretchTapsY;
  int ShrinkTapsX;
  int ShrinkTapsY;
  LONGLONG MinFrameInterval;  // 100 ns units
  LONGLONG MaxFrameInterval;
  LONG MinBitsPerSecond;
  LONG MaxBitsPerSecond;
};

struct AUDIO_STREAM_CONFIG_CAPS {
  GUID guid;  // MEDIATYPE_Audio
  ULONG MinimumChannels;
  ULONG MaximumChannels;
  ULONG ChannelsGranularity;
  ULONG MinimumBitsPerSample;
  ULONG MaximumBitsPerSample;
  ULONG BitsPerSampleGranularity;
  ULONG MinimumSampleFrequency;
  ULONG MaximumSampleFrequency;
  ULONG SampleFrequencyGranularity;
};

struct IAMStreamConfig : IUnknown {
  // Sets the format the pin delivers from now on. With the graph stopped and
  // the pin connected, the pin reconnects with it. VFW_E_NOT_STOPPED while
  // running; E_INVALIDARG / VFW_E_INVALIDMEDIATYPE when the device refuses it.
  virtual HRESULT SetFormat(AM_MEDIA_TYPE* type) = 0;
  // The current format, task-allocated; the caller frees it with DeleteMediaType.
  virtual HRESULT GetFormat(AM_MEDIA_TYPE** type) = 0;
  // The number of capabilities and the size of the caps structure
  // (VIDEO_STREAM_CONFIG_CAPS or AUDIO_STREAM_CONFIG_CAPS).
  virtual HRESULT GetNumberOfCapabilities(int* count, int* size) = 0;
  // The `index`th capability: a task-allocated type the caller frees with
  // DeleteMediaType, and the caps structure written into `caps`. S_FALSE past the end.
  virtual HRESULT GetStreamCaps(int index, AM_MEDIA_TYPE** type, BYTE* caps) = 0;

 protected:
  ~IAMStreamConfig() = default;
};

inline constexpr IID IID_IAMStreamConfig{0xc6e13340, 0x30ac, 0x11d0, {0xa1, 0x8c, 0x00, 0xa0, 0xc9, 0x11, 0x89, 0x56}};
VEXMIRA_DECLARE_IID(IAMStreamConfig, IID_IAMStreamConfig);
