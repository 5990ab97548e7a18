#pragma once
#include "suite/QzForms.h"

class QComboBox;
class QToolBar;
class QVBoxLayout;

// Window with a school-year choice on its tool bar `xoaAnnoScolastico`: the combo
// `cbAnniScolastici` lists the school years, starting on the current one (QZUP_AnsId).
// Derived windows put their controls in Body() and react to cbAnniScolasticiChange.
class TfmQzuFAnnoScol : public TfmQzChildDB
{
    Q_OBJECT
public:
    explicit TfmQzuFAnnoScol(QWidget *parent = nullptr);

    QToolBar *xoaAnnoScolastico = nullptr;
    QComboBox *cbAnniScolastici = nullptr;

    // The school year chosen; 0 when there is none.
    int GetSelectediAnsId() const;
    // Chooses a school year by id; false when it is not listed.
    bool SelectAnsId(int iansid);
    // Reads the school years again (the choice is kept when still listed).
    void LoadSchoolYears();
    QVBoxLayout *Body() const { return m_body; }

protected:
    virtual void cbAnniScolasticiChange() {}

private:
    QVBoxLayout *m_body = nullptr;
    bool m_loading = false;
};
