#pragma once
// Automation strings and variants, as property bags hand out device names.
// A BSTR is UTF-16 text with its length stored before the first character;
// it is allocated with SysAllocString and freed with SysFreeString (or by
// VariantClear when a VARIANT holds it).

#include <string_view>

#include "platform/base/result.h"
#include "platform/com/unknown.h"

using OLECHAR = WCHAR;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;

// A copy of the zero-terminated `text`, or null for null text or no memory.
BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
BSTR SysAllocStringView(std::u16string_view text);
void SysFreeString(BSTR text);
// Characters in the string, not counting the terminator; 0 for null.
UINT SysStringLen(BSTR text);

using VARTYPE = WORD;
inline constexpr VARTYPE VT_EMPTY = 0;
inline constexpr VARTYPE VT_I4 = 3;
inline constexpr VARTYPE VT_BSTR = 8;
inline constexpr VARTYPE VT_UNKNOWN = 13;

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1, wReserved2, wReserved3;
  union {
    LONG lVal;
    BSTR bstrVal;
    IUnknown* punkVal;
  };
};

void VariantInit(VARIANT* value);
// Frees what the variant holds and leaves it VT_EMPTY.
HRESULT VariantClear(VARIANT* value);
