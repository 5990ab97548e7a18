#pragma once
#include <QStringList>
#include <QVariant>
#include "suite/QzDBGrid.h"

class QComboBox;
class QLabel;
class QSplitter;
class TQzDBEdit;
class TQzDBLookupEdit;
class TfmQzSearch;
class TfrZetViewTmbOrg;

// The "Timbrature" tab: the reconciled clock-ins of the selected day (xqcQuaTmb), beside the
// clock-ins the terminals delivered; every clock-in no terminal delivered is marked as a
// manual intervention, and pairs with the same cause code become justifications.
class TfrZetQuaTmb : public TfrQzDBRWGrid
{
    Q_OBJECT
public:
    explicit TfrZetQuaTmb(QWidget *parent = nullptr);
    ~TfrZetQuaTmb() override;

    QLabel *laTmb = nullptr;
    TQzDBLookupEdit *xdblTmb = nullptr;
    QComboBox *cbVerso = nullptr;
    TQzDBEdit *xdeCausalCode = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label3 = nullptr;
    QToolBar *xoaUtility = nullptr;
    QAction *xacInsertGiu = nullptr;
    QSplitter *spMain = nullptr;
    TfrZetViewTmbOrg *frZetViewTmbOrg1 = nullptr;

    // The direction chosen: "0" entry, "1" exit; it reaches the dataset as its parameter.
    QString ChosenVerso() const;
    void cbVersoChange();
    QString xdblTmbValidate();
    QString xdeCausalCodeValidate();
    void xdblTmbShowSearchForm(TQzDBLookupEdit *sender, TfmQzSearch *dialog);
    // Justifications from the cause codes of the current day; the warnings of pairs that
    // failed are returned (and shown when show is set).
    QStringList xacInsertGiuExecute(bool show = true);
    static QVariant Format(const QString &field, const QVariant &value, int role);

signals:
    // Justifications were made from the cause codes (the window refreshes and recomputes).
    void JustificationsInserted();

protected:
    void DataChange() override;
    void AfterInsert() override;
    void AfterEdit() override;
    void AfterPost() override;
    void AfterDelete() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void setVerso(int index);
    QVariant m_lastDayKey;
    bool m_syncing = false;
};
