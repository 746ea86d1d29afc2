#include <gtest/gtest.h>

#include "media_fixture.h"
#include "platform/base/text.h"
#include "platform/ks/iks_object.h"

namespace vexmira::media::testing {
namespace {

// What the enumerator shows of one device: its two names as read, or the failure.
struct ListedDevice {
  HRESULT bag = E_FAIL;
  std::string description;  // "<none>" when it can't be read
  std::string friendlyName;
};

class DeviceEnumerationTest : public MediaTest {
 protected:
  std::vector<ListedDevice> List(const CLSID& category, HRESULT* created = nullptr) {
    std::vector<ListedDevice> listed;
    auto enumerator = Create<ICreateDevEnum>(CLSID_SystemDeviceEnum);
    ComPtr<IEnumMoniker> monikers;
    const HRESULT hr = enumerator->CreateClassEnumerator(category, monikers.ReleaseAndGetAddressOf(), 0);
    if (created != nullptr) *created = hr;
    // S_FALSE also ends here: an empty category gives an empty list and must hand out no
    // enumerator.
    if (hr != S_OK) {
      EXPECT_FALSE(monikers);
      return listed;
    }
    IMoniker* moniker = nullptr;
    while (monikers->Next(1, &moniker, nullptr) == S_OK) {
      // Adopting takes over the reference that Next returned, so each moniker is released at the
      // end of its iteration.
      auto held = ComPtr<IMoniker>::Adopt(moniker);
      ListedDevice device;
      ComPtr<IPropertyBag> bag;
      device.bag = held->BindToStorage(nullptr, nullptr, IID_IPropertyBag,
                                       reinterpret_cast<void**>(bag.ReleaseAndGetAddressOf()));
      if (SUCCEEDED(device.bag)) {
        device.description = ReadName(bag.Get(), u"Description");
        device.friendlyName = ReadName(bag.Get(), u"FriendlyName");
      }
      listed.push_back(device);
    }
    return listed;
  }

  static std::string ReadName(IPropertyBag* bag, const char16_t* property) {
    VARIANT value;
    VariantInit(&value);
    // There is nothing to clear on failure, because VariantInit left the value empty.
    if (FAILED(bag->Read(property, &value, nullptr))) return "<none>";
    EXPECT_EQ(value.vt, VT_BSTR);
    // The length comes from SysStringLen, not from a terminator, and the BSTR is freed only after
    // it has been copied.
    std::string name = Utf8FromWide(std::u16string_view(value.bstrVal, SysStringLen(value.bstrVal)));
    VariantClear(&value);
    return name;
  }
};

TEST_F(DeviceEnumerationTest, AnEmptyCategoryGivesSFalseAndNoEnumerator) {
  UseDevices(R"({"video": [{"description": "Cam"}]})");
  HRESULT created = E_FAIL;
  EXPECT_TRUE(List(CLSID_AudioInputDeviceCategory, &created).empty());
  EXPECT_EQ(created, S_FALSE);
}

TEST_F(DeviceEnumerationTest, EachDeviceShowsTheNamesItHasInConfiguredOrder) {
  UseDevices(R"({"video": [
      {"description": "Both", "friendlyName": "Friendly Both"},
      {"friendlyName": "Only Friendly"},
      {},
      {"description": "Hidden", "unreadable": true},
      {"description": "VexmiraBeta"},
      {"description": "Both"}]})");
  const auto listed = List(CLSID_VideoInputDeviceCategory);
  // All six entries are listed, including the empty one, the unreadable one and the duplicate
  // name.
  ASSERT_EQ(listed.size(), 6u);
  EXPECT_EQ(listed[0].description, "Both");
  EXPECT_EQ(listed[0].friendlyName, "Friendly Both");
  EXPECT_EQ(listed[1].description, "<none>");
  EXPECT_EQ(listed[1].friendlyName, "Only Friendly");
  EXPECT_EQ(listed[2].description, "<none>");
  EXPECT_EQ(listed[2].friendlyName, "<none>");
  EXPECT_TRUE(FAILED(listed[3].bag));
  EXPECT_EQ(listed[4].description, "VexmiraBeta");  // listed: the application skips it by name
  EXPECT_EQ(listed[5].description, "Both");
}

TEST_F(DeviceEnumerationTest, AudioDevicesAreListedInTheirOwnCategory) {
  UseDevices(R"({"video": [{"description": "Cam"}], "audio": [{"description": "Mic"}, {"friendlyName": "Line"}]})");
  const auto listed = List(CLSID_AudioInputDeviceCategory);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].description, "Mic");
  EXPECT_EQ(listed[1].friendlyName, "Line");
}

TEST_F(DeviceEnumerationTest, AMonikerBindsToTheDevicesCaptureFilterOrFailsAsConfigured) {
  UseDevices(R"({"video": [{"description": "Good"}, {"description": "Broken", "bindFails": true}],
                 "audio": [{"description": "Mic"}]})");
  EXPECT_TRUE(FindDevice(u"Good"));
  EXPECT_FALSE(FindDevice(u"Broken"));
  EXPECT_TRUE(FindDevice(u"Mic", CLSID_AudioInputDeviceCategory));
  EXPECT_FALSE(FindDevice(u"good"));  // names are compared exactly
}

TEST_F(DeviceEnumerationTest, PropertyBagsAreReadOnlyAndUnknownPropertiesFail) {
  UseDevices(R"({"video": [{"description": "Cam"}]})");
  auto enumerator = Create<ICreateDevEnum>(CLSID_SystemDeviceEnum);
  ComPtr<IEnumMoniker> monikers;
  ASSERT_EQ(enumerator->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, monikers.ReleaseAndGetAddressOf(), 0), S_OK);
  IMoniker* moniker = nullptr;
  ASSERT_EQ(monikers->Next(1, &moniker, nullptr), S_OK);
  auto held = ComPtr<IMoniker>::Adopt(moniker);
  ComPtr<IPropertyBag> bag;
  ASSERT_EQ(held->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(bag.ReleaseAndGetAddressOf())), S_OK);
  VARIANT value;
  VariantInit(&value);
  // An unknown property is refused, and the output variant is left empty.
  EXPECT_EQ(bag->Read(u"CLSID", &value, nullptr), E_INVALIDARG);
  EXPECT_EQ(value.vt, VT_EMPTY);
  EXPECT_EQ(bag->Write(u"Description", &value), E_ACCESSDENIED);
  // The category holds one device, so the second Next finds none.
  EXPECT_EQ(monikers->Next(1, &moniker, nullptr), S_FALSE);
}

// A stand-in for the virtual camera's kernel-streaming object.
class FakeKsObject final : public RefCounted<IKsObject> {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    return QueryInterfaceOf<IKsObject, IUnknown>(this, iid, object);
  }
  HANDLE KsGetObjectHandle() override { return nullptr; }
};

TEST_F(DeviceEnumerationTest, TheVirtualCameraHandsOutTheKernelStreamingObjectOfTheEnvironment) {
  int made = 0;
  MediaEnvironment environment;
  environment.makeVirtualCameraObject = [&made](IUnknown** object) {
    ++made;
    *object = static_cast<IKsObject*>(new FakeKsObject);
    return S_OK;
  };
  UseDevices(R"({"video": [{"description": "Cam"}, {"description": "VexmiraBeta"}]})", environment);
  auto camera = FindDevice(u"VexmiraBeta");
  ASSERT_TRUE(camera);
  ComPtr<IKsObject> first;
  ComPtr<IKsObject> second;
  ASSERT_EQ(camera.As(&first), S_OK);
  ASSERT_EQ(camera.As(&second), S_OK);
  EXPECT_EQ(first.Get(), second.Get());  // made once per filter
  EXPECT_EQ(made, 1);
  // Another device of the same category does not expose IKsObject.
  ComPtr<IKsObject> none;
  EXPECT_EQ(FindDevice(u"Cam").As(&none), E_NOINTERFACE);
}

}  // namespace
}  // namespace vexmira::media::testing
