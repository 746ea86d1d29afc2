// The play, pause, stop and sound buttons follow whether a source runs, and
// the graph's events are read as the graph posts them: a file loops.

#include "app/vexmira_dlg.h"

void CvexmiraDlg::EnablePlaybackButtons() {
  m_playButton.EnableWindow(TRUE);
  m_pauseButton.EnableWindow(TRUE);
  m_stopButton.EnableWindow(TRUE);
  m_soundButton.EnableWindow(TRUE);
}

void CvexmiraDlg::DisablePlaybackButtons() {
  m_playButton.EnableWindow(FALSE);
  m_pauseButton.EnableWindow(FALSE);
  m_stopButton.EnableWindow(FALSE);
}

LRESULT CvexmiraDlg::OnGraphEvent(WPARAM, LPARAM) {
  // Every queued event is read and freed; a file that reached its end starts
  // over.
  if (!m_pMediaEvent) return 0;
  LONG code = 0;
  LONG_PTR first = 0;
  LONG_PTR second = 0;
  while (m_pMediaEvent && SUCCEEDED(m_pMediaEvent->GetEvent(&code, &first, &second, 0))) {
    if (code == EC_COMPLETE && m_pMediaSeeking) {
      LONGLONG start = 0;
      m_pMediaSeeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    }
    m_pMediaEvent->FreeEventParams(code, first, second);
  }
  return 0;
}
