#include "hosts/player_pad.h"

#include <algorithm>
#include <utility>

#include "components/virtual_keys.h"

namespace {

// The game's own button numbers for its two buttons.
constexpr uint16_t GameButton1 = 1;
constexpr uint16_t GameButton2 = 2;

}  // namespace

void TPadActions::Tap(uint16_t key) {
  Emit(THostEvent::OfKey(true, key));
  Emit(THostEvent::OfKey(false, key));
}

void TPadActions::GameButton(uint16_t number, bool down) {
  int32_t& holders = FHolders[number];
  if (down) {
    if (holders++ == 0) Emit(THostEvent::OfButton(number, true));
  } else if (holders > 0 && --holders == 0) {
    Emit(THostEvent::OfButton(number, false));
  }
}

void TPadActions::SetBindings(TBindings bindings) {
  ReleaseAll();
  FBindings = std::move(bindings);
}

void TPadActions::SetPicking(bool picking) {
  if (picking == FPicking) return;
  if (picking) {
    // The buttons held as the name entry begins are let go in the game; the picker takes
    // them from here.
    for (uint16_t number = 1; number < FHolders.size(); ++number) {
      if (FHolders[number] > 0) Emit(THostEvent::OfButton(number, false));
      FHolders[number] = 0;
    }
    for (TPress& press : FPresses) {
      if (press.Kind == TPressed::GameButton) press = TPress{};
    }
    FLetter = 0;
    FVertical = FAcross = 0;
  }
  FPicking = picking;
}

std::optional<TAction> TPadActions::Button(TPadButton button, bool down, uint64_t now) {
  TPress& press = FPresses[size_t(button)];
  if (!down) {
    const TPress was = press;
    press = TPress{};
    switch (was.Kind) {
      case TPressed::Nothing: return std::nullopt;
      case TPressed::GameButton: GameButton(was.Code, false); return std::nullopt;
      case TPressed::Key: Emit(THostEvent::OfKey(false, was.Code)); return std::nullopt;
      case TPressed::Hold: {
        const bool shortPress = FHold.On && FHold.Button == button && !FHold.Done && !FHold.Left;
        if (FHold.Button == button) FHold = THold{};
        // A short press of a button that also shows the help shows it; of one that only
        // leaves, it was a slip.
        if (shortPress && FBindings.ButtonDoes(button, TAction::Help)) return TAction::Help;
        return std::nullopt;
      }
    }
    return std::nullopt;
  }
  if (press.Kind != TPressed::Nothing) return std::nullopt;  // a press already under way

  if (FBindings.ButtonDoes(button, TAction::Quit)) {
    // Escape does nothing while a name is typed: there the button only shows the help.
    if (!FHold.On) FHold = THold{true, button, now, false, FScreen != TGameScreen::NameEntry};
    press.Kind = TPressed::Hold;
    return std::nullopt;
  }
  if (FBindings.ButtonDoes(button, TAction::Pause)) {
    if (FHold.On && !FHold.Done) {
      FHold.Done = true;
      return TAction::FullScreen;
    }
    if (FPicking) {
      Tap(VK_RETURN);
    } else if (FScreen == TGameScreen::Watching) {
      // The one watching pauses with Space.
      Tap(VK_SPACE);
    } else {
      Emit(THostEvent::OfKey(true, VK_KEY('P')));
      press = TPress{TPressed::Key, VK_KEY('P')};
    }
    return std::nullopt;
  }
  if (FBindings.ButtonDoes(button, TAction::Help)) return TAction::Help;

  const bool button1 = FBindings.ButtonDoes(button, TAction::Button1);
  const bool button2 = FBindings.ButtonDoes(button, TAction::Button2);
  if (FPicking) {
    if (button1) Tap(PickerLetters[FLetter] == ' ' ? VK_SPACE : VK_KEY(PickerLetters[FLetter]));
    if (button2) Tap(VK_BACK);
    return std::nullopt;
  }
  // Any other button is the game's button of its number, as it always was, but for the
  // numbers of the game's two buttons, which only the buttons bound to them press.
  const uint16_t number = button1 ? GameButton1 : button2 ? GameButton2 : uint16_t(uint16_t(button) + 1);
  if (!button1 && !button2 && (number == GameButton1 || number == GameButton2)) return std::nullopt;
  GameButton(number, true);
  press = TPress{TPressed::GameButton, number};
  return std::nullopt;
}

void TPadActions::Step(int32_t by) {
  const size_t count = PickerLetters.size();
  FLetter = (FLetter + size_t(int32_t(count) + by)) % count;
}

bool TPadActions::Steering(int32_t axis, int32_t value, uint64_t now) {
  if (!FPicking) return false;
  const int32_t direction = value < -PickerPush ? -1 : value > PickerPush ? 1 : 0;
  if (axis == 1) {
    if (direction != FVertical) {
      FVertical = direction;
      // Up goes on through the letters, down goes back.
      if (direction != 0) Step(-direction);
      FNextStep = now + PickerRepeatAfterMs;
    }
  } else if (direction != FAcross) {
    FAcross = direction;
    if (direction > 0) Tap(PickerLetters[FLetter] == ' ' ? VK_SPACE : VK_KEY(PickerLetters[FLetter]));
    if (direction < 0) Tap(VK_BACK);
  }
  return true;
}

void TPadActions::Tick(uint64_t now) {
  if (FHold.On && FHold.Leaves && !FHold.Done && !FHold.Left && now - FHold.Since >= PadHoldToQuitMs) {
    FHold.Left = true;
    Tap(VK_ESCAPE);
  }
  if (FPicking && FVertical != 0) {
    while (now >= FNextStep) {
      Step(-FVertical);
      FNextStep += PickerRepeatEveryMs;
    }
  }
}

std::optional<uint64_t> TPadActions::NextTick() const {
  std::optional<uint64_t> next;
  if (FHold.On && FHold.Leaves && !FHold.Done && !FHold.Left) next = FHold.Since + PadHoldToQuitMs;
  if (FPicking && FVertical != 0) next = next ? std::min(*next, FNextStep) : FNextStep;
  return next;
}

int32_t TPadActions::HoldShare(uint64_t now) const {
  if (!FHold.On || !FHold.Leaves || FHold.Done || FHold.Left || now - FHold.Since < HoldShownAfterMs) return 0;
  return int32_t(std::min<uint64_t>(1000, (now - FHold.Since) * 1000 / PadHoldToQuitMs));
}

void TPadActions::ReleaseAll() {
  for (TPress& press : FPresses) {
    if (press.Kind == TPressed::Key) Emit(THostEvent::OfKey(false, press.Code));
  }
  for (uint16_t number = 1; number < FHolders.size(); ++number) {
    if (FHolders[number] > 0) Emit(THostEvent::OfButton(number, false));
  }
  Forget();
}

void TPadActions::Forget() {
  FPresses.fill(TPress{});
  FHolders.fill(0);
  FHold = THold{};
  FVertical = FAcross = 0;
}
