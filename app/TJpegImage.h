#pragma once
// A JPEG picture decoded with libjpeg: the About box's picture control.

#include <QImage>
#include <QByteArray>

class TJpegImage
{
  public:
    // Decodes a whole JPEG file held in memory into an RGB image. Throws Exception with
    // libjpeg's message when the data is not a JPEG it can decode.
    static QImage Decode(const QByteArray &Data);
};
