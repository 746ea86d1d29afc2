/*
 * Reads a device's name from its property bag: its Description text when readable, otherwise its
 * FriendlyName, converted from wide text to UTF-8.
 */
#include "capture/device_name.h"

#include "platform/base/text.h"
#include "platform/media/variant.h"

namespace {

HRESULT ReadText(IPropertyBag* properties, const char16_t* property, std::string* text) {
  VARIANT value;
  VariantInit(&value);
  HRESULT hr = properties->Read(property, &value, nullptr);
  // A value that is not a non-null BSTR counts as a failed read. VariantClear frees the value on
  // every path.
  if (SUCCEEDED(hr) && (value.vt != VT_BSTR || value.bstrVal == nullptr)) hr = E_FAIL;
  if (SUCCEEDED(hr)) *text = Utf8FromWide(value.bstrVal);
  VariantClear(&value);
  return hr;
}

}  // namespace

HRESULT ReadDeviceName(IPropertyBag* properties, std::string* name) {
  name->clear();
  HRESULT hr = ReadText(properties, u"Description", name);
  if (FAILED(hr)) hr = ReadText(properties, u"FriendlyName", name);
  if (FAILED(hr)) name->clear();
  return hr;
}
