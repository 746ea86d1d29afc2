#pragma once
// A filter with one input and one output pin whose output type follows
// from its input type: the sample grabber and the colour converter. The
// input connects first; when it reconnects with another type, the filter
// asks its graph to reconnect the output too. Samples are handled on the
// upstream streaming thread.

#include "platform/media/core/filter_base.h"

namespace vexmira::media {

class TransformFilter;

class TransformInputPin final : public InputPin {
 public:
  TransformInputPin(TransformFilter& owner, std::u16string name);
  HRESULT CheckMediaType(const MediaType& type) override;

 protected:
  HRESULT CompleteConnect(const MediaType& type) override;
  void BreakConnect() override;
  HRESULT OnReceive(IMediaSample* sample) override;
  HRESULT OnEndOfStream() override;
  void OnBeginFlush() override;
  void OnEndFlush() override;

 private:
  TransformFilter& m_owner;
};

class TransformOutputPin final : public OutputPin {
 public:
  TransformOutputPin(TransformFilter& owner, std::u16string name);
  std::vector<MediaType> ProposedTypes() override;
  HRESULT CheckMediaType(const MediaType& type) override;

 protected:
  HRESULT CompleteConnect(const MediaType& type) override;

 private:
  TransformFilter& m_owner;
};

class TransformFilter : public FilterBase {
 public:
  int PinCount() override { return 2; }
  Pin* PinAt(int index) override;

  TransformInputPin& Input() { return m_input; }
  TransformOutputPin& Output() { return m_output; }

 protected:
  explicit TransformFilter(const CLSID& clsid);

  // S_OK when the filter can take `type` on its input.
  virtual HRESULT CheckInputType(const MediaType& type) = 0;
  // The output type for the connected input type.
  virtual MediaType OutputTypeFor(const MediaType& input) = 0;
  // S_OK when `output` may be the output's type with `input` on the input.
  virtual HRESULT CheckTransform(const MediaType& input, const MediaType& output);
  // The input connected with `type`; a failure refuses the connection.
  virtual HRESULT OnInputConnected(const MediaType& /*type*/) { return S_OK; }
  virtual HRESULT OnOutputConnected(const MediaType& /*type*/) { return S_OK; }
  // Streaming thread: one sample from upstream.
  virtual HRESULT ProcessSample(IMediaSample* sample) = 0;
  // Streaming thread: the end of the stream. Passed on, or reported as
  // complete when nothing is connected downstream.
  virtual HRESULT ProcessEndOfStream();
  virtual void ProcessBeginFlush() {}

 private:
  friend class TransformInputPin;
  friend class TransformOutputPin;
  HRESULT InputConnected(const MediaType& type);

  TransformInputPin m_input;
  TransformOutputPin m_output;
};

}  // namespace vexmira::media
