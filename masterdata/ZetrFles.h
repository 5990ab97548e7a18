#pragma once
#include <QVariant>
#include "suite/QzDBGrid.h"

class TQzDBEdit;
class QLineEdit;

// List and detail of the flexibilities; the band list follows the current one.
class TfrZETFles : public TfrQzDBRWGrid
{
    Q_OBJECT
public:
    explicit TfrZETFles(QWidget *parent = nullptr);

    TQzDBEdit *xdeSCod = nullptr;
    TQzDBEdit *xdeSDesc = nullptr;

    // Typed letters "a" to "z" become upper case; every other character stays.
    static QString xdeSCodKeyPress(const QString &typed);
    void xdsMainDataChange();

protected:
    void DataChange() override { xdsMainDataChange(); }

private:
    void upperCase(QLineEdit *edit);
    QVariant m_lastFlesId;
};
