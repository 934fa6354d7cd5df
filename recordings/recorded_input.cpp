/*
 * Follows the input component from the events the application hands it, stores that picture in the
 * recording, and puts it back. Heard updates the held and tapped sets event by event, and Updated,
 * at each frame, folds the taps into AtLastUpdate and clears them. RestoreInto replays both layers
 * through TDXInput's setters around a single Update. The byte reader refuses counts, keys and
 * state bits the component cannot hold.
 */
#include "recordings/recorded_input.h"

#include <string>

#include "components/dxinput.h"
#include "recordings/bytes.h"

namespace {

// Bits below InputStateCount; any higher bit names a state that does not exist.
constexpr uint64_t StatesMask = (uint64_t(1) << InputStateCount) - 1;

void WriteKeys(TByteWriter& out, const std::bitset<256>& keys) {
  // A count, then the set indices in ascending order: keys 3 and 40 held give 2, 3, 40.
  out.Unsigned(keys.count());
  for (size_t key = 0; key < keys.size(); ++key) {
    if (keys[key]) out.Unsigned(key);
  }
}

std::bitset<256> ReadKeys(TByteReader& in, const std::string& what) {
  std::bitset<256> keys;
  const uint64_t count = in.Unsigned();
  // A count over 256 fails before any key is read; the loop stops as soon as the reader fails, and
  // a bad key is never set.
  if (count > keys.size()) {
    in.Fail(what + " are " + std::to_string(count) + " keys, more than there are (" + std::to_string(keys.size()) +
            ")");
  }
  for (uint64_t i = 0; i < count && in.Ok(); ++i) {
    const uint64_t key = in.Unsigned();
    if (key >= keys.size()) in.Fail(what + " hold key " + std::to_string(key) + ", which no input component holds");
    if (in.Ok()) keys.set(size_t(key));
  }
  return keys;
}

void WriteRaw(TByteWriter& out, const TRecordedInput::TRaw& raw) {
  WriteKeys(out, raw.Keys);
  for (const int32_t axis : raw.Axes) out.Signed(axis);
  // Fixed width, since all 32 button bits are kept.
  out.Fixed32(uint32_t(raw.Buttons.to_ulong()));
}

TRecordedInput::TRaw ReadRaw(TByteReader& in, const std::string& what) {
  TRecordedInput::TRaw raw;
  raw.Keys = ReadKeys(in, "the keys held " + what);
  for (int32_t& axis : raw.Axes) axis = in.Int32("the stick's reading " + what);
  raw.Buttons = std::bitset<32>(in.Fixed32());
  return raw;
}

}  // namespace

// The field order must match ReadRecordedInput exactly.
void WriteRecordedInput(TByteWriter& out, const TRecordedInput& input) {
  WriteRaw(out, input.AtLastUpdate);
  WriteRaw(out, input.Now);
  WriteKeys(out, input.KeysTapped);
  out.Fixed32(uint32_t(input.ButtonsTapped.to_ulong()));
  out.Unsigned(input.States);
}

TRecordedInput ReadRecordedInput(TByteReader& in) {
  TRecordedInput input;
  input.AtLastUpdate = ReadRaw(in, "at the last update");
  input.Now = ReadRaw(in, "now");
  input.KeysTapped = ReadKeys(in, "the keys pressed since the last update");
  input.ButtonsTapped = std::bitset<32>(in.Fixed32());
  input.States = in.Unsigned();
  if (in.Ok() && (input.States & ~StatesMask) != 0) {
    int32_t bit = InputStateCount;
    while (((input.States >> bit) & 1) == 0) ++bit;
    in.Fail("state bit " + std::to_string(bit) + " is no state of the input (there are " +
            std::to_string(InputStateCount) + ")");
  }
  return input;
}

void TRecordedInput::Heard(const THostEvent& event) {
  // As TDXInput takes them: keys past 255, axes other than 0 and 1 and buttons beyond
  // 1 to 32 go nowhere; the values themselves are the component's to bound.
  switch (event.Kind) {
    case THostEvent::KeyDown:
    case THostEvent::KeyUp:
      // Keys beyond the bitset are dropped rather than indexed.
      if (event.Key >= Now.Keys.size()) break;
      Now.Keys[event.Key] = event.Kind == THostEvent::KeyDown;
      // Tapped keeps a press that is released again before the next update.
      if (event.Kind == THostEvent::KeyDown) KeysTapped.set(event.Key);
      break;
    case THostEvent::JoyAxis:
      if (event.Axis == 0 || event.Axis == 1) Now.Axes[size_t(event.Axis)] = event.Value;
      break;
    case THostEvent::JoyButton:
      if (event.Button < 1 || event.Button > 32) break;
      // Buttons 1 to 32 map to bits 0 to 31.
      Now.Buttons[size_t(event.Button - 1)] = event.Pressed;
      if (event.Pressed) ButtonsTapped.set(size_t(event.Button - 1));
      break;
    case THostEvent::FocusLost:
      // Losing focus forgets everything held and tapped.
      Now = TRaw{};
      KeysTapped.reset();
      ButtonsTapped.reset();
      break;
    default: break;
  }
}

void TRecordedInput::Updated() {
  // Union: key 5 going down then up between frames leaves Now.Keys[5] false but KeysTapped[5]
  // true, so AtLastUpdate.Keys[5] is true.
  AtLastUpdate = TRaw{Now.Keys | KeysTapped, Now.Axes, Now.Buttons | ButtonsTapped};
  KeysTapped.reset();
  ButtonsTapped.reset();
}

void TRecordedInput::TakeStates(const TDXInput& input) { States = input.States.to_ullong(); }

void TRecordedInput::RestoreInto(TDXInput& input) const {
  // First what the last update saw, updated, so that the component remembers it as the
  // previous union; then what happened since; then the state set as the game left it.
  input.ReleaseAll();
  for (size_t key = 0; key < AtLastUpdate.Keys.size(); ++key) {
    if (AtLastUpdate.Keys[key]) input.SetKeyHeld(uint16_t(key), true);
  }
  for (int32_t axis = 0; axis < 2; ++axis) input.SetJoystickAxis(axis, AtLastUpdate.Axes[size_t(axis)]);
  for (int32_t button = 1; button <= 32; ++button) {
    if (AtLastUpdate.Buttons[size_t(button - 1)]) input.SetJoystickButton(button, true);
  }
  // The one Update makes AtLastUpdate the component's previous picture.
  input.Update();

  for (size_t key = 0; key < Now.Keys.size(); ++key) {
    if (KeysTapped[key]) input.SetKeyHeld(uint16_t(key), true);
    // A key tapped but no longer held is pressed, then released, so the component sees the press.
    if (!Now.Keys[key] && input.KeyHeld(uint16_t(key))) input.SetKeyHeld(uint16_t(key), false);
  }
  for (int32_t axis = 0; axis < 2; ++axis) input.SetJoystickAxis(axis, Now.Axes[size_t(axis)]);
  for (int32_t button = 1; button <= 32; ++button) {
    const size_t b = size_t(button - 1);
    if (ButtonsTapped[b]) input.SetJoystickButton(button, true);
    // Released only when it could have been set above; buttons never touched get no release.
    if (!Now.Buttons[b] && (ButtonsTapped[b] || AtLastUpdate.Buttons[b])) input.SetJoystickButton(button, false);
  }
  input.States = TDXInputStates(States);
}
