/*
 * Turns what a V4L2 driver reports into the devices layer's descriptions: identity, convertible
 * pixel formats with their sizes and interval ranges, user controls, and inputs as a crossbar.
 * ProbeFormats filters the driver's format list, AddSizes expands each kept format into one offer
 * per size, and ProbeIntervals fills each size's interval range. When a list is missing, the
 * driver's current format or rate is used. A failing ioctl ends a list, skips an entry or leaves a
 * value unset.
 */
#include "platform/devices/v4l2/v4l2_probe.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace vexmira::devices {
namespace {

constexpr std::int64_t kDefaultInterval = IntervalFromFps(30);

// strnlen stops at the array's end, so a field that fills its whole array without a terminating
// NUL still gives a bounded string.
std::string TextOf(const __u8* text, std::size_t size) {
  const auto* begin = reinterpret_cast<const char*>(text);
  return std::string(begin, strnlen(begin, size));
}

// The sizes cameras and programs commonly use, largest first.
constexpr std::pair<int, int> kCommonSizes[] = {
    {3840, 2160}, {2560, 1440}, {1920, 1080}, {1600, 1200}, {1280, 960}, {1280, 720}, {1024, 768},
    {960, 540},   {800, 600},   {640, 480},   {640, 360},   {352, 288},  {320, 240},  {176, 144},  {160, 120}};

// Whether value lies in [minimum, maximum] on the grid starting at minimum; a step of 0 or 1
// admits every value, and the bounds check runs first so the unsigned subtraction can't wrap.
bool OnStep(__u32 value, __u32 minimum, __u32 maximum, __u32 step) {
  if (value < minimum || value > maximum) return false;
  return step <= 1 || (value - minimum) % step == 0;
}

// The common sizes a step-wise or continuous range holds, but its largest.
std::vector<std::pair<int, int>> CommonSizesWithin(const v4l2_frmsize_stepwise& range) {
  // Example: for 160x120 to 1920x1080 in steps of 8, 1920x1080 is skipped as the range's own
  // entry, 1600x1200 is too tall, 1280x720 is kept since 1120 and 600 are multiples of 8, and
  // 960x540 is dropped since 540-120=420 leaves 4.
  std::vector<std::pair<int, int>> sizes;
  for (const auto& [width, height] : kCommonSizes) {
    const auto w = static_cast<__u32>(width);
    const auto h = static_cast<__u32>(height);
    if (w == range.max_width && h == range.max_height) continue;
    if (OnStep(w, range.min_width, range.max_width, range.step_width) &&
        OnStep(h, range.min_height, range.max_height, range.step_height)) {
      sizes.emplace_back(width, height);
    }
  }
  return sizes;
}

// Turns a seconds-per-frame fraction into an interval in kHundredNsPerSecond units, truncating;
// 1/30 gives kHundredNsPerSecond/30 and so does 2/60. A zero numerator or denominator gives 0,
// which callers treat as no value.
std::int64_t IntervalOf(const v4l2_fract& fraction) {
  if (fraction.denominator == 0 || fraction.numerator == 0) return 0;
  return static_cast<std::int64_t>(fraction.numerator) * kHundredNsPerSecond / fraction.denominator;
}

// The frame interval range at one size; the device's default is its fastest.
std::pair<std::int64_t, std::int64_t> ProbeIntervals(const V4l2Handle& device, v4l2_buf_type type,
                                                     std::uint32_t fourcc, int width, int height) {
  std::int64_t fastest = 0;
  std::int64_t slowest = 0;
  for (std::uint32_t index = 0; index < 64; ++index) {
    v4l2_frmivalenum interval{};
    interval.index = index;
    interval.pixel_format = fourcc;
    interval.width = static_cast<__u32>(width);
    interval.height = static_cast<__u32>(height);
    if (device.Ioctl(VIDIOC_ENUM_FRAMEINTERVALS, &interval) != 0) break;
    if (interval.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
      const std::int64_t value = IntervalOf(interval.discrete);
      // Discrete entries with a zero fraction are skipped. With 1/30 and 1/15 listed, fastest ends
      // as kHundredNsPerSecond/30 and slowest as kHundredNsPerSecond/15.
      if (value <= 0) continue;
      fastest = fastest == 0 ? value : std::min(fastest, value);
      slowest = std::max(slowest, value);
    } else {
      // A step-wise or continuous range comes as one entry with its own bounds, so the walk stops;
      // a zero min fraction leaves fastest at 0 and falls through to the current rate.
      fastest = IntervalOf(interval.stepwise.min);
      slowest = IntervalOf(interval.stepwise.max);
      break;
    }
  }
  if (fastest <= 0) {
    // No list: take what the device runs at now.
    v4l2_streamparm parameters{};
    parameters.type = type;
    const std::int64_t current = device.Ioctl(VIDIOC_G_PARM, &parameters) == 0
                                     ? IntervalOf(parameters.parm.capture.timeperframe)
                                     : 0;
    // Both ends become the current interval, or kDefaultInterval when the driver can't report one
    // or reports zero.
    fastest = slowest = current > 0 ? current : kDefaultInterval;
  }
  // max keeps the pair ordered even when a range's max fraction was zero and left slowest at 0.
  return {fastest, std::max(fastest, slowest)};
}

void AddSizes(const V4l2Handle& device, v4l2_buf_type type, std::uint32_t fourcc, const VideoFormat& layout,
              std::vector<V4l2Offer>* offers) {
  // Each size gets its own interval range from the driver, and its default interval is the fastest
  // one.
  auto add = [&](VideoCapability cap) {
    const auto [fastest, slowest] = ProbeIntervals(device, type, fourcc, cap.format.width, cap.format.height);
    cap.minInterval = fastest;
    cap.maxInterval = slowest;
    cap.format.frameInterval = fastest;
    offers->push_back(V4l2Offer{cap, fourcc});
  };
  bool listed = false;
  for (std::uint32_t index = 0; index < 256; ++index) {
    v4l2_frmsizeenum size{};
    size.index = index;
    size.pixel_format = fourcc;
    if (device.Ioctl(VIDIOC_ENUM_FRAMESIZES, &size) != 0) break;
    listed = true;
    VideoFormat format = layout;
    if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
      format.width = static_cast<int>(size.discrete.width);
      format.height = static_cast<int>(size.discrete.height);
      add(VideoCapability::Fixed(format, 0, 0));
      continue;
    }
    // A range of sizes: its largest (carrying the range), then the common
    // sizes the range holds, largest first.
    const auto& range = size.stepwise;
    format.width = static_cast<int>(range.max_width);
    format.height = static_cast<int>(range.max_height);
    VideoCapability cap = VideoCapability::Fixed(format, 0, 0);
    cap.minWidth = static_cast<int>(range.min_width);
    cap.minHeight = static_cast<int>(range.min_height);
    cap.stepX = static_cast<int>(std::max<__u32>(range.step_width, 1));
    cap.stepY = static_cast<int>(std::max<__u32>(range.step_height, 1));
    add(cap);
    for (const auto& [width, height] : CommonSizesWithin(range)) {
      format.width = width;
      format.height = height;
      add(VideoCapability::Fixed(format, 0, 0));
    }
    // A range entry covers all of this format's sizes, so no later index is read after it.
    break;
  }
  // The fallback below runs only when the very first size query failed, not when a list was read.
  if (listed) return;
  // No size list: offer the size the device has now, when it is this layout.
  const auto current = QueryCurrentFormat(device, type);
  // The current size is offered only when the driver is set to this same fourcc, and a zero width
  // or height offers nothing.
  if (current && current->fourcc == fourcc) {
    VideoFormat format = layout;
    format.width = static_cast<int>(current->width);
    format.height = static_cast<int>(current->height);
    if (format.width > 0 && format.height > 0) add(VideoCapability::Fixed(format, 0, 0));
  }
}

struct PictureCid {
  std::uint32_t cid;
  PictureControl picture;
  std::uint32_t autoCid;  // 0: none
};

constexpr PictureCid kPictureCids[] = {
    {V4L2_CID_BRIGHTNESS, PictureControl::kBrightness, V4L2_CID_AUTOBRIGHTNESS},
    {V4L2_CID_CONTRAST, PictureControl::kContrast, 0},
    {V4L2_CID_HUE, PictureControl::kHue, V4L2_CID_HUE_AUTO},
    {V4L2_CID_SATURATION, PictureControl::kSaturation, 0},
    {V4L2_CID_SHARPNESS, PictureControl::kSharpness, 0},
    {V4L2_CID_GAMMA, PictureControl::kGamma, 0},
    {V4L2_CID_WHITE_BALANCE_TEMPERATURE, PictureControl::kWhiteBalance, V4L2_CID_AUTO_WHITE_BALANCE},
    {V4L2_CID_BACKLIGHT_COMPENSATION, PictureControl::kBacklightCompensation, 0},
    {V4L2_CID_GAIN, PictureControl::kGain, V4L2_CID_AUTOGAIN},
};

std::optional<DeviceControl> ControlOf(const V4l2Handle& device, const v4l2_queryctrl& query) {
  if ((query.flags & V4L2_CTRL_FLAG_DISABLED) != 0) return std::nullopt;
  DeviceControl control;
  control.id = query.id;
  control.name = TextOf(query.name, sizeof(query.name));
  control.minimum = query.minimum;
  control.maximum = query.maximum;
  control.step = std::max<LONG>(query.step, 1);
  control.defaultValue = query.default_value;
  switch (query.type) {
    case V4L2_CTRL_TYPE_INTEGER:
      control.kind = ControlKind::kInteger;
      break;
    case V4L2_CTRL_TYPE_BOOLEAN:
      control.kind = ControlKind::kBoolean;
      break;
    case V4L2_CTRL_TYPE_BUTTON:
      control.kind = ControlKind::kButton;
      break;
    case V4L2_CTRL_TYPE_MENU:
    case V4L2_CTRL_TYPE_INTEGER_MENU:
      control.kind = ControlKind::kMenu;
      // Entries are queried by index from minimum to maximum, at most 256; indexes the driver
      // refuses are skipped, so menu indexes need not be contiguous. Integer menus are labelled
      // with their value as text.
      for (LONG index = query.minimum; index <= query.maximum && index - query.minimum < 256; ++index) {
        v4l2_querymenu item{};
        item.id = query.id;
        item.index = static_cast<__u32>(index);
        if (device.Ioctl(VIDIOC_QUERYMENU, &item) != 0) continue;
        const std::string label = query.type == V4L2_CTRL_TYPE_MENU ? TextOf(item.name, sizeof(item.name))
                                                                    : std::to_string(item.value);
        control.menu.push_back(ControlMenuEntry{index, label});
      }
      break;
    default:
      return std::nullopt;  // control classes, strings and compound controls are not shown
  }
  return control;
}

}  // namespace

bool V4l2Identity::Captures() const {
  return (capabilities & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE)) != 0;
}
bool V4l2Identity::Streams() const { return (capabilities & V4L2_CAP_STREAMING) != 0; }
bool V4l2Identity::Reads() const { return (capabilities & V4L2_CAP_READWRITE) != 0; }
v4l2_buf_type V4l2Identity::CaptureType() const {
  return (capabilities & V4L2_CAP_VIDEO_CAPTURE) != 0 ? V4L2_BUF_TYPE_VIDEO_CAPTURE
                                                      : V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE;
}

std::optional<V4l2Identity> QueryIdentity(const V4l2Handle& device) {
  v4l2_capability capability{};
  if (device.Ioctl(VIDIOC_QUERYCAP, &capability) != 0) return std::nullopt;
  V4l2Identity identity;
  identity.card = TextOf(capability.card, sizeof(capability.card));
  identity.busInfo = TextOf(capability.bus_info, sizeof(capability.bus_info));
  // With V4L2_CAP_DEVICE_CAPS set, capabilities describes the whole physical device and
  // device_caps this node alone, so the node's own bits are kept; otherwise only capabilities is
  // filled.
  identity.capabilities = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) != 0 ? capability.device_caps
                                                                                 : capability.capabilities;
  return identity;
}

std::optional<VideoFormat> LayoutOfFourCC(std::uint32_t fourcc) {
  VideoFormat format;
  format.topDown = false;
  switch (fourcc) {
    case V4L2_PIX_FMT_YUYV: format.pixelFormat = PixelFormat::kYuy2; break;
    case V4L2_PIX_FMT_UYVY: format.pixelFormat = PixelFormat::kUyvy; break;
    case V4L2_PIX_FMT_YUV420:
    // Each multi-buffer fourcc maps to the same pixel format as its one-buffer form; JPEG and
    // MJPEG likewise share one.
    case V4L2_PIX_FMT_YUV420M: format.pixelFormat = PixelFormat::kI420; break;
    case V4L2_PIX_FMT_YVU420:
    case V4L2_PIX_FMT_YVU420M: format.pixelFormat = PixelFormat::kYv12; break;
    case V4L2_PIX_FMT_NV12:
    case V4L2_PIX_FMT_NV12M: format.pixelFormat = PixelFormat::kNv12; break;
    case V4L2_PIX_FMT_MJPEG:
    case V4L2_PIX_FMT_JPEG: format.pixelFormat = PixelFormat::kMjpg; break;
    case V4L2_PIX_FMT_BGR24:
      format.pixelFormat = PixelFormat::kRgb24;
      format.topDown = true;
      break;
    case V4L2_PIX_FMT_XBGR32:
    case V4L2_PIX_FMT_BGR32:
      format.pixelFormat = PixelFormat::kRgb32;
      format.topDown = true;
      break;
    case V4L2_PIX_FMT_RGB565:
      format.pixelFormat = PixelFormat::kRgb565;
      format.topDown = true;
      break;
    default:
      return std::nullopt;
  }
  return format;
}

// The inverse of LayoutOfFourCC, always picking the one-buffer fourcc, so NV12M's layout gives
// NV12; 0 for layouts with no V4L2 form.
std::uint32_t FourCCOfLayout(const VideoFormat& format) {
  switch (format.pixelFormat) {
    case PixelFormat::kYuy2: return V4L2_PIX_FMT_YUYV;
    case PixelFormat::kUyvy: return V4L2_PIX_FMT_UYVY;
    case PixelFormat::kI420: return V4L2_PIX_FMT_YUV420;
    case PixelFormat::kYv12: return V4L2_PIX_FMT_YVU420;
    case PixelFormat::kNv12: return V4L2_PIX_FMT_NV12;
    case PixelFormat::kMjpg: return V4L2_PIX_FMT_MJPEG;
    case PixelFormat::kRgb24: return V4L2_PIX_FMT_BGR24;
    case PixelFormat::kRgb32: return V4L2_PIX_FMT_XBGR32;
    case PixelFormat::kRgb565: return V4L2_PIX_FMT_RGB565;
    default: return 0;
  }
}

std::uint32_t MemoryPlanesOf(std::uint32_t fourcc) {
  switch (fourcc) {
    case V4L2_PIX_FMT_NV12M: return 2;
    case V4L2_PIX_FMT_YUV420M:
    case V4L2_PIX_FMT_YVU420M: return 3;
    default: return 1;
  }
}

std::optional<V4l2CurrentFormat> QueryCurrentFormat(const V4l2Handle& device, v4l2_buf_type type) {
  v4l2_format current{};
  current.type = type;
  if (device.Ioctl(VIDIOC_G_FMT, &current) != 0) return std::nullopt;
  if (type == V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE) {
    return V4l2CurrentFormat{current.fmt.pix_mp.pixelformat, current.fmt.pix_mp.width, current.fmt.pix_mp.height};
  }
  return V4l2CurrentFormat{current.fmt.pix.pixelformat, current.fmt.pix.width, current.fmt.pix.height};
}

// First keeps every known layout whose buffer count the API can carry, then drops emulated formats
// when a native one exists, repeated fourccs, and multi-buffer formats whose one-buffer form is
// kept. Offers follow the driver's order.
std::vector<V4l2Offer> ProbeFormats(const V4l2Handle& device, v4l2_buf_type type) {
  struct Offered {
    std::uint32_t fourcc;
    VideoFormat layout;
    bool emulated;
  };
  std::vector<Offered> offered;
  for (std::uint32_t index = 0; index < 64; ++index) {
    v4l2_fmtdesc description{};
    description.index = index;
    description.type = type;
    if (device.Ioctl(VIDIOC_ENUM_FMT, &description) != 0) break;
    // Several buffers a frame only come through the multi-planar API.
    const bool fits = type == V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE || MemoryPlanesOf(description.pixelformat) == 1;
    if (auto layout = LayoutOfFourCC(description.pixelformat); layout && fits) {
      offered.push_back({description.pixelformat, *layout, (description.flags & V4L2_FMT_FLAG_EMULATED) != 0});
    }
  }
  // When the driver offers even one native convertible format, every emulated format is dropped;
  // only a device with none gets the emulated ones.
  const bool anyNative = std::any_of(offered.begin(), offered.end(), [](const Offered& o) { return !o.emulated; });
  // Whether a layout's one-buffer form is itself kept, by the same emulation rule as the loop
  // below. Example: NV12 and NV12M both listed natively on a multi-planar node, so NV12M is
  // skipped and only NV12 is probed.
  auto inOneBuffer = [&](const VideoFormat& layout) {
    const std::uint32_t single = FourCCOfLayout(layout);
    return std::any_of(offered.begin(), offered.end(), [&](const Offered& o) {
      return o.fourcc == single && (!o.emulated || !anyNative);
    });
  };
  std::vector<V4l2Offer> offers;
  std::set<std::uint32_t> seen;
  for (const auto& format : offered) {
    if (format.emulated && anyNative) continue;
    if (!seen.insert(format.fourcc).second) continue;
    if (MemoryPlanesOf(format.fourcc) > 1 && inOneBuffer(format.layout)) continue;
    AddSizes(device, type, format.fourcc, format.layout, &offers);
  }
  return offers;
}

std::vector<DeviceControl> ProbeControls(const V4l2Handle& device) {
  std::vector<DeviceControl> controls;
  std::set<std::uint32_t> present;
  v4l2_queryctrl query{};
  // Starting with the flag alone asks for the first control; after each answer the flag is ORed
  // into the returned id to ask for the next, and the walk ends when the driver refuses.
  query.id = V4L2_CTRL_FLAG_NEXT_CTRL;
  bool enumerates = false;
  while (device.Ioctl(VIDIOC_QUERYCTRL, &query) == 0) {
    enumerates = true;
    // present holds every id the driver answered, including disabled controls and types ControlOf
    // drops, so an automatic companion counts even when it isn't listed itself.
    present.insert(query.id);
    if (auto control = ControlOf(device, query)) controls.push_back(std::move(*control));
    query.id |= V4L2_CTRL_FLAG_NEXT_CTRL;
  }
  if (!enumerates) {
    // Old drivers: walk the user control numbers one by one.
    for (std::uint32_t cid = V4L2_CID_BASE; cid < V4L2_CID_LASTP1; ++cid) {
      v4l2_queryctrl single{};
      single.id = cid;
      if (device.Ioctl(VIDIOC_QUERYCTRL, &single) != 0) continue;
      present.insert(cid);
      if (auto control = ControlOf(device, single)) controls.push_back(std::move(*control));
    }
  }
  // A picture control is auto-capable only when its automatic companion was seen in either walk;
  // each id appears once in kPictureCids, so each control is tagged at most once.
  for (auto& control : controls) {
    for (const auto& picture : kPictureCids) {
      if (control.id != picture.cid) continue;
      control.picture = picture.picture;
      control.autoCapable = picture.autoCid != 0 && present.count(picture.autoCid) != 0;
    }
  }
  return controls;
}

std::optional<CrossbarLayout> ProbeInputs(const V4l2Handle& device) {
  CrossbarLayout layout;
  for (std::uint32_t index = 0; index < 32; ++index) {
    v4l2_input input{};
    input.index = index;
    if (device.Ioctl(VIDIOC_ENUMINPUT, &input) != 0) break;
    const std::string name = TextOf(input.name, sizeof(input.name));
    LONG type = 2;  // composite, the usual analog camera input
    // Tuner inputs and inputs whose name contains S-Video or SVideo get their own pin types; the
    // name match is case-sensitive, and every other input keeps the composite type.
    if (input.type == V4L2_INPUT_TYPE_TUNER) {
      type = 1;
    } else if (name.find("S-Video") != std::string::npos || name.find("SVideo") != std::string::npos) {
      type = 3;
    }
    layout.inputs.push_back(CrossbarPin{type, -1, name});
  }
  if (layout.inputs.size() < 2) return std::nullopt;  // nothing to choose: no crossbar
  // Every input feeds this one output, so Route and RoutedTo accept only output 0.
  layout.outputs.push_back(CrossbarPin{12, -1, "Video Decoder Out"});
  return layout;
}

}  // namespace vexmira::devices
