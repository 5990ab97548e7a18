#pragma once
#include <QIcon>
#include <QStringList>
#include <QList>

// An image drawn by the program for a name of the navigation images: a coloured tile
// with a short mark, so every name has a stable, recognisable icon and no files ship.
QIcon QzNamedIcon(const QString &name, int size = 32);
// The icon of the desktop's icon theme for themeName, the drawn tile of fallbackName when
// the theme has none. Without a theme chosen by the desktop the program uses "breeze".
QIcon QzThemeIcon(const QString &themeName, const QString &fallbackName);

// The main window's image list: icons by position, each loaded by name.
class TQzImageList
{
public:
    // Appends the images of the suite's library for the names (image kind kept for callers).
    void LoadDefaultImages(const QStringList &names, int kind);
    // Appends the images of a module's own resources (empty module: the program's).
    void LoadImages(const QStringList &names, const QString &module, int kind);
    // Appends an image of the icon theme under a name (the drawn tile when the theme lacks it).
    void AddThemeImage(const QString &name, const QString &themeName);
    void Clear();
    int Count() const { return m_icons.size(); }
    QIcon Icon(int index) const;
    QString Name(int index) const { return m_names.value(index); }
    int IndexOf(const QString &name) const;

private:
    QStringList m_names;
    QList<QIcon> m_icons;
};
