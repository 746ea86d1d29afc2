/*
 * Tables that drive the media file tests. Each video recipe names a file, the encoders ffmpeg
 * needs and the options it is given, with a trailing false for a clip that has no sound. Sound and
 * picture recipes name the file and its encoder; picture recipes also say whether the picture must
 * decode exactly. Each table is built once, on its first call, and returned by reference.
 */
#pragma once
// The tables of files the media file tests play: the video formats users
// have, sound files and still pictures.

#include <vector>

#include "media_fixtures.h"

namespace vexmira::devices::testing {

inline const std::vector<ClipRecipe>& VideoClips() {
  // The order is relied on: entry 6, clip.mpg, is the one the interrupt test opens by index.
  // clip.mpg and clip.dat share options, so the same kind of stream is read under two extensions.
  static const std::vector<ClipRecipe> clips = {
      {"clip.mp4", {"libx264", "aac"}, "-c:v libx264 -pix_fmt yuv420p -c:a aac"},
      {"clip.webm", {"libvpx-vp9", "libopus"}, "-c:v libvpx-vp9 -deadline realtime -c:a libopus"},
      {"clip.mkv", {"libx264", "libmp3lame"}, "-c:v libx264 -pix_fmt yuv420p -c:a libmp3lame"},
      {"clip.avi", {"mpeg4", "libmp3lame"}, "-c:v mpeg4 -q:v 3 -c:a libmp3lame"},
      {"clip.mov", {"libx264", "aac"}, "-c:v libx264 -pix_fmt yuv420p -c:a aac"},
      {"clip.qt", {"mpeg4", "pcm_s16be"}, "-f mov -c:v mpeg4 -q:v 3 -c:a pcm_s16be"},
      {"clip.mpg", {"mpeg1video", "mp2"}, "-f mpeg -c:v mpeg1video -q:v 3 -c:a mp2"},
      {"clip.dat", {"mpeg1video", "mp2"}, "-f mpeg -c:v mpeg1video -q:v 3 -c:a mp2"},
      {"clip.mpeg", {"mpeg2video", "mp2"}, "-f mpeg -c:v mpeg2video -q:v 3 -c:a mp2"},
      {"clip.m1v", {"mpeg1video"}, "-f mpeg1video -c:v mpeg1video -q:v 3", false},
  };
  return clips;
}

struct SoundRecipe {
  std::string name;
  std::string encoder;
  std::string arguments;
};

// Lets googletest print a recipe by its name in failure messages.
inline std::ostream& operator<<(std::ostream& out, const SoundRecipe& recipe) { return out << recipe.name; }

inline const std::vector<SoundRecipe>& SoundFiles() {
  static const std::vector<SoundRecipe> sounds = {
      {"tone.wav", "pcm_s16le", "-c:a pcm_s16le"},
      {"tone.mpa", "mp2", "-f mp2 -c:a mp2"},
      {"tone.mp2", "mp2", "-c:a mp2"},
      {"tone.mp3", "libmp3lame", "-c:a libmp3lame"},
      {"tone.au", "pcm_s16be", "-f au -c:a pcm_s16be"},
      {"tone.aif", "pcm_s16be", "-f aiff -c:a pcm_s16be"},
      {"tone.aiff", "pcm_s16be", "-f aiff -c:a pcm_s16be"},
      {"tone.snd", "pcm_s16be", "-f au -c:a pcm_s16be"},
  };
  return sounds;
}

struct PictureRecipe {
  std::string name;
  std::string encoder;
  // True: the decoded picture must equal ffmpeg's decode byte for byte. False: it only has to come
  // close.
  bool lossless;
};

inline std::ostream& operator<<(std::ostream& out, const PictureRecipe& recipe) { return out << recipe.name; }

inline const std::vector<PictureRecipe>& Pictures() {
  static const std::vector<PictureRecipe> pictures = {
      {"picture.bmp", "bmp", true},
      {"picture.png", "png", true},
      {"picture.gif", "gif", true},
      {"picture.jpeg", "mjpeg", false},
      {"picture.jpg", "mjpeg", false},
  };
  return pictures;
}

}  // namespace vexmira::devices::testing
