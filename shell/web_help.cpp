/*
 * Desktop default bindings, with help moved to the key after F1 and no screenshot key.
 */
#include "shell/web_help.h"

#include "components/virtual_keys.h"

TBindings BrowserBindings() {
  TBindings bindings = DefaultBindings();
  bindings.Keys[size_t(TAction::Help)] = {uint16_t(VK_F1 + 1)};
  bindings.Keys[size_t(TAction::Screenshot)].clear();
  return bindings;
}
