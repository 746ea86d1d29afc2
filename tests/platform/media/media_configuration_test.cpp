/*
 * Tests that MediaEnvironmentFromConfiguration takes its devices file and virtual camera setting
 * from environment variables. ScopedVariable sets a variable for one test and restores or removes
 * it afterwards. VideoNames lists the Description of each registered video input device. The first
 * test expects the synthetic device followed by the virtual camera, whose IKsObject has a handle.
 * The second test expects a malformed devices file to be reported on stderr.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "media_fixture.h"
#include "platform/base/text.h"
#include "platform/ks/iks_object.h"
#include "platform/media/media_configuration.h"
#include "support/temp_dir.h"

namespace vexmira::media::testing {
namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    // The overwrite flag of 1 replaces any existing value.
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (m_old) {
      setenv(m_name, m_old->c_str(), 1);
    } else {
      // A variable that was absent before is removed, not set to empty.
      unsetenv(m_name);
    }
  }

 private:
  // Only the pointer is kept, so the name passed in must outlive this object.
  const char* m_name;
  std::optional<std::string> m_old;
};

class MediaConfigurationTest : public MediaTest {
 protected:
  std::vector<std::string> VideoNames() {
    std::vector<std::string> names;
    auto enumerator = Create<ICreateDevEnum>(CLSID_SystemDeviceEnum);
    ComPtr<IEnumMoniker> monikers;
    if (enumerator->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, monikers.ReleaseAndGetAddressOf(), 0) != S_OK) {
      return names;
    }
    IMoniker* moniker = nullptr;
    while (monikers->Next(1, &moniker, nullptr) == S_OK) {
      auto held = ComPtr<IMoniker>::Adopt(moniker);
      ComPtr<IPropertyBag> bag;
      if (FAILED(held->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(bag.ReleaseAndGetAddressOf())))) {
        continue;
      }
      VARIANT value;
      VariantInit(&value);
      // Devices without a readable Description are skipped; FindDevice, by contrast, falls back to
      // FriendlyName.
      if (SUCCEEDED(bag->Read(u"Description", &value, nullptr))) names.push_back(Utf8FromWide(value.bstrVal));
      VariantClear(&value);
    }
    return names;
  }

  TempDir m_dir;
};

TEST_F(MediaConfigurationTest, SyntheticDevicesAndTheVirtualCameraComeFromTheEnvironment) {
  ScopedVariable devices(kSyntheticDevicesVariable,
                         m_dir.Write("devices.json", R"({"realDevices": false, "video": [{"description": "Synth"}]})"));
  ScopedVariable camera("VEXMIRA_VCAM", "records:" + m_dir.Path("frames.rec"));
  RegisterMediaClasses(MediaEnvironmentFromConfiguration());
  // The comparison is ordered: the synthetic device must come before VexmiraBeta.
  EXPECT_EQ(VideoNames(), (std::vector<std::string>{"Synth", "VexmiraBeta"}));
  ComPtr<IKsObject> ks;
  ASSERT_EQ(FindDevice(u"VexmiraBeta").As(&ks), S_OK);
  EXPECT_NE(ks->KsGetObjectHandle(), nullptr);
}

TEST_F(MediaConfigurationTest, AnUnreadableDevicesFileIsLeftOut) {
  ScopedVariable devices(kSyntheticDevicesVariable, m_dir.Write("devices.json", R"({"video": [{"busy": 3}]})"));
  ScopedVariable camera("VEXMIRA_VCAM", "none");
  ::testing::internal::CaptureStderr();
  RegisterMediaClasses(MediaEnvironmentFromConfiguration());
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("VEXMIRA_DEVICES: "), std::string::npos);
  // busy must be a boolean; the number 3 makes the entry unreadable, and the message names the
  // field's path.
  EXPECT_NE(errors.find("devices.video[0].busy: expected true or false"), std::string::npos);
}

}  // namespace
}  // namespace vexmira::media::testing
