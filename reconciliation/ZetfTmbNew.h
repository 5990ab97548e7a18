#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QStringList>
#include "suite/QzForms.h"

class QPlainTextEdit;

// "Timbrature Utilizzate per calcolo Quadratura": the clock-in times of a day as the day
// computation uses them (moved by the flexibility bands of their shift edge). Its caller may
// make the memo editable and use the dialog for the day's comment instead.
class TfmZetTmbNew : public TfmQzOkCancDlg
{
    Q_OBJECT
public:
    explicit TfmZetTmbNew(QWidget *parent = nullptr);

    QPlainTextEdit *meTmb = nullptr;
    // The lines FillTmbUsate prepared, shown sorted when the dialog opens read-only.
    QStringList Lines;

    static constexpr int kMaxComment = 255;

protected:
    void showEvent(QShowEvent *e) override;
    bool CanClose() override;
};

extern TfmZetTmbNew *fmZetTmbNew;

// The rows "Entrata: HH.MM  Uscita: HH.MM" of the person's day, one per pair in order.
void FillTmbUsate(TfmZetTmbNew &dialog, int ianaid, const QDate &date, const QSqlDatabase &db = QSqlDatabase());
// The same rows without a dialog.
QStringList UsedClockInLines(int ianaid, const QDate &date, const QSqlDatabase &db);
