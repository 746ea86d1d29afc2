/*
 * Tests KsSynchronousDeviceControl and CreateKsObject against DoublingDevice, a KsDevice that
 * records the control code and property it is sent, doubles every byte of its data buffer in place
 * and reports the whole buffer as returned. The tests check that a request and its result pass
 * through unchanged. They check that a null handle, or a kernel object that is no device, is
 * refused with E_HANDLE. They also check that the IKsObject made around a device hands out the
 * device itself as its handle and destroys it only when the last interface reference is released.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/com/com_ptr.h"
#include "platform/ks/ks_device_control.h"
#include "platform/ks/ks_object.h"
#include "platform/ks/ks_property.h"

namespace {

// Doubles each data byte it is given and reports how many it wrote.
class DoublingDevice final : public KsDevice {
 public:
  explicit DoublingDevice(bool* destroyed = nullptr) : m_destroyed(destroyed) {}
  ~DoublingDevice() override {
    if (m_destroyed) *m_destroyed = true;
  }
  HRESULT DeviceControl(ULONG ioControl, const void* input, ULONG inputLength, void* data, ULONG dataLength,
                        ULONG* bytesReturned) override {
    lastIoControl = ioControl;
    // The property is copied only when the input is exactly one KSPROPERTY; otherwise the one
    // recorded before stays.
    if (inputLength == sizeof(KSPROPERTY)) std::memcpy(&lastProperty, input, sizeof(KSPROPERTY));
    auto* bytes = static_cast<BYTE*>(data);
    for (ULONG i = 0; i < dataLength; ++i) bytes[i] = static_cast<BYTE>(bytes[i] * 2);
    *bytesReturned = dataLength;
    // An empty data buffer counts as an error, which the second call in the first test relies on.
    return dataLength == 0 ? E_INVALIDARG : S_OK;
  }
  ULONG lastIoControl = 0;
  KSPROPERTY lastProperty{};

 private:
  bool* m_destroyed;
};

TEST(KsSynchronousDeviceControl, HandsTheRequestToTheDeviceAndReturnsItsResult) {
  DoublingDevice device;
  KSPROPERTY property{PROPSETID_VIDCAP_VIDEOPROCAMP, 6, KSPROPERTY_TYPE_SET};
  BYTE data[3] = {1, 2, 3};
  // Starts at 99 so the check below shows the count was written.
  ULONG returned = 99;
  EXPECT_EQ(KsSynchronousDeviceControl(&device, IOCTL_KS_PROPERTY, &property, sizeof(property), data, 3, &returned),
            S_OK);
  EXPECT_EQ(returned, 3u);
  // {1, 2, 3} doubles to {2, 4, 6}.
  EXPECT_EQ(data[2], 6);
  EXPECT_EQ(device.lastIoControl, 0x2F0003u);
  EXPECT_EQ(device.lastProperty.Id, 6u);
  EXPECT_EQ(device.lastProperty.Set, PROPSETID_VIDCAP_VIDEOPROCAMP);

  EXPECT_EQ(KsSynchronousDeviceControl(&device, IOCTL_KS_PROPERTY, &property, sizeof(property), data, 0, nullptr),
            E_INVALIDARG);
}

TEST(KsSynchronousDeviceControl, RefusesHandlesThatAreNoDevice) {
  KernelObject plain;
  ULONG returned = 5;
  EXPECT_EQ(KsSynchronousDeviceControl(nullptr, IOCTL_KS_PROPERTY, nullptr, 0, nullptr, 0, &returned), E_HANDLE);
  // The count is set to zero even though the call is refused.
  EXPECT_EQ(returned, 0u);
  EXPECT_EQ(KsSynchronousDeviceControl(&plain, IOCTL_KS_PROPERTY, nullptr, 0, nullptr, 0, nullptr), E_HANDLE);
}

TEST(KsObject, HandsOutItsDeviceAndFreesItWithTheLastReference) {
  bool destroyed = false;
  auto device = std::make_unique<DoublingDevice>(&destroyed);
  // Kept to compare with the handle, which must be the device pointer itself.
  KernelObject* raw = device.get();
  ComPtr<IKsObject> object = CreateKsObject(std::move(device));
  EXPECT_EQ(object->KsGetObjectHandle(), raw);

  ComPtr<IUnknown> unknown;
  ASSERT_EQ(object.As(&unknown), S_OK);
  ComPtr<IKsObject> again;
  ASSERT_EQ(unknown.As(&again), S_OK);
  EXPECT_EQ(again.Get(), object.Get());

  object = nullptr;
  unknown = nullptr;
  EXPECT_FALSE(destroyed);
  again = nullptr;
  // Releasing the third of the three references is what destroys the device.
  EXPECT_TRUE(destroyed);
}

TEST(KsObject, WithoutADeviceHasANullHandle) {
  EXPECT_EQ(CreateKsObject(nullptr)->KsGetObjectHandle(), nullptr);
}

}  // namespace
