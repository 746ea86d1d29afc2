#pragma once
// COM initialisation, counted per thread.
//
// CoInitialize returns S_OK on a thread's first call and S_FALSE on later
// ones; each call adds one to the thread's count and each CoUninitialize
// takes one away, never below zero. A thread that has entered COM once stays
// usable until it ends, whatever the balance of the calls: objects are
// counted independently of the apartment, so an extra CoUninitialize never
// invalidates anything a window still holds. Object creation on a thread that
// never called CoInitialize fails with CO_E_NOTINITIALIZED.

#include "platform/base/result.h"

HRESULT CoInitialize(void* reserved);
void CoUninitialize();

// The calling thread's current count of CoInitialize calls not yet balanced.
int CoInitializeCount();
// True once the calling thread has called CoInitialize.
bool CoIsThreadInitialized();
