#pragma once
#include <QSqlDatabase>
#include "suite/QzDBGrid.h"

class QLabel;
class TQzDBCheckBox;
class TQzDBEdit;
class TQzDBLookupEdit;
class TfmQzSearch;

// Whether no live type other than the one of key (in edit mode) carries the code; a negative code is free.
bool IsTsaCodFree(int code, int key, bool editMode, const QSqlDatabase &db = QSqlDatabase());
// Whether a type with that description exists, archived and ended ones included, ignoring letter case.
bool TsaDescriptionExists(const QString &description, const QSqlDatabase &db = QSqlDatabase());

// List and detail of the service and absence types.
class TfrZETSrvAss : public TfrQzDBRWGrid
{
    Q_OBJECT
public:
    explicit TfrZETSrvAss(QWidget *parent = nullptr);

    TQzDBEdit *xdiTsaCod = nullptr;
    TQzDBEdit *xdeTsaLDesc = nullptr;
    QLabel *lbTgs = nullptr;
    TQzDBLookupEdit *xdblTgs = nullptr;
    QLabel *lbPreAss = nullptr;
    TQzDBLookupEdit *xdblPreAss = nullptr;
    TQzDBCheckBox *xdbckFittizia = nullptr;
    TQzDBCheckBox *xdbckIgnPrf = nullptr;
    TQzDBCheckBox *xdbckPlusMinSaldo = nullptr;
    QLabel *lbPlusMinSaldoNote = nullptr;
    TQzDBCheckBox *xdbckFerie = nullptr;
    TQzDBCheckBox *xdbckFestB = nullptr;
    TQzDBCheckBox *xdbckFerieImp = nullptr;
    TQzDBCheckBox *xdbckFestBImp = nullptr;
    TQzDBLookupEdit *xdblMaxDurata = nullptr;
    QAction *acIgnPrfClick = nullptr;

    void SetupTsaSearch(TQzDBLookupEdit *sender, TfmQzSearch *dialog);
    QString xdiTsaCodValidate(const QString &text);
    QString xdeTsaLDescValidate(const QString &text);
    QString xdbckFerieValidate();
    void acIgnPrfClickExecute();

protected:
    void DataChange() override;   // xdsMainDataChange
};
