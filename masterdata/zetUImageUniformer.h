#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>

class QLabel;

// Brings a picture to the exact size of a photo control before it is stored: white
// background, the picture scaled to fit with its proportions kept, from the top-left corner.
class TImageUniformer
{
public:
    TImageUniformer() = default;
    // Rescales the picture to size; the result is then in Bitmap().
    void Uniform(const QImage &picture, const QSize &size);
    // The picture shown by a photo control, brought to the control's size.
    void Uniform(const QLabel *control, const QImage &picture);
    const QImage &Bitmap() const { return m_bitmap; }

private:
    QImage m_bitmap;
};

// The picture as a JPEG stream with the encoder's default settings; empty when it cannot be written.
QByteArray ZetImageToJpeg(const QImage &image);
