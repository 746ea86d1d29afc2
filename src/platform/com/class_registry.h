#pragma once
// Creation of objects by class id. The platform registers a factory for
// each class it provides (graphs, builders, enumerators, filters); callers
// create them with CoCreateInstance. Registration normally happens once at
// start-up; lookups and registration are thread-safe.

#include <functional>

#include "platform/com/unknown.h"

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
inline constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC | CLSCTX_LOCAL_SERVER;

// Makes a new object and returns the interface `iid` of it with one
// reference, or a failure code.
using ClassFactory = std::function<HRESULT(REFIID iid, void** object)>;

// Registers (or replaces) the factory for `clsid`. Returns the factory it replaced, if any.
ClassFactory RegisterComClass(REFCLSID clsid, ClassFactory factory);
void UnregisterComClass(REFCLSID clsid);

// Creates an object of class `clsid`. Only in-process contexts are served;
// aggregation is not supported. Fails with REGDB_E_CLASSNOTREG for unknown
// classes and CO_E_NOTINITIALIZED on a thread that never initialised COM.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);

// Creates a ready factory for the class T, which must be default-constructible
// and derive from RefCounted with a QueryInterface.
template <typename T>
ClassFactory MakeClassFactory() {
  return [](REFIID iid, void** object) -> HRESULT {
    T* created = new T();
    const HRESULT hr = created->QueryInterface(iid, object);
    created->Release();
    return hr;
  };
}
