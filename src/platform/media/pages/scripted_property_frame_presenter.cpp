/*
 * Serves as a scripted presenter. Present takes the next queued answer, records each page's
 * content as shown, and applies the answer's changes through the pages. It then stores the record
 * for Presented. The mutex guards only the answer queue and the record list; pages are read and
 * changed outside it.
 */
#include <algorithm>

#include "platform/media/property_frame_presenter.h"

void ScriptedPropertyFramePresenter::Queue(PropertyFrameAnswer answer) {
  std::lock_guard lock(m_mutex);
  m_answers.push_back(std::move(answer));
}

HRESULT ScriptedPropertyFramePresenter::Present(const PropertyFrameRequest& request) {
  PropertyFrameAnswer answer;
  {
    std::lock_guard lock(m_mutex);
    // With an empty queue, the default answer is used: OK with no changes.
    if (!m_answers.empty()) {
      answer = std::move(m_answers.front());
      m_answers.pop_front();
    }
  }
  PresentedFrame shown;
  shown.owner = request.owner;
  shown.x = request.x;
  shown.y = request.y;
  shown.caption = request.caption;
  for (const auto& page : request.pages) {
    PropertyPageContent content;
    // A page whose content fails still gets an empty entry, so indexes in shown.pages stay aligned
    // with request.pages.
    if (SUCCEEDED(page->GetContent(&content))) shown.pages.push_back(std::move(content));
    else shown.pages.emplace_back();
  }
  // Each change is made the way a user would: on the named control of the
  // page, at once. A refused change leaves the control as it was.
  for (const auto& change : answer.changes) {
    // A change naming a page past the end, or a label not on that page, records E_INVALIDARG
    // without calling the page. When labels repeat, the first one wins.
    HRESULT hr = E_INVALIDARG;
    if (change.page < request.pages.size()) {
      const auto& controls = shown.pages[change.page].controls;
      const auto control = std::find_if(controls.begin(), controls.end(),
                                        [&](const PropertyPageControl& c) { return c.label == change.control; });
      if (control != controls.end()) hr = request.pages[change.page]->SetControl(control->id, change.value);
    }
    shown.changeResults.push_back(hr);
  }
  // The result depends only on the answer's ok flag, never on the change results.
  shown.result = answer.ok ? S_OK : S_FALSE;
  const HRESULT result = shown.result;
  std::lock_guard lock(m_mutex);
  m_presented.push_back(std::move(shown));
  return result;
}

std::vector<PresentedFrame> ScriptedPropertyFramePresenter::Presented() const {
  std::lock_guard lock(m_mutex);
  return m_presented;
}
