#pragma once
#include <QVariant>
#include "suite/QzDBGrid.h"

class QLabel;
class TQzDBCheckBox;
class TQzDBEdit;
class TQzDBLookupEdit;
class TfmQzSearch;

// The "Turni" tab under the reconciliation grid: the shifts of the selected day as copied
// into the reconciliation (xqcQuaTrn), with their times, flexibility bands and pause rules.
class TfrZetQuaTur : public TfrQzDBRWGrid
{
    Q_OBJECT
public:
    explicit TfrZetQuaTur(QWidget *parent = nullptr);

    QLabel *laTsa = nullptr;
    TQzDBLookupEdit *xdblTsaTs = nullptr;
    QLabel *laIn = nullptr;
    TQzDBLookupEdit *xdblIn = nullptr;
    QLabel *laOut = nullptr;
    TQzDBLookupEdit *xdblOut = nullptr;
    QLabel *laFlesIn = nullptr;
    TQzDBLookupEdit *xdblFlesIn = nullptr;
    QLabel *laFlesOut = nullptr;
    TQzDBLookupEdit *xdlblFlesOut = nullptr;
    QLabel *laDurata = nullptr;
    TQzDBLookupEdit *xdblDurata = nullptr;
    TQzDBCheckBox *xdbckPausa = nullptr;
    TQzDBEdit *xneMinPausa = nullptr;
    TQzDBLookupEdit *xdlPausaDopoOre = nullptr;
    TQzDBCheckBox *xdbckPausaScala = nullptr;
    TQzDBCheckBox *xdbckControlPausa = nullptr;
    QLabel *lbManualMod = nullptr;

    // The reconciliation window has every post recompute the day and say so.
    void SetRecalcOnPost(bool on) { m_recalcOnPost = on; }

    void SetupTurSearchColumns(TQzDBLookupEdit *sender, TfmQzSearch *dialog);
    // The duration from the entry and exit (a shift passing midnight runs across it).
    void ComputeShiftDuration();
    void xdsMainDataChange();
    // "Sì" in red when the shift was inserted or changed by hand.
    static QVariant Format(const QString &field, const QVariant &value, int role);
    // The label text for a manual-change stamp; empty for none.
    static QString ManualModText(const QVariant &stamp);

protected:
    void DataChange() override { xdsMainDataChange(); }
    void AfterEdit() override;
    void AfterPost() override;
    void AfterDelete() override;

private:
    bool m_recalcOnPost = false;
};
