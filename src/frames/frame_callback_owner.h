#pragma once
// What the frame callback needs from the window that owns the graph: the
// adjustment tables and the virtual camera filter. The main window
// implements it and hands itself to CSampleGrabberCB::Configure.
//
// Threads: both are called on the streaming thread, once per frame, while
// the graph runs. The window must keep what they return alive and unchanged
// until the graph is stopped (stopping joins the streaming thread); the
// tables' own state may change at any time through AdjustmentTables::Update.

#include "platform/com/unknown.h"

class AdjustmentTables;

class FrameCallbackOwner {
 public:
  // Null when no tables exist (nothing is adjusted).
  virtual const AdjustmentTables* FrameAdjustmentTables() = 0;
  // The virtual camera filter (m_pVirtualCamera), or null when there is
  // none. No reference is passed; the callback takes its own while it uses it.
  virtual IUnknown* FrameVirtualCamera() = 0;

 protected:
  ~FrameCallbackOwner() = default;
};
