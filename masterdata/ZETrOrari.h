#pragma once
#include <QIcon>
#include <QList>
#include <QVariant>
#include "suite/QzDBGrid.h"

class QLabel;
class TQzDBCheckBox;
class TQzDBDateEdit;
class TQzDBEdit;

// Validity of a timetable: refused only when both dates are set and the start comes after
// the end ("Data non valida"); an empty date is no bound.
QString OroValidityError(const QDate &start, const QDate &end);

// List and detail of the timetables, with the copy of a whole timetable.
class TfrZetOrari : public TfrQzDBRWGrid
{
    Q_OBJECT
public:
    explicit TfrZetOrari(QWidget *parent = nullptr);

    QAction *acCloneOrario = nullptr;
    // image 0 enabled, image 1 disabled
    QList<QIcon> ilImagesStatus;

    TQzDBEdit *xdeSOROCOD = nullptr;
    TQzDBEdit *xdeSORODESC = nullptr;
    TQzDBDateEdit *xdeDStart = nullptr;
    TQzDBDateEdit *xdeDEnd = nullptr;
    TQzDBCheckBox *chkOroDisable = nullptr;
    QLabel *lbOroDisable = nullptr;

    void xdsMainAfterStateChange(int state);
    void xdsMainDataChange();
    void acCloneOrarioExecute();
    // Copies the current timetable on the server; the new key, 0 when nothing ran.
    int CloneOrario();
    QString xdeDStartValidate();
    void chkOroDisableClick();
    // One click on the "Abilitato" cell: the flag of the current timetable is toggled.
    void ToggleOroDisable();

    // Grid texts: "Abilitato" with its status image; the yes centred in red.
    QVariant Format(const QString &field, const QVariant &value, int role) const;

protected:
    void DataChange() override { xdsMainDataChange(); }

private:
    QVariant m_lastOroId;
};
