#pragma once
#include "masterdata/ZetrAnaPage.h"

class TQzDBLookupEdit;
class TfmQzSearch;
class TfrPhotoAnag;

// The "Dati professionali" page of the staff registry: the staff member's state in this
// module, pay category and qualification in the working institution, with the photo beside.
// Setting the state is how a staff member who leaves the school is deactivated.
class TfrzetDtProfes : public TfrZetAnaPage
{
    Q_OBJECT
public:
    explicit TfrzetDtProfes(QWidget *parent = nullptr);

    TQzDBLookupEdit *xdlCategoria = nullptr;
    TQzDBLookupEdit *xdlQualifica = nullptr;
    TQzDBLookupEdit *xdlInServizio = nullptr;
    TfrPhotoAnag *frPhotoAnag = nullptr;

    int IAnaId() const { return m_ianaid; }
    // Loads the photo again; the professional row stays as it is.
    void xacRefreshExecute();
    void xdsMainDataChange();
    void xdlQualificaShowSearchForm(TQzDBLookupEdit *sender, TfmQzSearch *dialog);
    void xdlCategoriaShowSearchForm(TQzDBLookupEdit *sender, TfmQzSearch *dialog);
    void xdlInServizioShowSearchForm(TQzDBLookupEdit *sender, TfmQzSearch *dialog);

protected:
    void BeforeSubjectChange(int ianaid) override;
    void DataChange() override;

private:
    int m_ianaid = 0;
};
