#pragma once
#include <QVariant>
#include "suite/QzDBGrid.h"

class QLabel;
class TQzDBCheckBox;
class TQzDBEdit;
class TQzDBLookupEdit;
class TfmQzSearch;

// Duration of a shift from its entry and exit minutes: false (nothing to change) when
// either is 0 or empty; a shift passing midnight, or with entry equal to exit, runs
// 1440 - entry + exit and is a night shift.
bool ShiftDuration(const QVariant &entry, const QVariant &exit, int &duration, bool &night);

// List and detail of the shifts.
class TfrZETTurni : public TfrQzDBRWGrid
{
    Q_OBJECT
public:
    explicit TfrZETTurni(QWidget *parent = nullptr);

    TQzDBEdit *xdeTurCod = nullptr;
    QLabel *lbTsa = nullptr;
    TQzDBLookupEdit *xdlTsa = nullptr;
    TQzDBEdit *xdeTurSDesc = nullptr;
    QLabel *lbIn = nullptr;
    TQzDBLookupEdit *xdlIn = nullptr;
    QLabel *lbOut = nullptr;
    TQzDBLookupEdit *xdlOut = nullptr;
    QLabel *lbDurata = nullptr;
    TQzDBLookupEdit *xdlDurata = nullptr;
    QLabel *lbFlesIn = nullptr;
    TQzDBLookupEdit *xdlFlesIn = nullptr;
    QLabel *lbFlesOut = nullptr;
    TQzDBLookupEdit *xdlFlesOut = nullptr;
    TQzDBCheckBox *xdbckPausa = nullptr;
    TQzDBEdit *xneMinPausa = nullptr;
    QLabel *lbPausaDopoOre = nullptr;
    TQzDBLookupEdit *xdlPausaDopoOre = nullptr;
    QLabel *lbPausaNota = nullptr;
    TQzDBCheckBox *xdbckPausaScala = nullptr;
    TQzDBCheckBox *xdbckControlPausa = nullptr;
    TQzDBCheckBox *xdbckControlSerale = nullptr;
    TQzDBEdit *xneMingiftHowMany = nullptr;
    TQzDBEdit *xneGiftAfterMin = nullptr;
    TQzDBCheckBox *xdbckGiftIngPrfQua = nullptr;
    TQzDBCheckBox *xdbckControlNott = nullptr;
    QLabel *lbControlNottNota = nullptr;

    // Search dialog of every lookup: caption, columns and width by the lookup's field.
    void xdblShowSearchForm(TQzDBLookupEdit *sender, TfmQzSearch *dialog);
    void SetupTurniSearch(TQzDBLookupEdit *sender, TfmQzSearch *dialog);
    // A letter or digit becomes F8, which opens the lookup's search: times are picked
    // from the minute list, never typed.
    static int SearchKeyDown(int key);
    void xdlInChangeFKValue();
    // Sets the duration from the chosen entry and exit; false when nothing changed.
    bool CalcShiftDuration();
    QString xneMinPausaValidate(const QString &text);
    QString xneMingiftHowManyValidate(const QString &text);
    QString xneGiftAfterMinValidate(const QString &text);

    // Fills the caption of the night-work check with the night window.
    void SetNightWindow(int startMinutes, int endMinutes);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QList<QObject *> m_timeEdits;
};
