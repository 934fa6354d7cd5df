// A host that stands between the loop and another host and passes everything on. A host
// that changes what the loop is given, or follows what the loop does with it, wraps the
// host of the devices and overrides only that.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "components/host.h"

// Every THost member, pure or defaulted, is forwarded to the inner host. A subclass that overrides
// one member keeps the inner host's behaviour for all the others, including whatever the inner
// host does with the members that default to nothing.
class TWrappingHost : public THost {
 public:
  // Takes ownership of the inner host for the wrapper's whole life. Every call dereferences it, so
  // it cannot be null.
  explicit TWrappingHost(std::unique_ptr<THost> inner) : FInner(std::move(inner)) {}

  // Gives subclasses the wrapped host, so an override can call it directly.
  THost& Inner() { return *FInner; }
  const THost& Inner() const { return *FInner; }

  bool FindDisplay() override { return FInner->FindDisplay(); }
  bool OpenDisplay(int32_t width, int32_t height) override { return FInner->OpenDisplay(width, height); }
  void CloseDisplay() override { FInner->CloseDisplay(); }
  void Present(const TDirectDrawSurface& back) override { FInner->Present(back); }
  void SetCursorVisible(bool visible) override { FInner->SetCursorVisible(visible); }
  void SetIcon(std::span<const uint8_t> bitmap, TColor key) override { FInner->SetIcon(bitmap, key); }
  void SetFastFrames(bool fast) override { FInner->SetFastFrames(fast); }
  void SetStatusLine(const std::string& text) override { FInner->SetStatusLine(text); }
  void ScreenShown(TGameScreen screen) override { FInner->ScreenShown(screen); }
  void SetHelpPage(std::function<THostPage()> make) override { FInner->SetHelpPage(std::move(make)); }
  void SetPassingOver(bool passing) override { FInner->SetPassingOver(passing); }
  uint32_t Ticks() override { return FInner->Ticks(); }
  bool WaitEvent(THostEvent& event, uint32_t timeoutMs) override { return FInner->WaitEvent(event, timeoutMs); }
  bool Active() override { return FInner->Active(); }
  // The loop's notices are passed on as well, so each host in a chain of wrappers sees them. An
  // override that does not call through keeps them from the hosts inside.
  void EventHandled() override { FInner->EventHandled(); }
  void FrameBegins(int32_t LagCount) override { FInner->FrameBegins(LagCount); }
  void FrameEnds() override { FInner->FrameEnds(); }
  void OpenAudio() override { FInner->OpenAudio(); }
  // Asked of the inner host at each call rather than stored, so a device the inner host opens
  // later is seen.
  TAudioDevice* Audio() override { return FInner->Audio(); }
  void ShowWarning(const std::string& text) override { FInner->ShowWarning(text); }
  uint64_t RandomSeed() override { return FInner->RandomSeed(); }
  bool PicturesUnseen() const override { return FInner->PicturesUnseen(); }
  std::string Error() const override { return FInner->Error(); }

 private:
  std::unique_ptr<THost> FInner;
};
