/*
 * Wraps one owned KsDevice in a reference-counted IKsObject whose handle is the device pointer
 * itself.
 */
#include "platform/ks/ks_object.h"

#include "platform/com/ref_counted.h"

namespace {

class KsObject final : public RefCounted<IKsObject> {
 public:
  explicit KsObject(std::unique_ptr<KsDevice> device) : m_device(std::move(device)) {}

  HRESULT QueryInterface(REFIID iid, void** object) override {
    return QueryInterfaceOf<IKsObject, IUnknown>(this, iid, object);
  }
  // Valid until the last reference goes and the unique_ptr destroys the device.
  HANDLE KsGetObjectHandle() override { return m_device.get(); }

 private:
  std::unique_ptr<KsDevice> m_device;
};

}  // namespace

ComPtr<IKsObject> CreateKsObject(std::unique_ptr<KsDevice> device) {
  return ComPtr<IKsObject>::Adopt(new KsObject(std::move(device)));
}
