// Pictures of the game the player takes with a key: the game's own 800 x 600 picture as
// it was last shown, without anything the host draws over it, as a PNG file in the
// player's pictures folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/png_writer.h"

class TDirectDrawSurface;

// The pictures folder that xdg-user-dirs writes into `text` (a user-dirs.dirs file) for a
// player whose home is `home`: "$HOME/..." or an absolute path; none when the file names
// none or names it in a way the format does not allow.
std::optional<std::string> PicturesFolderFromUserDirs(std::string_view text, const std::string& home);

// The game's folder among the player's pictures: $XDG_PICTURES_DIR/Marovane, where
// XDG_PICTURES_DIR comes from the environment or from $XDG_CONFIG_HOME/user-dirs.dirs,
// else ~/Pictures/Marovane; empty when there is no home either.
std::string ScreenshotsFolder();

// "marovane-2026-12-16_19-04-33.png" by the local time; a second picture of the same
// second takes "-2", "-3" ... before the extension.
std::string ScreenshotFileName(int64_t takenAt, int32_t sequence = 1);

// Writes `picture` into `folder` (made when missing) under a name of its own that no
// other file has, whole or not at all. Returns the path, or nothing with `error`.
std::optional<std::string> SaveScreenshot(const TRgbPicture& picture, const std::string& folder, int64_t takenAt,
                                          std::string& error);
std::optional<std::string> SaveScreenshot(const TDirectDrawSurface& picture, const std::string& folder, int64_t takenAt,
                                          std::string& error);
