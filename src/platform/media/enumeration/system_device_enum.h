#pragma once
// The system device enumerator and the monikers and property bags of the
// devices it lists. Each class enumerator lists the devices present when it
// was made; a moniker keeps its device's entry and opens the device when
// bound to a filter.

#include <memory>

#include "platform/com/com_ptr.h"
#include "platform/devices/device_catalog.h"
#include "platform/media/core/com_object.h"
#include "platform/media/device_enumeration.h"
#include "platform/media/media_classes.h"

namespace vexmira::media {

class SystemDeviceEnum final : public ComObject<ICreateDevEnum> {
 public:
  explicit SystemDeviceEnum(std::shared_ptr<const MediaEnvironment> environment)
      : m_environment(std::move(environment)) {}

  HRESULT QueryInterface(REFIID iid, void** object) override { return AnswerInterface<ICreateDevEnum>(this, iid, object); }
  HRESULT CreateClassEnumerator(REFCLSID category, IEnumMoniker** enumerator, DWORD flags) override;

 private:
  std::shared_ptr<const MediaEnvironment> m_environment;
};

class DeviceMoniker final : public ComObject<IMoniker> {
 public:
  DeviceMoniker(devices::DeviceEntry entry, std::shared_ptr<const MediaEnvironment> environment)
      : m_entry(std::move(entry)), m_environment(std::move(environment)) {}

  HRESULT QueryInterface(REFIID iid, void** object) override { return AnswerInterface<IMoniker>(this, iid, object); }
  HRESULT BindToObject(IBindCtx* context, IMoniker* left, REFIID iid, void** object) override;
  HRESULT BindToStorage(IBindCtx* context, IMoniker* left, REFIID iid, void** object) override;
  HRESULT GetDisplayName(IBindCtx* context, IMoniker* left, LPOLESTR* name) override;

 private:
  devices::DeviceEntry m_entry;
  std::shared_ptr<const MediaEnvironment> m_environment;
};

class DevicePropertyBag final : public ComObject<IPropertyBag> {
 public:
  explicit DevicePropertyBag(const devices::DeviceEntry& entry);

  HRESULT QueryInterface(REFIID iid, void** object) override { return AnswerInterface<IPropertyBag>(this, iid, object); }
  HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog* log) override;
  HRESULT Write(LPCOLESTR, VARIANT*) override { return E_ACCESSDENIED; }

 private:
  std::optional<std::u16string> m_description;
  std::optional<std::u16string> m_friendlyName;
  std::u16string m_devicePath;
};

}  // namespace vexmira::media
