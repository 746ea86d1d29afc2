// Feeds arbitrary bytes to the profile reader and to every skin file reader
// that sits on it. The input is served as a file through a memory file.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/profile.h"
#include "skin/skin_config.h"
#include "skin/skin_description.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  const ProfileDocument document(text);
  for (std::string_view section : document.SectionNames()) {
    (void)document.Find(section, "Total");
  }
  (void)ParseProfileInt(text);

  const int fd = ::memfd_create("profile", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (::write(fd, data, size) == static_cast<ssize_t>(size)) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    CSkinConfig config;
    config.Load(path);
    CSkinDescription description;
    description.Read(path);
    for (const auto& control : CSkinDescription::kControlSections) {
      CSkinImageSet images;
      images.Read(std::string(control.section).c_str(), path);
    }
    char small[4];
    GetPrivateProfileStringA("General", "Current", "default", small, sizeof small, path.c_str());
  }
  ::close(fd);
  return 0;
}
