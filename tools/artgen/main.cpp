// artgen OUTDIR: draws every picture of the image catalogue and writes
//   OUTDIR/DXImageList<L>-<I>.bmp   the 190 pictures, 24-bit BMP on their key colours
//   OUTDIR/contact-sheet.png        all of them on one sheet, for review
//   OUTDIR/icons/marovane-<N>.png   the application icon at 32, 48, 64, 128 and 256 pixels
// With --preview it also writes OUTDIR/scene-preview.png, a mock play frame.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "assets/image_catalogue.h"
#include "catalogue_art.h"
#include "picture.h"
#include "sheets.h"

namespace {

// Prints to stderr with the tool's prefix and returns 1, so each caller can hand its result
// straight back as the exit status.
int Fail(const std::string& message) {
  std::fprintf(stderr, "artgen: %s\n", message.c_str());
  return 1;
}

int Run(const std::filesystem::path& outDir, bool preview) {
  std::error_code error;
  // Creating the icons folder also creates OUTDIR itself; the error_code overload turns a failure
  // into a message instead of an exception.
  std::filesystem::create_directories(outDir / "icons", error);
  if (error) return Fail("cannot create " + (outDir / "icons").string() + ": " + error.message());

  // Every keyed picture is kept, in catalogue order, because the contact sheet and the scene
  // preview are built from these stored forms after all BMPs are written.
  std::vector<artgen::StoredPicture> pictures;
  pictures.reserve(PictureCount);
  for (const TPictureEntry& entry : PictureCatalogue) {
    artgen::SurfacePtr drawn = artgen::DrawCataloguePicture(entry);
    pictures.push_back(artgen::KeyPicture(drawn.get(), entry));
    const std::filesystem::path file =
        outDir / ("DXImageList" + std::to_string(entry.List) + "-" + std::to_string(entry.Index) + ".bmp");
    // The first file that cannot be written stops the run; files already written stay on disk.
    if (!artgen::WriteBmp(file.string(), pictures.back())) return Fail("cannot write " + file.string());
  }

  const std::filesystem::path sheet = outDir / "contact-sheet.png";
  if (!artgen::WriteContactSheet(sheet.string(), pictures)) return Fail("cannot write " + sheet.string());

  for (int size : {32, 48, 64, 128, 256}) {
    const std::filesystem::path icon = outDir / "icons" / ("marovane-" + std::to_string(size) + ".png");
    if (!artgen::WriteIcon(icon.string(), size)) return Fail("cannot write " + icon.string());
  }

  if (preview) {
    const std::filesystem::path scene = outDir / "scene-preview.png";
    if (!artgen::WriteScenePreview(scene.string(), pictures)) return Fail("cannot write " + scene.string());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string outDir;
  bool preview = false;
  // "--preview" may come before or after OUTDIR; a second non-flag argument clears outDir, so the
  // run falls through to the usage message with exit status 2.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--preview") {
      preview = true;
    } else if (outDir.empty()) {
      outDir = arg;
    } else {
      outDir.clear();
      break;
    }
  }
  if (outDir.empty()) {
    std::fprintf(stderr, "usage: artgen OUTDIR [--preview]\n");
    return 2;
  }
  // Exceptions thrown while drawing or writing end as the same one-line message and exit status 1
  // as other failures.
  try {
    return Run(outDir, preview);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}
