// The help in the browser: the keys as the page has them. The browser keeps F1 for its
// own help and F12 for its tools, and a page cannot save a picture into a folder, so the
// help is on F2 and there is no picture key; the rest is the desktop's defaults.
#pragma once

#include "files/bindings.h"

TBindings BrowserBindings();
