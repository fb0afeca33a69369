// The pictures as the program keeps them, packed, against the BMP files they
// are packed from: unpacked through Windows' own LZNT1, each must give the
// very pixels that LoadImage gives for the BMP file.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "resources/ResourceIds.h"
#include "ui/Window_win.h"

namespace {

// The BMP files in the test's resources (tests/contract/win32/Pictures.rc).
constexpr int kBmpOffset = 1000;

// Reduces bitmaps to plain 32-bit pixels so that a picture unpacked by the program can be compared
// with the one LoadImage makes, whatever depth either has. PixelsOf reports failure as width 0 and
// no rows, which is why the first test demands a positive expected width: two failures would
// otherwise compare as equal. The second test takes raw packed bytes from PackedResource, damages
// copies of them and expects UnpackBitmap to return null for each.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<DWORD> rows;  // 32-bit, from the top
};

Pixels PixelsOf(HBITMAP bitmap) {
  Pixels pixels;
  BITMAP info = {};
  if (!bitmap || !GetObjectW(bitmap, sizeof(info), &info)) return pixels;
  BITMAPINFO format = {};
  format.bmiHeader.biSize = sizeof(format.bmiHeader);
  format.bmiHeader.biWidth = info.bmWidth;
  // A negative height asks GetDIBits for the top row first; a positive one would give the bottom
  // row first.
  format.bmiHeader.biHeight = -info.bmHeight;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  // Rows of 32-bit pixels need no padding, so width times height is the exact count: 10 by 4
  // pixels take 40 elements.
  pixels.rows.resize(static_cast<size_t>(info.bmWidth) * info.bmHeight);
  const HDC screen = GetDC(nullptr);
  const int got =
      GetDIBits(screen, bitmap, 0, info.bmHeight, pixels.rows.data(), &format, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  // GetDIBits returns the number of rows it copied. Anything short of the full height drops the
  // buffer too, so a partial read never passes for a picture.
  if (got != info.bmHeight) return {};
  pixels.width = info.bmWidth;
  pixels.height = info.bmHeight;
  return pixels;
}

std::string PackedResource(int id) {
  const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), RT_RCDATA);
  const HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
  if (!loaded) return {};
  // The explicit length keeps zero bytes inside the packed data, and the copy lets the tests alter
  // it freely.
  return std::string(static_cast<const char*>(LockResource(loaded)),
                     SizeofResource(nullptr, found));
}

TEST(PicturesWin32, UnpackToThePixelsOfTheirBmpFiles) {
  for (const int id : {IDB_LIGHTNING, IDB_BANNER_WIDE}) {
    const ui::Bitmap bmp(static_cast<HBITMAP>(LoadImageW(
        GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kBmpOffset + id), IMAGE_BITMAP, 0, 0, 0)));
    const ui::Bitmap packed(ui::LoadBitmapResource(id));
    const Pixels expected = PixelsOf(bmp.get());
    const Pixels actual = PixelsOf(packed.get());
    ASSERT_GT(expected.width, 0) << id;
    EXPECT_EQ(expected.width, actual.width) << id;
    EXPECT_EQ(expected.height, actual.height) << id;
    EXPECT_TRUE(expected.rows == actual.rows) << id;
  }
}

TEST(PicturesWin32, DataThatIsNoPackedPictureGivesNone) {
  const std::string good = PackedResource(IDB_BANNER_WIDE);
  ASSERT_GT(good.size(), 100u);
  std::string truncated = good.substr(0, good.size() / 2);
  std::string tooLarge = good;
  tooLarge[3] = '\x10';  // claims 256 MB unpacked
  std::string garbled = good;
  // Starts behind the four size bytes, so the claimed size stays right and only the stream is
  // damaged, at bytes 4, 11, 18 and so on.
  for (size_t i = 4; i < garbled.size(); i += 7) garbled[i] = static_cast<char>(~garbled[i]);
  std::string shortSize = good;
  shortSize[0] = static_cast<char>(shortSize[0] - 1);  // one byte fewer than the stream holds
  struct Case {
    const char* what;
    std::string data;
  } cases[] = {
      {"empty", ""},
      {"only a size", good.substr(0, 4)},
      {"half of the stream", truncated},
      {"a size beyond any picture", tooLarge},
      {"a garbled stream", garbled},
      {"a size one byte short", shortSize},
  };
  for (const Case& c : cases) {
    const ui::Bitmap bitmap(ui::UnpackBitmap(c.data.data(), c.data.size()));
    EXPECT_EQ(nullptr, bitmap.get()) << c.what;
  }
  // The undamaged data must still unpack; otherwise a function that refused everything would pass
  // the cases above.
  EXPECT_NE(nullptr, ui::Bitmap(ui::UnpackBitmap(good.data(), good.size())).get());
}

}  // namespace
