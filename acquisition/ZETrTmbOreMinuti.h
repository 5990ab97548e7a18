#pragma once
#include <QColor>
#include <QString>
#include "suite/QzDBGrid.h"

// Read-only list of one day's clock-ins: time, direction (words in colour), cause. With
// markers on, the time of a reconciled clock-in carries "*" when the reconciliation added it
// and "^" when it was copied from an acquired one and tied to a reconciliation day.
class TfrZETTmbOreMinuti : public TfrQzDBROGrid
{
    Q_OBJECT
public:
    explicit TfrZETTmbOreMinuti(QWidget *parent = nullptr);

    // Legend panel above the list (empty and hidden unless given a text).
    void SetInfo(const QString &text);
    QString Info() const;
    void SetMarkers(bool on);
    bool Markers() const { return m_markers; }

    // The word and colour a stored direction is drawn with; the stored text and no colour
    // for anything but "0" and "1".
    static QString VersoText(const QString &verso);
    static QColor VersoColour(const QString &verso);
    // "*", "^" or nothing for a reconciled clock-in.
    static QString Marker(const QVariant &itmbid, const QVariant &iqugid);
    // The marker of a grid row (the dataset's current ordering).
    QString RowMarker(int gridRow) const;

private:
    class QLabel *m_info = nullptr;
    bool m_markers = false;
};
