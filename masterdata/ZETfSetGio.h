#pragma once
#include <QVariant>
#include "suite/QzForms.h"

class QPushButton;
class TQzDataSource;
class TQzDBLookupEdit;
class TfmQzSearch;

// Dialog "Giorno e Turno Settimanale": the weekday of a day row and the shift placed on it.
class TfmZetSetGio : public TfmQzDialog
{
    Q_OBJECT
public:
    explicit TfmZetSetGio(QWidget *parent = nullptr);
    ~TfmZetSetGio() override;

    TQzDataSource *xdsGiorni = nullptr;
    TQzDataSource *xdsTurni = nullptr;
    TQzDBLookupEdit *xdliGiorni = nullptr;
    TQzDBLookupEdit *xdliTurni = nullptr;
    QPushButton *buOk = nullptr;
    QPushButton *buCancel = nullptr;

    // A placement being changed: confirming it with the same weekday and shift is no duplicate.
    void SetOriginal(const QVariant &iGioId, const QVariant &iTurId);

    void xdliGiorniShowSearchForm(TQzDBLookupEdit *sender, TfmQzSearch *dialog);
    void buOkClick();
    void buCancelClick();

protected:
    void FormCreate();
    void reject() override { buCancelClick(); }

private:
    QVariant m_origGio, m_origTur;
    bool m_hasOriginal = false;
};

extern TfmZetSetGio *fmZetSetGio;
