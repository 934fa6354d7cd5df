// The browser build writes no pictures: the page shows every frame, and a saved frame
// would only land in the page's memory. (PNG needs zlib, which is not built for it.)
#include "files/png_writer.h"

bool SavePictureAsPng(const TRgbPicture&, const std::string&) { return false; }

bool SaveSurfaceAsPng(const TDirectDrawSurface&, const std::string&) { return false; }
