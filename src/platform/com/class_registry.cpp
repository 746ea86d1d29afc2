/*
 * Keeps a process-wide map from class id to factory, guarded by one mutex. CoCreateInstance checks
 * its arguments and the thread's COM state, copies the factory out of the map, and calls it.
 */
#include "platform/com/class_registry.h"

#include <map>
#include <mutex>

#include "platform/com/com_init.h"

namespace {

class ClassTable {
 public:
  static ClassTable& Instance() {
    // A function-local static is initialised once, even when first reached by several threads at
    // the same time.
    static ClassTable table;
    return table;
  }

  ClassFactory Set(REFCLSID clsid, ClassFactory factory) {
    std::lock_guard lock(m_mutex);
    ClassFactory previous;
    // The old factory is moved out before it is overwritten, so it can be returned.
    if (auto it = m_factories.find(clsid); it != m_factories.end()) previous = std::move(it->second);
    m_factories[clsid] = std::move(factory);
    return previous;
  }

  void Erase(REFCLSID clsid) {
    std::lock_guard lock(m_mutex);
    m_factories.erase(clsid);
  }

  ClassFactory Get(REFCLSID clsid) const {
    std::lock_guard lock(m_mutex);
    auto it = m_factories.find(clsid);
    // A copy is returned, so the factory runs outside the lock and may itself register classes or
    // create objects.
    return it == m_factories.end() ? ClassFactory() : it->second;
  }

 private:
  mutable std::mutex m_mutex;
  std::map<CLSID, ClassFactory> m_factories;
};

}  // namespace

ClassFactory RegisterComClass(REFCLSID clsid, ClassFactory factory) {
  return ClassTable::Instance().Set(clsid, std::move(factory));
}

void UnregisterComClass(REFCLSID clsid) { ClassTable::Instance().Erase(clsid); }

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  if (!CoIsThreadInitialized()) return CO_E_NOTINITIALIZED;
  // At least one in-process bit is needed; CLSCTX_LOCAL_SERVER alone, 0x4, counts as not
  // registered.
  if ((context & CLSCTX_INPROC) == 0) return REGDB_E_CLASSNOTREG;
  const ClassFactory factory = ClassTable::Instance().Get(clsid);
  if (!factory) return REGDB_E_CLASSNOTREG;
  return factory(iid, object);
}
