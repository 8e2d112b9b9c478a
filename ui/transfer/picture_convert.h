#pragma once
// The picture conversion of the picture tools: a picture file chosen by the user becomes a scaled
// 1-bit BMP (comm/mono_bitmap.h), normally at Context::CbtBmpFile, which every conversion
// overwrites; the windows then check its width (CheckBmpWidth) and read its raster rows
// (MonoBmpToRows), both in comm/mono_bitmap.h.
//
// It lives here and not in comm/ because the picture decoders are Qt's (BMP, JPEG, PNG and the
// first frame of a GIF). Black or white is decided by the program's one BMP reader,
// DecodeMonoBitmap (platform/prtlib/esc_pos.h): the scaled picture is handed to it in bands of
// 32-bit rows, so a converted picture and a colour BMP given to the ESC/POS library come out
// alike. Transparent parts count as white paper.
#include <optional>
#include <string>

#include "platform/prtlib/esc_pos.h"

class QImage;
class QWidget;
struct Context;

// The scaled size of one side: dots * scale in extended precision, to the nearest integer, a
// half going to the even neighbour (5 * 2.5 = 12.5 gives 12, 13.5 gives 14).
int ScaledDots(int dots, float scale);

// The picture stretched to its scaled size (each target dot takes the source dot it falls on)
// and reduced to black and white; nullopt for an empty picture or a scaled size outside
// 1 .. 16384 dots.
std::optional<MonoPicture> PictureToMono(const QImage& image, float scale);

// The picture format of a file by its extension, whatever the extension's case (a camera's
// "IMG_0001.JPG" is a JPEG): "BMP" for ".bmp", "JPEG" for ".jpg" and ".jpeg", "PNG" for ".png",
// "GIF" for ".gif"; nullptr for any other.
const char* PictureFormatOf(const std::string& path);

// Converts the picture file src into the 1-bit BMP dst at the scale. The format of src
// (PictureFormatOf) picks the decoder; a file of any other extension converts nothing. False
// after an error box: the path followed by "_Err_FileNotExist" for a missing file, "_E_IC" for
// another extension, a picture that cannot be read or scaled, or a destination that cannot be
// written.
bool ConvertPictureToMonoBmp(Context& ctx, const std::string& src, const std::string& dst, float scale);

// The picture button of the stored-graphics windows: the file chooser with the filter of BMP,
// JPEG, GIF and PNG files; a file name that is not ASCII (CheckFileNameAscii's message) or longer
// than 30 ANSI bytes (nameTooLongText) is refused with an error box. The chosen path, or "" when
// nothing was chosen or the name was refused.
std::string ChooseStoredGraphicPicture(Context& ctx, QWidget* parent, const std::string& nameTooLongText);
