/*
 * Supplies icons by name, from a bundled picture, the desktop theme or a tile drawn on the spot.
 * QzNamedIcon draws a tile whose colour and letters are worked out from the name alone, so a name
 * looks the same in every run. QzThemeIcon tries the theme first and falls back on that tile, and
 * TQzImageList keeps the results by position.
 */
#include "suite/QzImages.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QCryptographicHash>
#include <QRegularExpression>

namespace {
QString markOf(const QString &name)
{
    // "ZETBADGE" -> "BA", "PREPARAZIONE DATI" -> "PD", "RES_CALCORARIO" -> "CA"
    QString n = name.toUpper();
    // The length test leaves at least two letters for the mark: "ZETAB" becomes "AB", while "ZETA"
    // stays whole.
    if (n.startsWith(QLatin1String("ZET")) && n.size() > 4)
        n = n.mid(3);
    // Left in place, the prefix would count as a first word and "RES_CALCORARIO" would be marked
    // "RC".
    if (n.startsWith(QLatin1String("RES_")))
        n = n.mid(4);
    const QStringList words = n.split(QRegularExpression(QStringLiteral("[ _]")), Qt::SkipEmptyParts);
    if (words.size() >= 2)
        return QString(words.at(0).at(0)) + words.at(1).at(0);
    return n.left(2);
}

QColor colourOf(const QString &name)
{
    // Upper case first, so that spellings differing only in case share a colour.
    const QByteArray h = QCryptographicHash::hash(name.toUpper().toUtf8(), QCryptographicHash::Md5);
    // Scales the first hash byte to the colour circle: 128 gives 180 and 255 gives 358, so the hue
    // stays below 360.
    const int hue = (quint8(h.at(0)) * 360) / 256;
    return QColor::fromHsv(hue, 150, 190);
}
}

QIcon QzNamedIcon(const QString &name, int size)
{
    // A bundled picture wins over the drawn tile.
    const QString res = QStringLiteral(":/images/%1.png").arg(name.toLower());
    if (QFile::exists(res))
        return QIcon(res);
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The one-pixel inset leaves room for the outline.
    path.addRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 6.0, size / 6.0);
    const QColor c = colourOf(name);
    p.fillPath(path, c);
    p.setPen(c.darker(140));
    p.drawPath(path);
    QFont f = p.font();
    f.setBold(true);
    // Follows the tile size: 32 gives letters 12 pixels high.
    f.setPixelSize(size * 2 / 5);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, markOf(name));
    // Painting must be finished before the pixmap goes into the icon.
    p.end();
    return QIcon(pm);
}

QIcon QzThemeIcon(const QString &themeName, const QString &fallbackName)
{
    // A static initialiser runs once, so the theme name is checked at the first call only.
    static const bool themed = []() {
        const QString current = QIcon::themeName();
        if (current.isEmpty() || current == QLatin1String("hicolor"))
            QIcon::setThemeName(QStringLiteral("breeze"));
        return true;
    }();
    Q_UNUSED(themed);
    if (themeName.isEmpty())
        return QzNamedIcon(fallbackName);
    // the theme's largest drawing of the name, as a scalable picture: a theme lists its
    // sizes as fixed folders, and a fixed icon is never drawn larger than its folder
    static QHash<QString, QString> files;
    // The folders are searched once for each name. A miss is stored as an empty path, so it is not
    // searched for again.
    if (!files.contains(themeName)) {
        QString best;
        int bestSize = 0;
        for (const QString &base : QIcon::themeSearchPaths()) {
            QDirIterator it(base + QLatin1Char('/') + QIcon::themeName(), {themeName + QStringLiteral(".svg")},
                            QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString f = it.next();
                // The parent folder's name is read as the size: "48" gives 48, while "scalable" or
                // "22x22" gives 0 and is passed over.
                const int size = QFileInfo(f).dir().dirName().toInt();
                if (size > bestSize) {
                    bestSize = size;
                    best = f;
                }
            }
        }
        files.insert(themeName, best);
    }
    const QString file = files.value(themeName);
    if (!file.isEmpty()) {
        const QIcon icon(file);
        // A file that cannot be drawn gives a null pixmap, and the normal theme lookup below takes
        // over.
        if (!icon.pixmap(16).isNull())
            return icon;
    }
    return QIcon::fromTheme(themeName, QzNamedIcon(fallbackName));
}

void TQzImageList::AddThemeImage(const QString &name, const QString &themeName)
{
    m_names << name;
    m_icons << QzThemeIcon(themeName, name);
}

void TQzImageList::LoadDefaultImages(const QStringList &names, int)
{
    for (const QString &n : names) {
        // Names and icons are appended in pairs, because an index must mean the same entry in both
        // lists.
        m_names << n;
        m_icons << QzNamedIcon(n);
    }
}

void TQzImageList::LoadImages(const QStringList &names, const QString &, int kind)
{
    LoadDefaultImages(names, kind);
}

void TQzImageList::Clear()
{
    m_names.clear();
    m_icons.clear();
}

QIcon TQzImageList::Icon(int index) const
{
    return index >= 0 && index < m_icons.size() ? m_icons.at(index) : QIcon();
}

int TQzImageList::IndexOf(const QString &name) const
{
    // With duplicate names the first position wins.
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
