#pragma once
// Who shows the modal frame of OleCreatePropertyFrame. The window layer
// provides a presenter that opens a real dialog (a tab per page, a slider
// or list per control, changes passed to the page at once); the scripted
// presenter here answers without a window, from a queue of answers, and
// records what it was shown.

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/media/property_pages.h"

struct PropertyFrameRequest {
  HWND owner = nullptr;
  UINT x = 0;
  UINT y = 0;
  std::u16string caption;
  std::vector<ComPtr<IUnknown>> objects;
  std::vector<ComPtr<IControlPage>> pages;  // attached to the objects, in the order asked
  LCID locale = 0;
};

class PropertyFramePresenter {
 public:
  virtual ~PropertyFramePresenter() = default;
  // Application thread. Shows the frame and returns when the user closes it,
  // S_OK for OK and S_FALSE for Cancel. Changes of controls are passed to
  // the pages while the frame is open.
  virtual HRESULT Present(const PropertyFrameRequest& request) = 0;
};

// One scripted answer: controls to change (by page index and control label),
// then how the frame is closed.
struct PropertyFrameAnswer {
  struct Change {
    std::size_t page = 0;
    std::string control;
    LONG value = 0;
  };
  std::vector<Change> changes;
  bool ok = true;
};

// What a scripted presenter was shown.
struct PresentedFrame {
  HWND owner = nullptr;
  UINT x = 0;
  UINT y = 0;
  std::u16string caption;
  std::vector<PropertyPageContent> pages;  // as shown, before the changes
  std::vector<HRESULT> changeResults;      // what each scripted change gave
  HRESULT result = S_OK;                   // what Present returned
};

class ScriptedPropertyFramePresenter final : public PropertyFramePresenter {
 public:
  // Answers the next frames in order; with no answer left, a frame closes with OK and no change.
  void Queue(PropertyFrameAnswer answer);
  HRESULT Present(const PropertyFrameRequest& request) override;
  std::vector<PresentedFrame> Presented() const;

 private:
  mutable std::mutex m_mutex;
  std::deque<PropertyFrameAnswer> m_answers;
  std::vector<PresentedFrame> m_presented;
};
