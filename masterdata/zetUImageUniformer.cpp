/*
 * Paints a picture onto a white canvas of a given size and encodes images as JPEG in memory; the
 * canvas is kept until the next Uniform call.
 */
#include "masterdata/zetUImageUniformer.h"
#include <QBuffer>
#include <QLabel>
#include <QPainter>

void TImageUniformer::Uniform(const QImage &picture, const QSize &size)
{
    QImage out(size, QImage::Format_RGB32);
    out.fill(Qt::white);
    if (!picture.isNull() && !size.isEmpty()) {
        // A 600 x 800 picture on a 120 x 140 canvas becomes 105 x 140, leaving a white strip 15
        // pixels wide on the right.
        const QSize fitted = picture.size().scaled(size, Qt::KeepAspectRatio);
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint(0, 0), fitted), picture);
    }
    m_bitmap = out;
}

void TImageUniformer::Uniform(const QLabel *control, const QImage &picture)
{
    // Without a control the size is invalid, so Bitmap() is null and ZetImageToJpeg returns no
    // bytes for it.
    Uniform(picture, control ? control->size() : QSize());
}

QByteArray ZetImageToJpeg(const QImage &image)
{
    QByteArray bytes;
    if (image.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG"))
        bytes.clear();
    return bytes;
}
