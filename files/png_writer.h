// Writes a surface as a PNG file, for saved frames and pictures for people.
#pragma once

#include <string>

class TDirectDrawSurface;

// False when the file cannot be written.
bool SaveSurfaceAsPng(const TDirectDrawSurface& surface, const std::string& path);
