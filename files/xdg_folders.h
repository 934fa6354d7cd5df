// The player's folders as the XDG base directory rules name them. A variable counts only
// when it holds an absolute path (the rules ignore a relative one); without it the folder
// is the usual one in the home. Each is empty when there is no absolute home either.
#pragma once

#include <string>

// $HOME
std::string HomeFolder();
// $XDG_CONFIG_HOME, or ~/.config
std::string ConfigHome();
// $XDG_DATA_HOME, or ~/.local/share
std::string DataHome();
