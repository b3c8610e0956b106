/*
 * Turns PNG or JPEG bytes into RGBA pixels. DecodeImage picks a decoder by the leading signature
 * bytes; each decoder reads the header, checks the pixel count and only then sizes the output and
 * decodes into it. Failures come back as null, with a reason when the caller passed an error
 * string. Fatal libjpeg errors reach that path by a jump out of the library.
 */
#include "engine/net/ImageDecoder.h"

#include <png.h>
// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>

namespace engine {

namespace {

bool IsPng(std::string_view b) { return b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0; }
bool IsJpeg(std::string_view b) { return b.size() >= 3 && std::memcmp(b.data(), "\xFF\xD8\xFF", 3) == 0; }

// The limit applies to the area, not to each side: 8192 x 2048 is exactly 16777216 pixels and
// passes, while 8192 x 2049 is refused.
bool SizeAllowed(std::int64_t w, std::int64_t h) { return w > 0 && h > 0 && w * h <= kMaxImagePixels; }

std::shared_ptr<DecodedImage> DecodePng(std::string_view bytes, std::string* error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    if (error) *error = std::string("damaged PNG: ") + png.message;
    return nullptr;
  }
  if (!SizeAllowed(png.width, png.height)) {
    png_image_free(&png);
    if (error) *error = "PNG picture too large";
    return nullptr;
  }
  // PNG_IMAGE_SIZE depends on the format, so this must be set before the buffer is sized; RGBA
  // gives 4 bytes per pixel.
  png.format = PNG_FORMAT_RGBA;
  auto img = std::make_shared<DecodedImage>();
  img->width = static_cast<int>(png.width);
  img->height = static_cast<int>(png.height);
  img->rgba.resize(PNG_IMAGE_SIZE(png));
  // A row stride of 0 means tightly packed rows, which matches the size reserved above.
  if (!png_image_finish_read(&png, nullptr, img->rgba.data(), 0, nullptr)) {
    if (error) *error = std::string("damaged PNG: ") + png.message;
    png_image_free(&png);
    return nullptr;
  }
  return img;
}

// libjpeg reports fatal errors through error_exit, which must not return:
// it jumps back to DecodeJpegInto. Nothing with a destructor lives between
// the setjmp and the jumps, so the jump skips no C++ clean-up.
struct JpegError {
  // Must stay the first member: OnJpegError casts libjpeg's pointer to it back to the whole
  // JpegError.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, e->message);
  std::longjmp(e->jump, 1);
}

void OnJpegMessage(j_common_ptr) {}  // warnings are not printed

// Fills `out` (sized here) with RGBA rows; returns false with `message` set.
bool DecodeJpegInto(const unsigned char* data, unsigned long size, std::vector<std::uint8_t>* out, int* width,
                    int* height, char* message) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnJpegError;
  err.mgr.output_message = OnJpegMessage;
  err.message[0] = '\0';
  // setjmp returns 0 when called directly and 1 after the jump from OnJpegError, so this branch
  // handles the fatal errors of the libjpeg calls below.
  if (setjmp(err.jump)) {
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, size);
  jpeg_read_header(&cinfo, TRUE);
  if (!SizeAllowed(cinfo.image_width, cinfo.image_height)) {
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", "JPEG picture too large");
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  // Has to follow jpeg_read_header, which sets a default output format, and precede
  // jpeg_start_decompress, which acts on the choice.
  cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  *width = static_cast<int>(cinfo.output_width);
  *height = static_cast<int>(cinfo.output_height);
  out->resize(static_cast<size_t>(cinfo.output_width) * cinfo.output_height * 4);
  while (cinfo.output_scanline < cinfo.output_height) {
    // In a picture 3 pixels wide, row 1 starts at byte 1 * 3 * 4 = 12. jpeg_read_scanlines
    // advances output_scanline, which moves the loop on.
    JSAMPROW row = out->data() + static_cast<size_t>(cinfo.output_scanline) * cinfo.output_width * 4;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

std::shared_ptr<DecodedImage> DecodeJpeg(std::string_view bytes, std::string* error) {
  auto img = std::make_shared<DecodedImage>();
  char message[JMSG_LENGTH_MAX] = {};
  if (!DecodeJpegInto(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()),
                      &img->rgba, &img->width, &img->height, message)) {
    if (error) *error = std::string("damaged JPEG: ") + message;
    return nullptr;
  }
  return img;
}

}  // namespace

std::shared_ptr<DecodedImage> DecodeImage(std::string_view bytes, std::string* error) {
  if (IsPng(bytes)) return DecodePng(bytes, error);
  if (IsJpeg(bytes)) return DecodeJpeg(bytes, error);
  if (error) *error = "not a PNG or JPEG picture";
  return nullptr;
}

}  // namespace engine
