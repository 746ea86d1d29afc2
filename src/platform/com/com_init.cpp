/*
 * Keeps a per-thread call count and a flag recording whether the thread ever entered COM.
 */
#include "platform/com/com_init.h"

namespace {

struct ThreadApartment {
  int count = 0;
  bool entered = false;
};

thread_local ThreadApartment t_apartment;

}  // namespace

HRESULT CoInitialize(void* /*reserved*/) {
  ++t_apartment.count;
  // Because `entered` never resets, the sequence Init, Uninit, Init returns S_OK and then S_FALSE.
  if (t_apartment.count == 1 && !t_apartment.entered) {
    t_apartment.entered = true;
    return S_OK;
  }
  return S_FALSE;
}

void CoUninitialize() {
  if (t_apartment.count > 0) --t_apartment.count;
}

int CoInitializeCount() { return t_apartment.count; }

bool CoIsThreadInitialized() { return t_apartment.entered; }
