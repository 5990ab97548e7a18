/*
 * Shows the clock-in times of a day as its computation uses them, in a dialog whose memo can also
 * be made editable for a comment. FillTmbUsate puts the rows into Lines before the dialog opens,
 * and showEvent copies them into the memo only while it is read-only. UsedClockInLines does the
 * work from the day's shift edges and clock-ins, and needs no dialog.
 */
#include "reconciliation/ZetfTmbNew.h"
#include "reconciliation/ZetuQuadra.h"
#include "suite/QzConnection.h"
#include "suite/QzMessageDlg.h"
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmZetTmbNew *fmZetTmbNew = nullptr;

TfmZetTmbNew::TfmZetTmbNew(QWidget *parent) : TfmQzOkCancDlg(parent)
{
    setObjectName(QStringLiteral("fmZetTmbNew"));
    setWindowTitle(QStringLiteral("Timbrature Utilizzate per calcolo Quadratura"));
    auto *l = new QVBoxLayout(Body());
    l->setContentsMargins(0, 0, 0, 0);
    meTmb = new QPlainTextEdit(Body());
    meTmb->setObjectName(QStringLiteral("meTmb"));
    meTmb->setReadOnly(true);
    l->addWidget(meTmb);
    buCancel->hide();
    resize(420, 300);
}

void TfmZetTmbNew::showEvent(QShowEvent *e)
{
    TfmQzOkCancDlg::showEvent(e);
    // An editable memo keeps the text its caller put there; only the read-only one is refilled at
    // each showing.
    if (meTmb->isReadOnly()) {
        meTmb->clear();
        if (!Lines.isEmpty()) {
            QStringList sorted = Lines;
            sorted.sort();
            meTmb->setPlainText(sorted.join(QLatin1Char('\n')));
        }
    } else {
        meTmb->setFocus();
    }
}

bool TfmZetTmbNew::CanClose()
{
    // The limit is inclusive: 255 characters pass, 256 keep the dialog open.
    if (!meTmb->isReadOnly() && meTmb->toPlainText().size() > kMaxComment) {
        QzMessageDlg(QStringLiteral("ATTENZIONE! Il commento può essere lungo al massimo 255 caratteri, impossibile "
                                    "salvare."), mtWarning, mbOK);
        meTmb->setFocus();
        return false;
    }
    return true;
}

QStringList UsedClockInLines(int ianaid, const QDate &date, const QSqlDatabase &db)
{
    TZetShiftEdges shiftIn, shiftOut;
    QStringList tmbIn, tmbOut;
    LoadDayShiftTimes(ianaid, shiftIn, shiftOut, date, db);
    LoadDayClockIns(ianaid, tmbIn, tmbOut, date, db);
    // each clock-in moved by the bands of the first shift edge that takes it
    auto adjusted = [&db](const QString &clockIn, const TZetShiftEdges &edges) {
        int value = clockIn.toInt();
        for (const TZetShiftEdge &edge : edges) {
            int lo = 0, hi = 0, t = value;
            bool found = false;
            EvaluateFlexBands(edge.flesId, edge.minute, value, lo, hi, t, found, db);
            // Only the first edge that takes the minute moves it; with none, the recorded time
            // stays.
            if (found) {
                value = t;
                break;
            }
        }
        return MinuteText(value, db);
    };
    QStringList entries, exits;
    for (const QString &c : tmbIn)
        entries << QStringLiteral("Entrata: ") + adjusted(c, shiftIn);
    for (const QString &c : tmbOut)
        exits << QStringLiteral("Uscita: ") + adjusted(c, shiftOut);
    QStringList lines;
    // The longer list sets the row count and value() gives an empty text past an end: two entries
    // and one exit make two rows.
    for (int i = 0; i < qMax(entries.size(), exits.size()); ++i)
        lines << entries.value(i) + QStringLiteral("  ") + exits.value(i);
    return lines;
}

void FillTmbUsate(TfmZetTmbNew &dialog, int ianaid, const QDate &date, const QSqlDatabase &db)
{
    // Rows are appended, so a second call on the same dialog adds to the first.
    dialog.Lines << UsedClockInLines(ianaid, date, db.isValid() ? db : qqoQzGlobConn());
}
